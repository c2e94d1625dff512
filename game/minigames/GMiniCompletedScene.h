#pragma once

#include "gameplay/GBaseSceneNode.h"

namespace fw
{
class TextNode;
}

// The results panel over a finished mini-game: a fanfare, the time played and the score counted up
// from zero with the player's best beside it (or word of a new best once the count passes the old
// one), a greeting by name, or word that no points were scored; OK, Escape or Enter leave the
// mini-game and the loading scene below it.
class GMiniCompletedScene : public GBaseSceneNode
{
public:
	FW_NODE_CLASS(GMiniCompletedScene, GBaseSceneNode, NODE_TYPE_GAME_MINI_COMPLETED_SCENE, L"GMiniCompletedScene")

	static constexpr fw::s32 STATE_IDLE = 0;
	static constexpr fw::s32 STATE_WAITING = 1;
	static constexpr fw::s32 STATE_COUNTING = 2;
	// The pause before the count-up, ms.
	static constexpr fw::s32 WAIT_TIME = 100;

	GMiniCompletedScene(const fw::ContentReference& reference, fw::BaseNode* parent, fw::ISceneManager* sceneManager);

	// The time limit (kept, not shown), the time played in ms, the points gained over the best,
	// the game's score and the best kept after it (-1 when none is kept: nobody plays).
	void setResults(fw::s32 timeLimit, fw::s32 time, fw::s32 scoreGain, fw::s32 score, fw::s32 best);

	SSceneTable<SBoundChild> getBoundChildren() const override;
	SSceneTable<SButtonAction> getButtonActions() const override;
	// Starts the count-up when the panel comes in.
	bool onSceneSwitchStarted(fw::CEventSceneTransitionStart* event) override;
	bool onTimer(fw::u32 step) override;
	bool onKeyUp(fw::CEventInputKeyUp* event) override;

	fw::s32 getState() const { return m_state; }
	fw::f32 getShownTime() const { return m_shownTime; }
	fw::f32 getShownScore() const { return m_shownScore; }
	fw::s32 getTimeLimit() const { return m_timeLimit; }
	fw::s32 getTime() const { return m_time; }
	fw::s32 getScoreGain() const { return m_scoreGain; }
	fw::s32 getScore() const { return m_score; }
	fw::s32 getBest() const { return m_best; }
	fw::TextNode* getTimeText() const { return m_timeText; }
	fw::TextNode* getScoreText() const { return m_scoreText; }
	fw::TextNode* getDoneText() const { return m_doneText; }

	// Empties the level's scene manager, lets its clock run and goes back past the mini-game and
	// the loading scene.
	void leave();

private:
	void showTexts();

	fw::s32 m_state = STATE_IDLE;
	fw::s32 m_counter = 0;
	fw::BaseNode* m_timeNode = nullptr;
	fw::TextNode* m_timeText = nullptr;
	fw::f32 m_shownTime = 0.f;
	fw::s32 m_targetTime = 0;
	fw::BaseNode* m_scoreNode = nullptr;
	fw::TextNode* m_scoreText = nullptr;
	fw::f32 m_shownScore = 0.f;
	fw::s32 m_targetScore = 0;
	fw::TextNode* m_doneText = nullptr;
	fw::s32 m_timeLimit = 0;
	fw::s32 m_time = 0;
	fw::s32 m_scoreGain = 0;
	fw::s32 m_score = 0;
	fw::s32 m_best = -1;
};
