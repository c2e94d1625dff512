#pragma once

#include "core/CRefHolder.h"
#include "gameplay/GBaseSceneNode.h"

class GGameLevelScene;
class GGamePlayScene;

// Turns a level's folder name into a running level, one stage per beat of its timer once it has
// been shown for half a second: the level's scene file, what kind of scene it is, the gameplay
// screen, the screen's loading of the level, and the opening of the screen. A mini-game is opened
// over this scene instead. A bar shows the stage reached; any failure goes back to the scene the
// loading was opened from. Entered again (a restart), it loads the same level anew.
class GLoadingLevelScene : public GBaseSceneNode
{
public:
	FW_NODE_CLASS(GLoadingLevelScene, GBaseSceneNode, NODE_TYPE_GAME_LOADING_LEVEL_SCENE, L"GLoadingLevelScene")

	static const fw::c8* const FILE_NAME;
	static const fw::c8* const GAMEPLAY_SCENE_FILE;

	enum EStage
	{
		STAGE_IDLE = 0,
		STAGE_WAITING = 1,
		STAGE_LOAD_LEVEL_SCENE = 2,
		STAGE_IDENTIFY = 3,
		STAGE_LOAD_GAMEPLAY_SCENE = 4,
		STAGE_START = 5
	};

	GLoadingLevelScene(const fw::ContentReference& reference, fw::BaseNode* parent, fw::ISceneManager* sceneManager);
	~GLoadingLevelScene() override;

	SSceneTable<SBoundChild> getBoundChildren() const override;
	bool onSceneSwitchStarted(fw::CEventSceneTransitionStart* event) override;
	// Runs the stage due; false once the loading has given up.
	bool onTimer(fw::u32 step) override;

	// The level's folder under "levels/" (for example "level1"), set by whoever opens the scene.
	void setLevelName(const fw::core::stringc& name) { m_levelName = name; }
	const fw::core::stringc& getLevelName() const { return m_levelName; }
	// "levels/" + name + "/".
	fw::core::stringc getLevelFolder() const;

	fw::s32 getStage() const { return m_stage; }
	fw::f32 getShownProgress() const { return m_shownProgress; }
	fw::f32 getReachedProgress() const { return m_reachedProgress; }
	fw::BaseNode* getProgressBackground() const { return m_progressBg; }
	fw::BaseNode* getProgressBar() const { return m_progress; }

	bool loadLevelScene();
	bool identifyLevelScene();
	bool loadGamePlayScene();
	bool startLevel();

private:
	// Back to the scene the loading was opened from; the timer stops.
	bool giveUp();
	void updateProgressBar();
	// The scene file's root, loaded as content; null with a log line when it does not load.
	fw::CRefHolder<fw::BaseNode> loadScene(const fw::core::stringc& file) const;

	fw::core::stringc m_levelName;
	fw::BaseNode* m_sceneRoot = nullptr;
	fw::BaseNode* m_progressBg = nullptr;
	fw::BaseNode* m_progress = nullptr;
	fw::f32 m_shownProgress = 0.f;
	fw::f32 m_reachedProgress = 0.f;
	fw::f32 m_total = 100.f;
	fw::s32 m_stage = STAGE_IDLE;
	fw::CRefHolder<fw::SceneNode> m_levelScene;
	fw::CRefHolder<GGamePlayScene> m_gamePlayScene;
};
