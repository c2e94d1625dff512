#pragma once

#include "minigames/GMiniGameScene.h"

class GEllipseSectorNode;

namespace fw
{
class CRandomGenerator;
class TextNode;
} // namespace fw

// The auction: each turn three zones show piles of banknotes and the player presses the biggest
// before the clock runs out. A right pick scores the bonus and flies a number to the score; a
// wrong pick only costs time. The game completes when MaxLevelTime has passed.
class GMiniGameAuctionScene : public GMiniGameScene
{
public:
	FW_NODE_CLASS(GMiniGameAuctionScene, GMiniGameScene, NODE_TYPE_GAME_MINI_GAME_AUCTION_SCENE,
		L"GMiniGameAuctionScene")

	static constexpr fw::u32 TIMER_INTERVAL = 10;
	static constexpr fw::s32 BONUS = 15;
	// Where a right pick's flying number lands and fades: just above the score box, which stays
	// readable.
	static constexpr fw::f32 BONUS_LANDING_X = 860.f;
	static constexpr fw::f32 BONUS_LANDING_Y = 688.f;
	static const fw::c8* const MONEY_FOLDER;

	// One pair of the configuration's Sequence list (kept, not used by the rules).
	struct SSequenceStep
	{
		fw::s32 m = 2;
		fw::s32 d = 1;
	};
	// Sequence entries read at most: a file cannot make the list without end.
	static constexpr fw::u32 MAX_SEQUENCE = 10000;

	GMiniGameAuctionScene(const fw::ContentReference& reference, fw::BaseNode* parent, fw::ISceneManager* sceneManager);

	void onInit() override;
	void readConfigurationElement(fw::IXMLReader* reader) override;
	bool onSceneSwitchStarted(fw::CEventSceneTransitionStart* event) override;
	bool onNodePressed(fw::CEventNodePressed* event) override;
	bool onTimer(fw::u32 step) override;

	// Deals the three piles of the turn: the biggest wins, and the arrangement never repeats the
	// previous turn's.
	void dealTurn();
	// Shows a pile of count banknotes in the zone's "Obj" sprite and in its looks.
	void showMoney(fw::ControlNode* zone, fw::s32 count);

	// The target a of a turn's piles (a - 1, a, a + 1, before the low and high draws).
	static fw::s32 drawTarget(fw::s32 turn, fw::CRandomGenerator& random);

	const fw::s32* getShownAmounts() const { return m_shown; }
	fw::s32 getWinningAmount() const { return m_winning; }
	fw::s32 getTurn() const { return m_turn; }
	fw::s32 getBonus() const { return m_bonus; }
	const fw::core::array<SSequenceStep>& getSequence() const { return m_sequence; }
	fw::ControlNode* getZone(fw::u32 index) const { return index < 3 ? m_zones[index] : nullptr; }
	fw::TextNode* getScoreText() const { return m_scoreText; }
	fw::TextNode* getTimeLeftText() const { return m_timeLeft; }
	GEllipseSectorNode* getEllipse() const { return m_ellipse; }
	fw::BaseNode* getLongArrow() const { return m_longArrow; }

private:
	// The right pick's flying number, from the cursor to the score.
	void flyBonus();
	void showScore();

	fw::TextNode* m_timeLeft = nullptr;
	fw::BaseNode* m_longArrow = nullptr;
	GEllipseSectorNode* m_ellipse = nullptr;
	fw::TextNode* m_scoreText = nullptr;
	fw::ControlNode* m_zones[3] = {nullptr, nullptr, nullptr};
	fw::s32 m_shown[3] = {0, 0, 0};
	fw::s32 m_winning = 0;
	fw::s32 m_turn = 0;
	fw::s32 m_bonus = 0;
	fw::core::array<SSequenceStep> m_sequence;
};

// The inverse of the matrix; the zero matrix when it has none, so that a point it maps lands on the
// origin instead of somewhere undefined.
fw::core::matrix4 inverseOrZero(const fw::core::matrix4& matrix);
