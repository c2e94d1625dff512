// The rules of the three mini-games on scenes built in code: the auction's deal, scoring and
// clock, the hidden-object games' finds, hints, order and previews, and the configuration reader.

#include "MiniGameTestSupport.h"

#include "core/CNodeFactory.h"
#include "core/SceneFile.h"
#include "level/data/GLevelPaths.h"
#include "level/nodes/GPathMovableNode.h"
#include "minigames/GMiniCompletedScene.h"
#include "minigames/GMiniGameNodeClasses.h"
#include "minigames/GShieldNodes.h"
#include "platform/CDeviceStub.h"
#include "platform/CEngineDeviceSingleton.h"
#include "widgets/TemplateCollectionNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

using namespace fw;
using namespace minigametest;
using leveltest::readerOver;

namespace
{
// The zones are stored in the same order as the scene's shown amounts: zones[i] is pressed to pick
// the pile getShownAmounts()[i]. Both winning() and losing() rest on that match, so a zone added
// or renamed out of order would make them press the wrong pile.
class CAuctionRig : public CRig<GMiniGameAuctionScene>
{
public:
	CAuctionRig()
	{
		for (const char* name : {"Zone1", "Zone2", "Zone3"})
		{
			BaseNode* zone = addNode(game, new ControlNode(ContentReference(), nullptr, nullptr), name);
			zones.push_back(static_cast<ControlNode*>(zone));
		}
		timeLeft = addText(ui, "TimeLeft");
		scoreText = addText(ui, "ScoreText");
		arrow = addBase(ui, "LongArrow");
		ellipse = static_cast<GEllipseSectorNode*>(
			addNode(ui, new GEllipseSectorNode(ContentReference(), nullptr, nullptr), "Ellipse"));
	}
	// The body holds only the elements inside the root, since the MiniGame element is wrapped
	// around it here. The tests call it before start() so that the first clock text already
	// follows the limit.
	void configure(const std::string& body)
	{
		scene->readConfiguration(readerOver("<MiniGame>" + body + "</MiniGame>").get());
	}
	// Looks the pile up afresh on each call, because every counted pick deals new amounts. With
	// amounts 2, 4, 3 and a winning amount of 4 it gives zones[1]; if no pile matches it gives
	// null.
	ControlNode* winning() const
	{
		for (u32 i = 0; i < 3; ++i)
			if (scene->getShownAmounts()[i] == scene->getWinningAmount())
				return zones[i];
		return nullptr;
	}
	// Gives the first zone in index order whose amount is not the winning one. With amounts 4, 2,
	// 3 and 4 winning, that is zones[1].
	ControlNode* losing() const
	{
		for (u32 i = 0; i < 3; ++i)
			if (scene->getShownAmounts()[i] != scene->getWinningAmount())
				return zones[i];
		return nullptr;
	}
	// The press here is spent on ending the guide's speech, so the score and the turn are still 0
	// afterwards. A failed ASSERT_EQ leaves only this helper, and the calling test goes on.
	void toPlay()
	{
		toGuide();
		pressNode(*scene, winning());
		ASSERT_EQ(GMiniGameScene::STATE_PLAY, scene->getState());
	}

	std::vector<ControlNode*> zones;
	TextNode* timeLeft = nullptr;
	TextNode* scoreText = nullptr;
	BaseNode* arrow = nullptr;
	GEllipseSectorNode* ellipse = nullptr;
};

// Turns wide text into a std::string so that it compares by content with a plain literal. The
// temporary stringc lives until the returned string has copied its characters.
std::string narrow(const core::stringw& text)
{
	return core::stringc(text.c_str()).c_str();
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The auction's deal.

struct SDealCase
{
	// Used in the failure trace and also as the key into the map of targets seen, so each case
	// needs a label of its own.
	const char* turns;
	// The first and last turn of the case, both included. The cases must follow one another
	// without a gap, because a single game is played through all of them.
	s32 first;
	s32 last;
	// The middle pile a of the turns, and the lowest pile's range below it.
	std::set<s32> targets;
};

// Each of the 200 seeds plays one game from turn 0 to turn 40. Rules that hold for every deal are
// checked turn by turn, while the full range of targets can only be checked after all seeds have
// added what they dealt.
TEST(AuctionDeal, EachTurnDealsThreePilesWhoseBiggestWinsAndNeverRepeatsTheLastArrangement)
{
	const SDealCase cases[] = {
		{"the first turn", 0, 0, {2}},
		{"turns 1 and 2", 1, 2, {2}},
		{"turns 3 to 5", 3, 5, {3, 4}},
		{"from turn 6", 6, 40, {2, 3, 4, 5}},
	};
	std::map<std::string, std::set<s32>> seen;
	std::set<s32> lowestBelowFive;
	for (u32 seed = 1; seed <= 200; ++seed)
	{
		// Seeded before the rig is built, so that the first deal is covered too and a failure can
		// be replayed from the seed named in the trace.
		CRandomGeneratorSingleton::Instance().seed(seed);
		CAuctionRig rig;
		rig.start();
		rig.toPlay();
		// Empty at turn 0, so the first deal differs from it and passes the check against a
		// repeat.
		std::vector<s32> previous;
		for (const SDealCase& c : cases)
			for (s32 turn = c.first; turn <= c.last; ++turn)
			{
				SCOPED_TRACE(
					std::string(c.turns) + ", seed " + std::to_string(seed) + ", turn " + std::to_string(turn));
				// Turn 0 is dealt as the game starts; each pick, right or wrong, deals the next.
				if (turn > 0)
					pressNode(*rig.scene, turn % 2 ? rig.winning() : rig.losing());
				ASSERT_EQ(turn, rig.scene->getTurn());
				const s32* shown = rig.scene->getShownAmounts();
				// Kept in zone order, apart from the sorted copy, because the rule against repeats
				// is about the arrangement: 2, 3, 4 followed by 4, 2, 3 is a new deal although the
				// amounts are the same.
				std::vector<s32> piles(shown, shown + 3);
				std::vector<s32> sorted = piles;
				std::sort(sorted.begin(), sorted.end());
				EXPECT_EQ(rig.scene->getWinningAmount(), sorted[2]);
				EXPECT_LT(sorted[0], sorted[1]);
				EXPECT_EQ(sorted[1] + 1, sorted[2]);
				// The target is the middle pile, and the winner is one above it. A target of 3
				// gives the piles 2, 3 and 4; a target of 5 gives 5 and 6 with either 3 or 4 as
				// the lowest.
				const s32 a = sorted[1];
				EXPECT_EQ(1u, c.targets.count(a)) << "target " << a;
				// The lowest pile lies one below the target, or two below when the target is 5.
				EXPECT_TRUE(sorted[0] == a - 1 || (a == 5 && sorted[0] == a - 2)) << sorted[0];
				if (a == 5)
					lowestBelowFive.insert(sorted[0]);
				EXPECT_NE(previous, piles);
				previous = piles;
				seen[c.turns].insert(a);
			}
	}
	// The check inside the loop only rejects targets outside the set. This one also fails when a
	// permitted target was not dealt under any seed.
	for (const SDealCase& c : cases)
		EXPECT_EQ(c.targets, seen[c.turns]) << c.turns;
	// Both choices for the lowest pile under a target of 5 have to turn up, not just one of them.
	EXPECT_EQ((std::set<s32>{3, 4}), lowestBelowFive);
}

// ---------------------------------------------------------------------------------------------
// The auction's presses and clock.

TEST(AuctionPlay, thePressThatEndsTheGuidesSpeechOnlyStartsPlay)
{
	CAuctionRig rig;
	rig.start();
	EXPECT_EQ(GMiniGameScene::STATE_INTRO, rig.scene->getState());
	// Before the guide speaks a press does nothing at all.
	pressNode(*rig.scene, rig.winning());
	EXPECT_EQ(GMiniGameScene::STATE_INTRO, rig.scene->getState());
	rig.toGuide();
	pressNode(*rig.scene, rig.winning());
	EXPECT_EQ(GMiniGameScene::STATE_PLAY, rig.scene->getState());
	// The pressed zone was the winning one, so had the press counted as a pick the score would be
	// 15 and the turn 1.
	EXPECT_EQ(0, rig.scene->getScore());
	EXPECT_EQ(0, rig.scene->getTurn());
}

// The guide's text starts clear, appears when the guide speaks, and both leave when play starts.
TEST(AuctionPlay, theGuideSpeaksInItsPhases)
{
	CAuctionRig rig;
	// The guide and its text, with the two looks the scene asks of them.
	const CRefHolder<CNodeFactory> factory = adoptRef(new CNodeFactory);
	BaseNode* looks[2] = {};
	const char* names[2] = {"Rarod", "RarodText"};
	for (int i = 0; i < 2; ++i)
	{
		// The node already in the bar under this name goes first, so that a lookup by name can
		// only reach the loaded one, which has the Appear and Disappear states.
		rig.ui->removeChild(rig.ui->findChildByNameId(id(names[i]), 1));
		const CRefHolder<BaseNode> node = adoptRef(
			loadSceneFile(readerOver(
							  std::string("<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"") +
							  names[i] +
							  "\"/></Properties><States><State Name=\"Appear\"/><State Name=\"Disappear\"/></States>"
							  "</SceneNode>")
							  .get(),
				factory.get(), ContentReference(), "guide"));
		ASSERT_TRUE(node);
		rig.ui->addChild(node.get());
		// The raw pointer outlives the local reference because the bar holds the node from here
		// on.
		looks[i] = node.get();
	}
	BaseNode* guide = looks[0];
	BaseNode* text = looks[1];
	rig.start();
	ASSERT_EQ(GMiniGameScene::STATE_INTRO, rig.scene->getState());
	// The top byte of the colour is the alpha: white with an alpha of zero cannot be seen. The
	// state id of -1 below means that no state has been entered yet.
	EXPECT_EQ(0x00FFFFFFu, text->getTintColor().color);
	EXPECT_EQ(-1, text->getCurrentStateId());
	rig.toGuide();
	EXPECT_EQ(id("Appear"), text->getCurrentStateId());
	// Only the text appears when the speech begins; the guide itself enters no state until play
	// starts, when both get Disappear.
	EXPECT_EQ(-1, guide->getCurrentStateId());
	pressNode(*rig.scene, rig.winning());
	ASSERT_EQ(GMiniGameScene::STATE_PLAY, rig.scene->getState());
	EXPECT_EQ(id("Disappear"), guide->getCurrentStateId());
	EXPECT_EQ(id("Disappear"), text->getCurrentStateId());
}

TEST(AuctionPlay, eachRightPickScoresFifteenAndAWrongOneNothing)
{
	CAuctionRig rig;
	rig.start();
	rig.toPlay();
	// Score and shown text are running totals after each pick. The wrong pick comes second, so
	// that it has a score of 15 it could wrongly change.
	const struct
	{
		bool right;
		s32 score;
		const char* shown;
	} picks[] = {
		{true, 15, "15"},
		{false, 15, "15"},
		{true, 30, "30"},
		{true, 45, "45"},
	};
	for (const auto& pick : picks)
	{
		pressNode(*rig.scene, pick.right ? rig.winning() : rig.losing());
		EXPECT_EQ(pick.score, rig.scene->getScore());
		EXPECT_EQ(GMiniGameAuctionScene::BONUS, rig.scene->getBonus());
		EXPECT_EQ(pick.shown, narrow(rig.scoreText->getText()));
	}
	// Four picks make four turns, the wrong one included: a wrong pick costs the points but still
	// deals the next piles.
	EXPECT_EQ(4, rig.scene->getTurn());
	// Thousands are grouped with a comma.
	for (s32 i = 0; i < 65; ++i)
		pressNode(*rig.scene, rig.winning());
	// The three right picks above gave 45, and 65 more at 15 each add 975, which makes 1020, just
	// enough to need the comma.
	EXPECT_EQ(1020, rig.scene->getScore());
	EXPECT_EQ("1,020", narrow(rig.scoreText->getText()));
}

TEST(AuctionPlay, theClockRunsOnlyInPlayAndCompletesOnceWhenTheLimitIsPassed)
{
	CAuctionRig rig;
	rig.configure("<MaxLevelTime Value=\"1000\"/>");
	rig.start();
	EXPECT_EQ("00:01", narrow(rig.timeLeft->getText()));
	// Thirty ticks of 10 ms pass before play, and none of them may reach the play time.
	rig.tick(10, 30);
	EXPECT_EQ(0u, rig.scene->getPlayTime());
	rig.toPlay();
	rig.tick(10, 50);
	EXPECT_EQ(500u, rig.scene->getPlayTime());
	// 500 of 1000 ms is half the limit, so the dial and the arrow both stand at half of 360
	// degrees.
	EXPECT_EQ(180, rig.ellipse->getAngle1());
	EXPECT_FLOAT_EQ(180.f, rig.arrow->getRotation().Z);
	// Brings the play time to exactly 1000 ms. The single tick further down makes it 1010, the
	// first value past the limit.
	rig.tick(10, 50);
	// At the limit the game is not over yet: only past it.
	EXPECT_FALSE(rig.scene->isCompleted());
	EXPECT_EQ("00:00", narrow(rig.timeLeft->getText()));
	rig.tick(10);
	EXPECT_TRUE(rig.scene->isCompleted());
	// The clock stops, and a pick after the end counts for nothing.
	rig.tick(10, 5);
	// The five extra ticks would have made 1060 had the clock kept running.
	EXPECT_EQ(1010u, rig.scene->getPlayTime());
	const s32 score = rig.scene->getScore();
	// The winning zone is pressed on purpose: a wrong pick would leave the score alone even in a
	// running game and so prove nothing.
	pressNode(*rig.scene, rig.winning());
	EXPECT_EQ(score, rig.scene->getScore());
}

TEST(AuctionPlay, withoutATimeLimitTheGameEndsOnItsFirstTickOfPlayWithTheDialSpent)
{
	CAuctionRig rig;
	rig.configure("<ExpertScore Value=\"5\"/>");
	// With no MaxLevelTime element the limit stays 0, so the first 10 ms of play already lie past
	// it. The dial and arrow are then expected at a full 360 degrees, although no share of a zero
	// limit can be worked out.
	ASSERT_EQ(0, rig.scene->getMaxLevelTime());
	rig.start();
	rig.toPlay();
	rig.tick(10);
	EXPECT_TRUE(rig.scene->isCompleted());
	EXPECT_EQ(360, rig.ellipse->getAngle1());
	EXPECT_FLOAT_EQ(360.f, rig.arrow->getRotation().Z);
	EXPECT_EQ("00:00", narrow(rig.timeLeft->getText()));
}

TEST(AuctionPlay, theFlyingNumberLeavesFromTheOriginWhenTheSceneCannotBeInverted)
{
	// A scale of zero along X leaves the matrix without an inverse. The all-zero matrix expected
	// in its place sends any point to the origin.
	core::matrix4 singular;
	singular.setScale(core::vector3df(0.f, 1.f, 1.f));
	const core::matrix4 inverse = inverseOrZero(singular);
	for (u32 i = 0; i < 16; ++i)
		EXPECT_EQ(0.f, inverse[i]) << i;
	// A matrix that can be inverted must still give its true inverse: undoing the move by 10, 20
	// takes 15, 25 to 5, 5.
	core::matrix4 moved;
	moved.setTranslation(core::vector3df(10.f, 20.f, 0.f));
	core::vector3df point(15.f, 25.f, 0.f);
	inverseOrZero(moved).transformVect(point);
	EXPECT_EQ(core::vector3df(5.f, 5.f, 0.f), point);
}

// ---------------------------------------------------------------------------------------------
// The configuration.

TEST(MiniGameConfiguration, theBaseReadsItsTwoValuesAndOffersEveryOtherElementToTheGame)
{
	CAuctionRig rig;
	// Covers the defaults as well as the values. An S without D gets 1, an S without M gets 2, and
	// the unknown element inside Sequence adds no entry. The empty ExpertScore does not stop the
	// later one from setting 12.
	rig.configure("<MaxLevelTime Value=\"90000\"/><ExpertScore/><Sequence><S M=\"4\"/><S D=\"3\"/><Other/></Sequence>"
				  "<ExpertScore Value=\"12\"/>");
	EXPECT_EQ(90000, rig.scene->getMaxLevelTime());
	EXPECT_EQ(12, rig.scene->getExpertScore());
	ASSERT_EQ(2u, rig.scene->getSequence().size());
	EXPECT_EQ(4, rig.scene->getSequence()[0].m);
	EXPECT_EQ(1, rig.scene->getSequence()[0].d);
	EXPECT_EQ(2, rig.scene->getSequence()[1].m);
	EXPECT_EQ(3, rig.scene->getSequence()[1].d);
	// A second list replaces the first; what follows the root's end is not read.
	rig.scene->readConfiguration(
		readerOver("<MiniGame><Sequence><S/></Sequence></MiniGame><MaxLevelTime Value=\"1\"/>").get());
	EXPECT_EQ(1u, rig.scene->getSequence().size());
	// The MaxLevelTime of 1 stands after the closing root tag, so the 90000 from the first reading
	// must survive.
	EXPECT_EQ(90000, rig.scene->getMaxLevelTime());
	// Through the device's file system: a missing file is reported and leaves everything as it was;
	// the game's own file beside it is read.
	movertest::CHeadlessScene stage(rig.scene.get());
	// The services are taken as a copy, so the device added to them has no effect until the copy
	// is handed back to the manager.
	SServices services = stage.manager->getServices();
	services.device = CEngineDeviceSingleton::Instance().getDevice();
	ASSERT_NE(nullptr, services.device);
	stage.manager->setServices(services);
	// loadConfiguration is given a folder path ending in a slash, and the scene supplies the file
	// name itself.
	const std::string levels = QB_ASSETS_DIR "/levels/";
	EXPECT_FALSE(rig.scene->loadConfiguration((levels + "none/").c_str()));
	EXPECT_EQ(90000, rig.scene->getMaxLevelTime());
	EXPECT_EQ(1u, rig.scene->getSequence().size());
	EXPECT_TRUE(rig.scene->loadConfiguration((levels + "minigame_auction/").c_str()));
	EXPECT_EQ(60000, rig.scene->getMaxLevelTime());
	EXPECT_EQ(600, rig.scene->getExpertScore());
	EXPECT_EQ(3u, rig.scene->getSequence().size());
}

// ---------------------------------------------------------------------------------------------
// The hidden-object games.

namespace
{
// Serves both search games, which share the same node names. Because the base class depends on the
// template parameter, its members have to be reached through this->, or the compiler would not
// find them.
template <class Scene>
class CHiddenRig : public CRig<Scene>
{
public:
	CHiddenRig()
	{
		BaseNode* bg = addBase(this->game, "BgObjects");
		trail = static_cast<GPathMovableNode*>(
			addNode(bg, new GPathMovableNode(ContentReference(), nullptr, nullptr), "HintTrailNode"));
		// The order in which children are added matters: where two objects overlap, the first game
		// finds the earlier child.
		hitObjects = addBase(this->game, "HitObjects");
		objCount = addText(this->ui, "ObjCount");
		timeTarg = addText(this->ui, "TimeTarg");
		timeCurr = addText(this->ui, "TimeCurr");
		// Three objects; the second lies over the first's right half.
		addNode(hitObjects, new CBoxNode("Key", 100, 100, 100, 60), "Key");
		// Key spans 100 to 200 across and Cup 150 to 250, so clicks between 150 and 200 lie on
		// both. Several tests rely on this overlap.
		addNode(hitObjects, new CBoxNode("Cup", 150, 100, 100, 60), "Cup");
		addNode(hitObjects, new CBoxNode("Hat", 500, 300, 40, 40), "Hat");
	}
	// Gives each object a path whose ID is the object's name and whose last point is the object's
	// middle: Key at 100, 100 sized 100 by 60 ends at 150, 130. X rises along each path, which the
	// hover test uses to notice a restart.
	void paths()
	{
		const char* text = "<LevelPaths><CarPaths>"
						   "<Path ID=\"Key\"><p p=\"0, 0\"/><p p=\"150, 130\"/></Path>"
						   "<Path ID=\"Cup\"><p p=\"0, 0\"/><p p=\"200, 130\"/></Path>"
						   "<Path ID=\"Hat\"><p p=\"0, 0\"/><p p=\"520, 320\"/></Path>"
						   "</CarPaths></LevelPaths>";
		this->scene->getParts().hintPaths->load(readerOver(text).get());
	}
	void click(s32 x, s32 y)
	{
		const CRefHolder<CEventInputMouseLeftDown> event = adoptRef(new CEventInputMouseLeftDown(x, y));
		this->scene->routeDown(ROUTE_DOWN_SELF, event.get());
	}
	void toPlay()
	{
		this->toGuide();
		// The click that ends the speech finds nothing, even on an object.
		click(520, 320);
		ASSERT_EQ(GMiniGameScene::STATE_PLAY, this->scene->getState());
	}
	// The point of the node farthest from every other hit object: a click finds objects a little
	// beyond their edges.
	core::vector2di pointOnlyOn(const BaseNode* node) const
	{
		// The distance from a point to the node's box, zero inside it. For Key, the point 210, 130
		// is 10 beyond the right edge and level with the box, so the result is 10.
		const auto distance = [](const BaseNode* n, f32 x, f32 y)
		{
			const core::vector3df at = n->getPosition(), size = n->getBounds();
			const f32 dx = std::max({at.X - x, 0.f, x - at.X - size.X});
			const f32 dy = std::max({at.Y - y, 0.f, y - at.Y - size.Y});
			return std::sqrt(dx * dx + dy * dy);
		};
		const core::array<BaseNode*>& children = hitObjects->getChildren();
		const core::vector3df at = node->getPosition(), size = node->getBounds();
		// Tries a grid of points two apart, starting one inside the edge, and keeps the one whose
		// nearest other object is farthest away. For Key that is a point at X 101, 49 short of
		// Cup's left edge.
		core::vector2di best(-1, -1);
		f32 clearance = -1.f;
		for (f32 y = at.Y + 1.f; y < at.Y + size.Y; y += 2.f)
			for (f32 x = at.X + 1.f; x < at.X + size.X; x += 2.f)
			{
				f32 nearest = 1e9f;
				for (u32 i = 0; i < children.size(); ++i)
					if (children[i] != node)
						nearest = std::min(nearest, distance(children[i], x, y));
				if (nearest > clearance)
				{
					clearance = nearest;
					best = core::vector2di(static_cast<s32>(x), static_cast<s32>(y));
				}
			}
		EXPECT_GT(clearance, 20.f) << node->getName().c_str() << " has no point clear of the other objects";
		return best;
	}
	// Lists the children in order, each name followed by a space, so that a search for a name plus
	// a space matches a whole entry. An object that is hidden but still a child is marked as
	// found; one taken out of the tree is simply absent.
	std::string left() const
	{
		std::string names;
		const core::array<BaseNode*>& children = hitObjects->getChildren();
		for (u32 i = 0; i < children.size(); ++i)
			names += std::string(children[i]->getName().c_str()) + (children[i]->isVisible() ? "" : "(found)") + " ";
		return names;
	}

	GPathMovableNode* trail = nullptr;
	BaseNode* hitObjects = nullptr;
	TextNode* objCount = nullptr;
	TextNode* timeTarg = nullptr;
	TextNode* timeCurr = nullptr;
};
} // namespace

TEST(HiddenObjects, aClickFindsTheFirstObjectUnderItAndTheLastFindCompletesWithTheExpertScore)
{
	CHiddenRig<GMiniGameHiddenScene> rig;
	rig.scene->readConfiguration(readerOver("<MiniGame><ExpertScore Value=\"500\"/></MiniGame>").get());
	rig.start();
	EXPECT_EQ("3", narrow(rig.objCount->getText()));
	rig.toPlay();
	EXPECT_EQ("Key Cup Hat ", rig.left());
	// Where Key and Cup overlap, the earlier child is found, and only it.
	rig.click(170, 130);
	EXPECT_EQ("Cup Hat ", rig.left());
	EXPECT_EQ("2", narrow(rig.objCount->getText()));
	rig.click(10, 10);
	EXPECT_EQ("Cup Hat ", rig.left());
	// The same spot as the first find: with Key gone, Cup is now the first object there.
	rig.click(170, 130);
	rig.tick(10, 100);
	EXPECT_FALSE(rig.scene->isCompleted());
	rig.click(520, 320);
	EXPECT_EQ("", rig.left());
	EXPECT_TRUE(rig.scene->isCompleted());
	// The score is the expert score from the configuration, whatever the number of clicks that
	// missed.
	EXPECT_EQ(500, rig.scene->getScore());
	// The clock counts from the click that starts play; the time played is what completion stores.
	EXPECT_EQ(1000u, rig.scene->getPlayTime());
	EXPECT_EQ("00:01", narrow(rig.timeTarg->getText()));
}

// Both searches: the intro and the guide's speech cost no time, and the clock stops at the last find
// while the results lie over the game.
template <class Scene>
void expectTheClockRunsFromPlayToTheLastFind(const char* what)
{
	SCOPED_TRACE(what);
	// The second game draws the order of its objects, so the seed fixes which one it wants first.
	CRandomGeneratorSingleton::Instance().seed(4);
	CHiddenRig<Scene> rig;
	rig.start();
	// Stops at the guide rather than using toPlay(), so that six seconds of speech can pass before
	// the click that starts play.
	rig.toGuide();
	rig.tick(10, 600);
	EXPECT_EQ(0u, rig.scene->getPlayTime());
	EXPECT_EQ("00:00", narrow(rig.timeTarg->getText()));
	rig.click(520, 320);
	ASSERT_EQ(GMiniGameScene::STATE_PLAY, rig.scene->getState());
	rig.tick(10, 250);
	EXPECT_EQ(2500u, rig.scene->getPlayTime());
	EXPECT_EQ("00:02", narrow(rig.timeTarg->getText()));
	// Near each object's right edge, round and round: the second game wants them in its own order.
	for (s32 round = 0; round < 3 && !rig.scene->isCompleted(); ++round)
		for (const char* name : {"Key", "Cup", "Hat"})
		{
			// The lookup can give null, because the first game removes a found object from the
			// tree while the second only hides it. Three rounds are enough in any order: if Hat,
			// Cup, Key are wanted, each round finds one.
			BaseNode* object = rig.hitObjects->findChildByNameId(id(name), 1);
			if (object && object->isVisible())
				rig.click(static_cast<s32>(object->getPosition().X + object->getBounds().X - 5.f),
					static_cast<s32>(object->getPosition().Y + 5.f));
		}
	ASSERT_TRUE(rig.scene->isCompleted());
	// Three more seconds under the results must not be added to the 2500 ms, nor change the text.
	rig.tick(10, 300);
	EXPECT_EQ(2500u, rig.scene->getPlayTime());
	EXPECT_EQ("00:02", narrow(rig.timeTarg->getText()));
}

TEST(HiddenObjects, theClockRunsFromTheClickThatStartsPlayToTheLastFind)
{
	expectTheClockRunsFromPlayToTheLastFind<GMiniGameHiddenScene>("every object in any order");
	expectTheClockRunsFromPlayToTheLastFind<GMiniGameHidden2Scene>("one object at a time");
}

// A find bursts from the object's middle: the burst's star template and spawner are sized by the
// object (100 by 60 here).
TEST(HiddenObjects, aFindBurstsFromTheObjectsMiddleSizedByTheObject)
{
	CHiddenRig<GMiniGameHiddenScene> rig;
	const CRefHolder<CNodeFactory> factory = adoptRef(new CNodeFactory);
	// This factory starts without the game's classes, so the spawner's class has to be registered
	// before the scene text that names it is loaded.
	registerNodeClass<SpawnerNode>(*factory);
	const CRefHolder<BaseNode> found = adoptRef(
		loadSceneFile(readerOver(
						  "<SceneNode Type=\"SpawnerNode\"><Properties><string Name=\"Name\" Value=\"FoundNode\"/>"
						  "</Properties><States><State Name=\"On\"/></States></SceneNode>")
						  .get(),
			factory.get(), ContentReference(), "found"));
	SpawnerNode* spawner = nodeCast<SpawnerNode>(found.get());
	ASSERT_NE(nullptr, spawner);
	rig.game->findChildByNameId(id("BgObjects"), 1)->addChild(spawner);
	rig.start();
	const CRefHolder<TemplateCollectionNode> templates =
		adoptRef(new TemplateCollectionNode(ContentReference(), nullptr, nullptr));
	const CRefHolder<GShieldStarNode> star = adoptRef(new GShieldStarNode(ContentReference(), nullptr, nullptr));
	star->setName("HOFoundStarNode");
	ASSERT_TRUE(templates->addTemplate(star.get()));
	rig.headless->manager->setTemplateCollection(templates.get());
	rig.toPlay();
	// This point is on Key alone, 30 short of Cup's left edge, so the sizes expected below come
	// from Key's 100 by 60 box.
	rig.click(120, 130);
	ASSERT_EQ("Cup Hat ", rig.left());
	EXPECT_EQ(core::vector2df(320.f, 320.f), star->getAccel1StartTimeRange());
	EXPECT_EQ(core::vector2df(500.f, 500.f), star->getAccel1EndTimeRange());
	EXPECT_EQ(core::vector2df(250.f, 250.f), spawner->getObjectsPerSecRange()) << "240 raised to the least";
	// The middle of Key: 100 + 50 across and 100 + 30 down.
	EXPECT_EQ(core::vector3df(150.f, 130.f, 0.f), spawner->getPosition());
	EXPECT_EQ(id("On"), spawner->getCurrentStateId());
	// Locals are destroyed in reverse order, so the collection's reference goes before the rig
	// does. Detaching it here keeps the manager from still using it while the rig is torn down.
	rig.headless->manager->setTemplateCollection(nullptr);
}

TEST(HiddenObjects, aHintPointsAtOneObjectUntilItIsFoundAndStartsOneTrailPerFourSeconds)
{
	CHiddenRig<GMiniGameHiddenScene> rig;
	rig.paths();
	rig.start();
	rig.toPlay();
	CRandomGeneratorSingleton::Instance().seed(5);
	pressNode(*rig.scene, addBase(rig.ui, "HintButton"));
	BaseNode* hinted = rig.scene->getHintedObject();
	ASSERT_NE(nullptr, hinted);
	EXPECT_EQ(GMiniGameHiddenScene::HINT_TIME, rig.scene->getHintTime());
	// A full route holds both points of the path. A count of 2 therefore means a trail that has
	// just started or is on its way to the end, and less than 2 means it has arrived.
	EXPECT_EQ(2u, rig.trail->getRemainingPointCount());
	EXPECT_FLOAT_EQ(GMiniGameHiddenScene::HINT_VELOCITY, rig.trail->getVelocity());
	// The trail runs from the path's first point to its last, at the object.
	rig.tick(10, 300);
	EXPECT_EQ(hinted->getPosition().X + hinted->getBounds().X / 2, rig.trail->getPosition().X);
	// A second press within four seconds starts nothing and keeps the object.
	pressNode(*rig.scene, rig.ui->findChildByNameId(id("HintButton"), 1));
	EXPECT_EQ(hinted, rig.scene->getHintedObject());
	EXPECT_LT(rig.trail->getRemainingPointCount(), 2u);
	// With the three seconds already ticked this makes four, the whole hint time, so the next
	// press may start a trail again.
	rig.tick(10, 100);
	EXPECT_LE(rig.scene->getHintTime(), 0);
	pressNode(*rig.scene, rig.ui->findChildByNameId(id("HintButton"), 1));
	EXPECT_EQ(hinted, rig.scene->getHintedObject());
	EXPECT_EQ(2u, rig.trail->getRemainingPointCount());
	// Finding it ends the hint at once; the next press picks among those left. Which object the
	// hint picks depends on every draw before it, so the click goes to a point of the hinted object
	// that no other object covers (the key's middle lies under the cup).
	const std::string name = hinted->getName().c_str();
	const core::vector2di spot = rig.pointOnlyOn(hinted);
	rig.click(spot.X, spot.Y);
	// The name was copied before the click, because the find takes the object out of the tree and
	// the old pointer should not be read afterwards.
	EXPECT_EQ(std::string::npos, rig.left().find(name + " "));
	EXPECT_EQ(nullptr, rig.scene->getHintedObject());
	EXPECT_EQ(-1, rig.scene->getHintTime());
	EXPECT_LT(rig.trail->getRemainingPointCount(), 2u);
	pressNode(*rig.scene, rig.ui->findChildByNameId(id("HintButton"), 1));
	ASSERT_NE(nullptr, rig.scene->getHintedObject());
	EXPECT_NE(name, rig.scene->getHintedObject()->getName().c_str());
}

TEST(HiddenObjects, theSecondGameWantsEveryObjectOnceInAnOrderDrawnPerGame)
{
	std::set<std::string> orders;
	for (u32 seed = 1; seed <= 30; ++seed)
	{
		CRandomGeneratorSingleton::Instance().seed(seed);
		CHiddenRig<GMiniGameHidden2Scene> rig;
		rig.start();
		std::string order;
		std::set<BaseNode*> distinct;
		const core::array<BaseNode*>& objects = rig.scene->getObjects();
		for (u32 i = 0; i < objects.size(); ++i)
		{
			order += std::string(objects[i]->getName().c_str()) + " ";
			distinct.insert(objects[i]);
		}
		// The set drops repeated pointers, so 3 shows that no object was drawn twice.
		EXPECT_EQ(3u, distinct.size());
		orders.insert(order);
	}
	// Three objects can be ordered in 3 x 2 x 1 = 6 ways, and all of them must appear within the
	// 30 seeds. A change in the draws made before the order could call for more seeds.
	EXPECT_EQ(6u, orders.size());
}

TEST(HiddenObjects, theSecondGameFindsOnlyTheWantedObjectAndShowsThePreviewOfTheNext)
{
	CRandomGeneratorSingleton::Instance().seed(3);
	CHiddenRig<GMiniGameHidden2Scene> rig;
	SpriteNode* preview =
		static_cast<SpriteNode*>(addNode(rig.ui, new SpriteNode(ContentReference(), nullptr, nullptr), "PrevewImage"));
	preview->setBounds(core::vector3df(96.f, 81.f, 0.f));
	rig.scene->readConfiguration(
		readerOver("<MiniGame><ExpertScore Value=\"600\"/><ItemsToFind>"
				   "<Item Name=\"Key\" Filename=\"BrassKey\"/><Item Name=\"Cup\" Filename=\"Cup\"/>"
				   "</ItemsToFind><HintTrailVelocity/><HintTrailPPS Value=\"40\"/></MiniGame>")
			.get());
	// An item maps an object's name to the name of its preview picture. Hat has no item, so its
	// preview name is empty, and HintTrailVelocity without a value reads as 0.
	EXPECT_EQ("BrassKey", std::string(rig.scene->getPreviewName(id("Key")).c_str()));
	EXPECT_EQ("", std::string(rig.scene->getPreviewName(id("Hat")).c_str()));
	EXPECT_EQ(0.f, rig.scene->getHintTrailVelocity());
	EXPECT_EQ(40, rig.scene->getHintTrailPPS());
	rig.start();
	EXPECT_EQ(2, preview->getImageStretchX());
	// The pivot is half the size in whole units: 96 gives 48, and 81 gives 40.5, rounded up to 41.
	EXPECT_EQ(core::vector2df(48.f, 41.f), preview->getPivotPoint());
	EXPECT_EQ("3", narrow(rig.objCount->getText()));
	rig.toPlay();
	// A copy, so that the expected order stays fixed while the game moves on through its finds.
	const core::array<BaseNode*> order = rig.scene->getObjects();
	for (u32 i = 0; i < order.size(); ++i)
	{
		// Every other object is clicked first: nothing happens.
		for (u32 k = 0; k < order.size(); ++k)
			if (BaseNode* other = order[k]; other != order[i] && other->isVisible())
			{
				const core::vector3df at = other->getPosition() + core::vector3df(5.f, 5.f, 0.f);
				// Cup's test point at 155, 105 also lies on Key. When Key is wanted that click
				// would be a rightful find, so it is left out.
				const bool overlapsWanted = order[i]->isPointInside(at);
				if (!overlapsWanted)
					rig.click(static_cast<s32>(at.X), static_cast<s32>(at.Y));
			}
		// The scene's current index still points at the wanted object, so none of the wrong clicks
		// moved the game on.
		EXPECT_EQ(static_cast<s32>(i), rig.scene->getCurrent());
		const core::vector3df at = order[i]->getPosition() + core::vector3df(5.f, 30.f, 0.f);
		rig.click(static_cast<s32>(at.X), static_cast<s32>(at.Y));
		EXPECT_FALSE(order[i]->isVisible());
	}
	EXPECT_TRUE(rig.scene->isCompleted());
	EXPECT_EQ(600, rig.scene->getScore());
	// The results open over a bar that wants nothing more.
	EXPECT_EQ("0", narrow(rig.objCount->getText()));
	EXPECT_EQ(nullptr, preview->getAtlasTexture());
}

TEST(HiddenObjects, hoveringOverTheWantedObjectRunsOneTrailAfterAnother)
{
	CRandomGeneratorSingleton::Instance().seed(9);
	CHiddenRig<GMiniGameHidden2Scene> rig;
	rig.paths();
	rig.start();
	rig.toPlay();
	BaseNode* wanted = rig.scene->getWantedObject();
	ASSERT_NE(nullptr, wanted);
	const core::vector3df at = wanted->getPosition() + core::vector3df(5.f, 30.f, 0.f);
	const CRefHolder<CEventInputMouseMove> move =
		adoptRef(new CEventInputMouseMove(static_cast<s32>(at.X), static_cast<s32>(at.Y)));
	rig.scene->routeDown(ROUTE_DOWN_SELF, move.get());
	EXPECT_TRUE(rig.scene->isHovering());
	EXPECT_EQ(2u, rig.trail->getRemainingPointCount());
	// Each trail that ends while the cursor stays starts the next, back at the path's start.
	u32 starts = 0;
	f32 lastX = rig.trail->getPosition().X;
	// Twenty seconds under a cursor that does not move. The count of 2 asserted after each tick
	// shows that a finished trail is refilled within the same tick, and a drop in X marks its jump
	// back to the start.
	for (u32 i = 0; i < 2000; ++i)
	{
		rig.tick(10);
		if (rig.trail->getPosition().X < lastX)
			++starts;
		lastX = rig.trail->getPosition().X;
		ASSERT_EQ(2u, rig.trail->getRemainingPointCount());
	}
	EXPECT_GE(starts, 2u);
	// The hint button runs four passes: the route holds the path four times.
	const CRefHolder<CEventInputMouseMove> away = adoptRef(new CEventInputMouseMove(1000, 700));
	rig.scene->routeDown(ROUTE_DOWN_SELF, away.get());
	EXPECT_FALSE(rig.scene->isHovering());
	// With the cursor away from the objects, the running trail ends in this time and no new one
	// follows. The hint button then starts from an idle trail, so its 8 points are four passes of
	// two.
	rig.tick(10, 2000);
	ASSERT_LT(rig.trail->getRemainingPointCount(), 2u);
	pressNode(*rig.scene, addBase(rig.ui, "HintButton"));
	EXPECT_EQ(8u, rig.trail->getRemainingPointCount());
}

TEST(MiniGameClasses, theBaseIsNeverMadeWhileEachGameIsMadeByNameAsAMiniGame)
{
	const CRefHolder<CNodeFactory> factory = adoptRef(new CNodeFactory);
	registerMiniGameNodeClasses(*factory);
	EXPECT_EQ(nullptr, factory->create(L"GMiniGameScene", ContentReference()));
	const CRefHolder<GMiniGameAuctionScene> auction =
		adoptRef(new GMiniGameAuctionScene(ContentReference(), nullptr, nullptr));
	// The qualified name calls the base's own clone() instead of the auction's override, showing
	// that the base gives no copy of itself.
	EXPECT_EQ(nullptr, static_cast<GMiniGameScene*>(auction.get())->GMiniGameScene::clone());
	const struct
	{
		const wchar_t* name;
		s32 typeId;
	} games[] = {
		{L"GMiniGameAuctionScene", NODE_TYPE_GAME_MINI_GAME_AUCTION_SCENE},
		{L"GMiniGameHiddenScene", NODE_TYPE_GAME_MINI_GAME_HIDDEN_SCENE},
		{L"GMiniGameHidden2Scene", NODE_TYPE_GAME_MINI_GAME_HIDDEN2_SCENE},
		{L"GMiniCompletedScene", NODE_TYPE_GAME_MINI_COMPLETED_SCENE},
	};
	for (const auto& game : games)
	{
		const CRefHolder<BaseNode> node = adoptRef(factory->create(game.name, ContentReference()));
		ASSERT_NE(nullptr, node.get());
		EXPECT_EQ(game.typeId, node->getTypeId());
		EXPECT_TRUE(node->isOfType(NODE_TYPE_GAME_BASE_SCENE));
		// The completed scene is the one class in the table that is a game scene but not a
		// mini-game scene.
		EXPECT_EQ(game.typeId != NODE_TYPE_GAME_MINI_COMPLETED_SCENE, node->isOfType(NODE_TYPE_GAME_MINI_GAME_SCENE));
		// A copy must report the same type as its source, so a class that inherited clone() from a
		// relative without overriding it would fail here.
		const CRefHolder<BaseNode> copy = adoptRef(node->clone());
		ASSERT_NE(nullptr, copy.get());
		EXPECT_EQ(game.typeId, copy->getTypeId());
	}
}
