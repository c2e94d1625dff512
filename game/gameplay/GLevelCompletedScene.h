#pragma once

#include "core/CRefHolder.h"
#include "gameplay/GBaseSceneNode.h"

class GGameLevelScene;

namespace fw
{
class TextNode;
} // namespace fw

// The results of a won level, over the gameplay screen: the completion score, the bonus, the total
// counting up, the expert time and the player's time. The bonus's and the total's stars are gold for
// the expert's score in the expert's time, silver for a level passed, as the map then shows it. The
// first levels show only the score lines, every later one (the last too) both: the panel always says
// what the level earned. OK, Escape or Enter leave the level: the level's scene manager is emptied, the stack goes back
// past the screen and the loading scene to the map (after the very first level the map opens over the main menu; after
// the last one, for the first time, the stack goes back one scene further), and the comic of a newly reached level
// opens.
class GLevelCompletedScene : public GBaseSceneNode
{
public:
	FW_NODE_CLASS(GLevelCompletedScene, GBaseSceneNode, NODE_TYPE_GAME_LEVEL_COMPLETED_SCENE, L"GLevelCompletedScene")

	static const fw::c8* const FILE_NAME;
	static const fw::c8* const MAP_SCENE_FILE;
	// The last level, which may lead to the final credits.
	static const fw::s32 LAST_LEVEL = 35;
	// Up to this level the time lines are hidden.
	static const fw::s32 LAST_LEVEL_WITHOUT_TIMES = 3;

	enum ECountState
	{
		COUNT_IDLE = 0,
		COUNT_WAITING = 1,
		COUNT_COUNTING = 2
	};

	GLevelCompletedScene(const fw::ContentReference& reference, fw::BaseNode* parent, fw::ISceneManager* sceneManager);
	~GLevelCompletedScene() override;

	SSceneTable<SBoundChild> getBoundChildren() const override;
	SSceneTable<SButtonAction> getButtonActions() const override;
	bool onSceneSwitchStarted(fw::CEventSceneTransitionStart* event) override;
	bool onKeyUp(fw::CEventInputKeyUp* event) override;
	// The fanfare, the music and the count-up.
	bool onTimer(fw::u32 step) override;

	// The level the panel shows; null lets go of it.
	void setLevelScene(GGameLevelScene* level);
	GGameLevelScene* getLevelScene() const { return m_levelScene.get(); }

	// Fills the lines for the level held and starts the count-up.
	void fill();
	// Leaves the level, once.
	void onOk();

	// The level's number: its configuration's Name as an integer (0 when it is none).
	fw::s32 getLevelNumber() const { return m_levelNumber; }
	fw::s32 getCountState() const { return m_countState; }
	fw::f32 getShownScore() const { return m_shownScore; }
	fw::u32 getTargetScore() const { return m_targetScore; }
	fw::f32 getShownTime() const { return m_shownTime; }
	fw::u32 getTargetTime() const { return m_targetTime; }

	fw::BaseNode* getExpertTimeNode() const { return m_expertTimeNode; }
	fw::BaseNode* getTimeNode() const { return m_timeNode; }
	fw::BaseNode* getTimeScoreNode() const { return m_timeScoreNode; }
	fw::BaseNode* getExpertScoreNode() const { return m_expertScoreNode; }
	fw::BaseNode* getScoreNode() const { return m_scoreNode; }
	fw::TextNode* getExpertTimeText() const { return m_expertTimeText; }
	fw::TextNode* getTimeText() const { return m_timeText; }
	fw::TextNode* getTimeScoreText() const { return m_timeScoreText; }
	fw::TextNode* getExpertScoreText() const { return m_expertScoreText; }
	fw::TextNode* getScoreText() const { return m_scoreText; }
	fw::TextNode* getDoneText() const { return m_doneText; }

private:
	void arrangeLines();
	// Gold or silver stars beside the bonus and the total.
	void showStars(bool expert);
	void openComic(fw::s32 levelIndex);

	fw::s32 m_countState = COUNT_IDLE;
	fw::s32 m_stateTime = 0;
	fw::s32 m_levelNumber = 0;
	fw::BaseNode* m_expertTimeNode = nullptr;
	fw::TextNode* m_expertTimeText = nullptr;
	fw::BaseNode* m_timeNode = nullptr;
	fw::TextNode* m_timeText = nullptr;
	fw::f32 m_shownTime = 0.f;
	fw::u32 m_targetTime = 0;
	fw::BaseNode* m_timeScoreNode = nullptr;
	fw::TextNode* m_timeScoreText = nullptr;
	fw::BaseNode* m_expertScoreNode = nullptr;
	fw::TextNode* m_expertScoreText = nullptr;
	fw::BaseNode* m_scoreNode = nullptr;
	fw::TextNode* m_scoreText = nullptr;
	fw::f32 m_shownScore = 0.f;
	fw::u32 m_targetScore = 0;
	fw::TextNode* m_doneText = nullptr;
	// The bonus's and the total's stars: gold, and the silver ones shown in their place.
	fw::BaseNode* m_expertScoreGold = nullptr;
	fw::BaseNode* m_expertScoreSilver = nullptr;
	fw::BaseNode* m_scoreGold = nullptr;
	fw::BaseNode* m_scoreSilver = nullptr;
	bool m_fanfarePlayed = false;
	bool m_musicStarted = false;
	bool m_left = false;
	fw::CRefHolder<GGameLevelScene> m_levelScene;
};
