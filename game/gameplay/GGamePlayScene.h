#pragma once

#include "core/CRefHolder.h"
#include "gameplay/GBaseSceneNode.h"

class GGameLevelScene;

// The screen laid over a running level: the top bar with money, income, rating and the clock, the
// goal list, the tab panel of build lists and building commands, the tooltips and the tutorial
// window. The level loading scene loads it and hands it the level through loadLevel.
class GGamePlayScene : public GBaseSceneNode
{
public:
	FW_NODE_CLASS(GGamePlayScene, GBaseSceneNode, NODE_TYPE_GAME_GAMEPLAY_SCENE, L"GGamePlayScene")

	GGamePlayScene(const fw::ContentReference& reference, fw::BaseNode* parent, fw::ISceneManager* sceneManager);
	~GGamePlayScene() override;

	// Takes the level scene just loaded from the level folder ("levels/NAME/"): its configuration,
	// scores, paths, tutorial and upgrades, and makes it the only scene of the level's scene
	// manager. False (and a log line) when the level cannot run.
	bool loadLevel(const fw::core::stringc& levelFolder, GGameLevelScene* level);

	GGameLevelScene* getLevelScene() const { return m_levelScene.get(); }

private:
	fw::CRefHolder<GGameLevelScene> m_levelScene;
};
