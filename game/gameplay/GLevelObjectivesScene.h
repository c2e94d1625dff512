#pragma once

#include "core/CRefHolder.h"
#include "gameplay/GBaseSceneNode.h"

class GGameLevelScene;

namespace fw
{
class TextNode;
}

// The panel that presents a level before it runs and whenever the player asks for the goals: its
// number, a welcome for a new player, its description, the expert time and the two score goals.
// The first levels show only the expert score goal. While it is up the level's music starts under
// it. OK, Escape or Enter close it.
class GLevelObjectivesScene : public GBaseSceneNode
{
public:
	FW_NODE_CLASS(GLevelObjectivesScene, GBaseSceneNode, NODE_TYPE_GAME_LEVEL_OBJECTIVES_SCENE,
		L"GLevelObjectivesScene")

	static const fw::c8* const FILE_NAME;
	// Levels below this index show only the expert score goal.
	static const fw::s32 FIRST_FULL_GOALS_LEVEL_INDEX = 3;
	// How long the panel is shown before the level's music starts.
	static const fw::s32 MUSIC_DELAY_MS = 1999;

	GLevelObjectivesScene(const fw::ContentReference& reference, fw::BaseNode* parent, fw::ISceneManager* sceneManager);
	~GLevelObjectivesScene() override;

	SSceneTable<SBoundChild> getBoundChildren() const override;
	SSceneTable<SButtonAction> getButtonActions() const override;
	bool onSceneSwitchStarted(fw::CEventSceneTransitionStart* event) override;
	bool onTimer(fw::u32 step) override;

	// The level the panel shows; null lets go of it.
	void setLevelScene(GGameLevelScene* level);
	GGameLevelScene* getLevelScene() const { return m_levelScene.get(); }

	// The texts of the level held, for the active player (none: no welcome, every goal).
	void fillTexts();

	fw::TextNode* getLevelText() const { return m_levelText; }
	fw::TextNode* getWelcomeText() const { return m_welcomeText; }
	fw::TextNode* getInfoText() const { return m_infoText; }
	fw::TextNode* getGoalsText() const { return m_goalsText; }
	fw::BaseNode* getClock() const { return m_clock; }
	fw::TextNode* getExpertTimeText() const { return m_expertTimeText; }
	fw::BaseNode* getGoldStar() const { return m_goldStar; }
	fw::TextNode* getExpertScoreText() const { return m_expertScoreText; }
	fw::BaseNode* getSilverStar() const { return m_silverStar; }
	fw::TextNode* getScoreText() const { return m_scoreText; }

private:
	void close();

	fw::TextNode* m_levelText = nullptr;
	fw::TextNode* m_welcomeText = nullptr;
	fw::TextNode* m_infoText = nullptr;
	fw::TextNode* m_goalsText = nullptr;
	fw::BaseNode* m_clock = nullptr;
	fw::TextNode* m_expertTimeText = nullptr;
	fw::BaseNode* m_goldStar = nullptr;
	fw::TextNode* m_expertScoreText = nullptr;
	fw::BaseNode* m_silverStar = nullptr;
	fw::TextNode* m_scoreText = nullptr;
	fw::CRefHolder<GGameLevelScene> m_levelScene;
};
