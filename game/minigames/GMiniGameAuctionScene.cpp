/*
 * Runs a timed game of picking the largest of three piles of money. A forward switch to the scene
 * resets the score and deals the first turn; a press on a zone is then compared with the winning
 * count, and hit or miss leads to the next deal. dealTurn() keeps the counts on show in m_shown,
 * which onNodePressed() judges by, and showMoney() puts the matching pictures on the zones.
 * onTimer() moves the clock only during play and completes the game when the time is over.
 */
#include "minigames/GMiniGameAuctionScene.h"

#include "content/CAtlasTexture.h"
#include "core/CAnimatorState.h"
#include "core/CEventControl.h"
#include "core/CNameTable.h"
#include "core/CPropertyDataContent.h"
#include "core/CTimer.h"
#include "core/IContentManager.h"
#include "core/ISceneManager.h"
#include "core/IXMLReader.h"
#include "core/NodeCasts.h"
#include "core/SetProps.h"
#include "core/StateItem.h"
#include "core/TextFormat.h"
#include "level/nodes/GAmbientMovers.h"
#include "level/nodes/GEllipseSectorNode.h"
#include "platform/CRandomGenerator.h"
#include "platform/ICursorControl.h"
#include "widgets/CEventScene.h"
#include "widgets/SpriteNode.h"
#include "widgets/TemplateCollectionNode.h"
#include "widgets/TextNode.h"

using namespace fw;

const c8* const GMiniGameAuctionScene::MONEY_FOLDER = "levels/minigame_auction/Money/";

// A matrix without an inverse, such as one scaled to zero, gives all zeros, so points sent through
// it land on the origin.
core::matrix4 inverseOrZero(const core::matrix4& matrix)
{
	core::matrix4 inverse;
	if (!matrix.getInverse(inverse))
		for (u32 i = 0; i < 16; ++i)
			inverse[i] = 0.f;
	return inverse;
}

GMiniGameAuctionScene::GMiniGameAuctionScene(const ContentReference& reference, BaseNode* parent,
	ISceneManager* sceneManager) :
	GMiniGameScene(reference, parent, sceneManager)
{
	setInterval(TIMER_INTERVAL);
}

// All pointers are cleared first because the early returns below would otherwise keep those of an
// earlier call. The code that uses them checks for null, so a scene lacking some of these nodes
// still runs.
void GMiniGameAuctionScene::onInit()
{
	GMiniGameScene::onInit();
	m_timeLeft = nullptr;
	m_longArrow = nullptr;
	m_ellipse = nullptr;
	m_scoreText = nullptr;
	for (ControlNode*& zone : m_zones)
		zone = nullptr;
	BaseNode* scene = findChildByNameId(nameId("Scene"), 1);
	if (!scene)
		return;
	if (BaseNode* game = scene->findChildByNameId(nameId("Game"), 1))
	{
		static const c8* const ZONES[] = {"Zone1", "Zone2", "Zone3"};
		for (u32 i = 0; i < 3; ++i)
			m_zones[i] = nodeCast<ControlNode>(game->findChildByNameId(nameId(ZONES[i]), 1));
	}
	BaseNode* ui = scene->findChildByNameId(nameId("UI"), 1);
	if (!ui)
		return;
	m_timeLeft = nodeCast<TextNode>(ui->findChildByNameId(nameId("TimeLeft"), 1));
	m_longArrow = ui->findChildByNameId(nameId("LongArrow"), 1);
	m_ellipse = nodeCast<GEllipseSectorNode>(ui->findChildByNameId(nameId("Ellipse"), 1));
	m_scoreText = nodeCast<TextNode>(ui->findChildByNameId(nameId("ScoreText"), 1));
}

void GMiniGameAuctionScene::readConfigurationElement(IXMLReader* reader)
{
	if (reader->getNodeName() != L"Sequence")
		return;
	// A later "Sequence" replaces an earlier one; it is not added to it.
	m_sequence.clear();
	// An empty element has no end tag, so the loop below would run on into the elements after it.
	if (reader->isEmptyElement())
		return;
	while (reader->read())
	{
		if (reader->getNodeType() == XML_NODE_ELEMENT_END && reader->getNodeName() == L"Sequence")
			return;
		if (reader->getNodeType() != XML_NODE_ELEMENT || reader->getNodeName() != L"S")
			continue;
		// Steps beyond the limit are passed over and not kept, but reading goes on so that the
		// reader still stops at the end tag.
		if (m_sequence.size() >= MAX_SEQUENCE)
			continue;
		SSequenceStep step;
		step.m = reader->getAttributeValueAsInt(L"M", 2);
		step.d = reader->getAttributeValueAsInt(L"D", 1);
		m_sequence.push_back(step);
	}
}

bool GMiniGameAuctionScene::onSceneSwitchStarted(CEventSceneTransitionStart* event)
{
	if (GMiniGameScene::onSceneSwitchStarted(event))
		return true;
	if (event->getTo() != this)
		return false;
	// Back from the pause menu the same game goes on.
	if (!event->isForward())
		return true;
	playCueOnce("MiniGamesMusic");
	resetGame();
	m_winning = 0;
	m_turn = 0;
	m_bonus = BONUS;
	// No pile has a count of 0, so the first deal cannot be taken for a repeat.
	for (s32& shown : m_shown)
		shown = 0;
	if (m_timeLeft)
		m_timeLeft->setText(formatTimeMinutesSeconds(static_cast<u32>(std::max(0, m_maxLevelTime))));
	if (m_longArrow)
		m_longArrow->setRotation(core::vector3df(0.f, 0.f, 0.f));
	if (m_ellipse)
		m_ellipse->setAngle1(0);
	showScore();
	dealTurn();
	setState(STATE_INTRO);
	return true;
}

void GMiniGameAuctionScene::showScore()
{
	if (m_scoreText)
		m_scoreText->setText(formatThousands(m_score, L','));
}

// The middle pile's count, drawn from ranges that change with the turn. The first turn has always
// 2, which makes the piles 1, 2 and 3.
s32 GMiniGameAuctionScene::drawTarget(s32 turn, CRandomGenerator& random)
{
	if (turn == 0)
		return 2;
	if (turn < 3)
		return random.nextIntInRange(2, 3);
	if (turn < 6)
		return random.nextIntInRange(3, 5);
	return random.nextIntInRange(2, 6);
}

// Makes three counts that differ, low < mid < high, and spreads them over the zones. The random
// extras only widen the gaps: a middle of 4 gives a low of 2 or 3 and a high of 5 or 6. From 5 up
// only the low pile moves, so no count goes beyond 7.
void GMiniGameAuctionScene::dealTurn()
{
	CRandomGenerator* random = need(getServices().random, "random generator");
	if (!random)
		return;
	const s32 a = drawTarget(m_turn, *random);
	s32 low = a - 1;
	const s32 mid = a;
	s32 high = a + 1;
	if (a == 3 || a == 4)
	{
		low -= random->nextIntInRange(0, 1);
		high += random->nextIntInRange(0, 1);
	}
	else if (a >= 5)
	{
		low -= random->nextIntInRange(0, 2);
	}
	s32 piles[3] = {low, mid, high};
	// One step turns {1, 2, 3} into {2, 3, 1}; the order around the circle stays the same.
	auto rotate = [&piles]()
	{
		const s32 first = piles[0];
		piles[0] = piles[1];
		piles[1] = piles[2];
		piles[2] = first;
	};
	for (u32 n = random->next() % 3; n > 0; --n)
		rotate();
	// The winner is kept as a count and not as a zone, so the rotations that follow do not affect
	// it.
	m_winning = high;
	// Three different counts: at most two rotations leave the previous arrangement.
	for (u32 tries = 0; tries < 3 && piles[0] == m_shown[0] && piles[1] == m_shown[1] && piles[2] == m_shown[2];
		 ++tries)
		rotate();
	for (u32 i = 0; i < 3; ++i)
	{
		m_shown[i] = piles[i];
		showMoney(m_zones[i], piles[i]);
	}
}

// Puts the picture for the count on the zone's "Obj" sprite and into its looks. A count of 3 loads
// "3.png" and, for hovering, "3over.png" from the money folder.
void GMiniGameAuctionScene::showMoney(ControlNode* zone, s32 count)
{
	SpriteNode* sprite = zone ? nodeCast<SpriteNode>(zone->findChildByNameId(nameId("Obj"), 1)) : nullptr;
	if (!sprite)
		return;
	core::stringc base(MONEY_FOLDER);
	base += count;
	IContentManager* content = findContentManager();
	CRefHolder<CContent> normalContent;
	CRefHolder<CContent> overContent;
	if (content)
	{
		normalContent = adoptRef(content->getContent(CONTENT_TYPE_ATLAS_TEXTURE, base + ".png", true));
		overContent = adoptRef(content->getContent(CONTENT_TYPE_ATLAS_TEXTURE, base + "over.png", true));
	}
	CAtlasTexture* normal = dynamic_cast<CAtlasTexture*>(normalContent.get());
	CAtlasTexture* over = dynamic_cast<CAtlasTexture*>(overContent.get());
	// The lowest random bit decides whether the picture is mirrored.
	if (CRandomGenerator* random = getServices().random)
		sprite->setFlipX((random->nextUInt() & 1) == 0);
	// After a press the cursor is usually still on the zone, so the hover picture is chosen here
	// without waiting for the cursor to come in again.
	sprite->setAtlasTexture(zone->isHovered() ? over : normal);
	// The zone's looks show the new pile too.
	static const c8* const LOOKS[] = {"Normal", "NormalHover", "Pressed"};
	CAtlasTexture* const pictures[] = {normal, over, normal};
	for (u32 i = 0; i < 3; ++i)
	{
		CAnimatorState* state = sprite->findState(nameId(LOOKS[i]));
		if (!state)
			continue;
		// The picture is expected in the look's first start animator, or in its first animator
		// when it has no start ones. Without this change the next hover or press would bring back
		// the previous pile.
		Base* first = state->getStartAnimatorCount() > 0 ? state->getStartAnimator(0) : state->getAnimator(0);
		SetProps* props = dynamic_cast<SetProps*>(first);
		if (props)
			props->getValues()->set("AtlasTexture", createPropertyDataAtlasTexture(pictures[i]));
	}
}

// Sends a copy of the "TextTrailStar" template from the cursor to the landing point, carrying the
// bonus as its text. Without the template or the "Game" node nothing flies, and the score is not
// affected.
void GMiniGameAuctionScene::flyBonus()
{
	ISceneManager* manager = getSceneManager();
	TemplateCollectionNode* templates =
		manager ? nodeCast<TemplateCollectionNode>(manager->getTemplateCollectionNode()) : nullptr;
	GTextTrailNode* trail =
		templates ? nodeCast<GTextTrailNode>(templates->getTemplate(nameId("TextTrailStar"))) : nullptr;
	BaseNode* scene = findChildByNameId(nameId("Scene"), 1);
	BaseNode* game = scene ? scene->findChildByNameId(nameId("Game"), 1) : nullptr;
	if (!trail || !game)
		return;
	core::vector3df cursor(0.f, 0.f, 0.f);
	if (ICursorControl* control = getServices().cursor)
	{
		const core::position2d<s32> at = control->getPosition();
		cursor.set(static_cast<f32>(at.X), static_cast<f32>(at.Y), 0.f);
	}
	// Brings the cursor's position into this scene's own coordinates; if the transformation cannot
	// be inverted, the flight starts at (0, 0).
	inverseOrZero(getAbsoluteTransformation()).transformVect(cursor);
	GTextTrailNode* copy = nodeCast<GTextTrailNode>(trail->clone(game, getSceneManager()));
	if (!copy)
		return;
	core::array<core::vector2df> route;
	route.push_back(core::vector2df(cursor.X, cursor.Y));
	route.push_back(core::vector2df(BONUS_LANDING_X, BONUS_LANDING_Y));
	copy->setVelocity(300.f);
	copy->setVisible(true);
	copy->start(route, -1, false, false);
	core::stringw text;
	text += m_bonus;
	copy->setText(text);
}

// Before the guide state presses do nothing. In it a press on any node starts play without being
// judged, and after that only the three zones count.
bool GMiniGameAuctionScene::onNodePressed(CEventNodePressed* event)
{
	if (GMiniGameScene::onNodePressed(event))
		return true;
	BaseNode* node = event->getNode();
	if (!node)
		return false;
	s32 zone = -1;
	for (u32 i = 0; i < 3; ++i)
		if (m_zones[i] && node == m_zones[i])
			zone = static_cast<s32>(i);
	if (m_state < STATE_GUIDE)
		return false;
	if (m_state == STATE_GUIDE)
	{
		// This press only starts play.
		setState(STATE_PLAY);
		return false;
	}
	// Presses that arrive after the clock ran out count for nothing.
	if (zone < 0 || isCompleted())
		return false;
	if (m_shown[zone] == m_winning)
	{
		playCue("ObjFound");
		// Flown before the bonus can change, so that the number seen is the one added to the
		// score.
		flyBonus();
		m_score += m_bonus;
		if (m_bonus < BONUS)
			++m_bonus;
		showScore();
	}
	else
	{
		playCue("ButtonMissed");
		// A miss takes no points away, but the turn still moves on to a new deal.
		m_bonus = BONUS;
	}
	++m_turn;
	dealTurn();
	return false;
}

bool GMiniGameAuctionScene::onTimer(u32 step)
{
	if (!GMiniGameScene::onTimer(step))
		return false;
	// While the scene is covered the play time stands still.
	if (isCovered())
		return true;
	if (m_state != STATE_PLAY || isCompleted())
		return true;
	m_playTime += step;
	// A negative time limit counts as 0. The time left is compared before subtracting, because an
	// unsigned difference below zero would wrap to a huge value.
	const u32 limit = static_cast<u32>(std::max(0, m_maxLevelTime));
	const u32 left = m_playTime < limit ? limit - m_playTime : 0;
	// Without a time limit the dial is spent at once.
	const f32 angle =
		limit > 0 ? std::min(static_cast<f32>(m_playTime) * 360.f / static_cast<f32>(limit), 360.f) : 360.f;
	// With a limit of 60000 ms and 15000 played, the text shows 45 seconds and the arrow stands at
	// 90 degrees.
	if (m_timeLeft)
		m_timeLeft->setText(formatTimeMinutesSeconds(left));
	if (m_longArrow)
		m_longArrow->setRotation(core::vector3df(0.f, 0.f, angle));
	if (m_ellipse)
		m_ellipse->setAngle1(static_cast<s32>(angle));
	// The game ends only past the limit: a tick that lands exactly on it shows no time left and a
	// full turn, and the next one completes the game.
	if (m_playTime > limit)
		completeMiniGame();
	return true;
}
