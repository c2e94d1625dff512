// The mini-games from their staged scene files in the game started headless, opened over a
// stand-in of the level loading scene as it opens them: what a finished game stores in the
// player's profile, the results panel over it, and leaving by the menu button.

#include "GameTestSupport.h"
#include "TextFitSupport.h"
#include "support/LogCapture.h"

#include "app/GGameClasses.h"
#include "content/CAtlasTexture.h"
#include "content/CContentManager.h"
#include "content/ImageTestSupport.h"
#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/CNodeFactory.h"
#include "core/CXMLReader.h"
#include "core/NodeCasts.h"
#include "gameplay/GGameSettings.h"
#include "gameplay/GInGameMenuScene.h"
#include "level/data/GLevelPaths.h"
#include "minigames/GMiniCompletedScene.h"
#include "minigames/GMiniGameAuctionScene.h"
#include "minigames/GMiniGameHiddenScenes.h"
#include "platform/CEventDevice.h"
#include "platform/CProfile.h"
#include "platform/CTimerManager.h"
#include "platform/CVirtualFile.h"
#include "video/VideoTestSupport.h"
#include "widgets/ButtonNode.h"
#include "widgets/CEventScene.h"
#include "widgets/MessageBoxNode.h"
#include "widgets/SpriteNode.h"
#include "widgets/TemplateCollectionNode.h"
#include "widgets/TextNode.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace fw;
using namespace apptest;

namespace
{
// The scenes under a mini-game, each a game scene of the kind that stands there.
template <s32 Kind>
class CStandIn : public GBaseSceneNode
{
public:
	FW_NODE_CLASS(CStandIn, GBaseSceneNode, Kind, L"CStandIn")
	using GBaseSceneNode::GBaseSceneNode;
};

// An object of the picture hit anywhere inside its bounds: the null driver gives the picture's
// sprites no texture to test.
class CBoxObject : public BaseNode
{
public:
	CBoxObject(const char* name, f32 x, f32 y) : BaseNode(ContentReference(), nullptr, nullptr)
	{
		setName(name);
		setPosition(core::vector3df(x, y, 0.f));
		setBounds(core::vector3df(40.f, 40.f, 0.f));
	}
	bool hitTest(const core::vector3df& point) const override { return isVisible() && isPointInside(point); }
};

std::string narrow(const core::stringw& text)
{
	return core::stringc(text.c_str()).c_str();
}

class MiniGameInGame : public HeadlessGame
{
protected:
	void SetUp() override
	{
		log.reset(new test::CLogCapture);
		HeadlessGame::SetUp();
		registerGameClassesWith(CNodeFactorySingleton::Instance());
		CRefHolder<CContent> templates = adoptRef(
			game->getContentManager()->getContent(CONTENT_TYPE_SCENE_NODE, "scenes/TemplateCollection.oscn", true));
		TemplateCollectionNode* collection = nodeCast<TemplateCollectionNode>(dynamic_cast<BaseNode*>(templates.get()));
		ASSERT_NE(nullptr, collection);
		manager()->setTemplateCollection(collection);
		CProfileManager& profiles = CProfileManagerSingleton::Instance();
		ASSERT_TRUE(profiles.addProfile(L"Ann"));
		profiles.setActiveProfile(0);
		player = profiles.getActiveProfile();
		ASSERT_NE(nullptr, player);
		// Named after files of the asset folder, so that what they open is found beside them.
		menu = adoptRef(new CStandIn<NODE_TYPE_GAME_MAIN_MENU_SCENE>(ContentReference(game->getContentManager(),
																		 "scenes/MainMenuScene.oscn"),
			nullptr, nullptr));
		manager()->setActiveScene(menu.get());
		settle();
		map = adoptRef(
			new CStandIn<NODE_TYPE_GAME_MAP_SCENE>(ContentReference(game->getContentManager(), "scenes/MapScene.oscn"),
				nullptr, nullptr));
		ASSERT_TRUE(menu->openScene(map.get(), false));
		settle();
		loading = adoptRef(new CStandIn<NODE_TYPE_GAME_LOADING_LEVEL_SCENE>(ContentReference(game->getContentManager(),
																				"scenes/LoadingLevelScene.oscn"),
			nullptr, nullptr));
		ASSERT_TRUE(map->openScene(loading.get(), false));
		settle();
	}
	void TearDown() override
	{
		if (HasFailure())
			std::printf("%s", log->all().c_str());
		HeadlessGame::TearDown();
	}

	SceneManager* manager() const { return game->getSceneManager(); }
	void settle()
	{
		ASSERT_TRUE(advanceUntil([this] { return manager()->getSwitchCount() == 0; }, 3000));
	}

	// As the loading scene opens a mini-game level: configured from its folder, over the loading
	// scene, which stays visible below it.
	template <class T>
	T* openLevel(const char* folder)
	{
		const std::string file = std::string("levels/") + folder + "/Level.oscn";
		CRefHolder<CContent> content =
			adoptRef(game->getContentManager()->getContent(CONTENT_TYPE_SCENE_NODE, file.c_str(), true));
		GMiniGameScene* mini = nodeCast<GMiniGameScene>(dynamic_cast<BaseNode*>(content.get()));
		if (!mini)
			return nullptr;
		EXPECT_TRUE(mini->loadConfiguration((std::string("levels/") + folder + "/").c_str()));
		EXPECT_TRUE(loading->openScene(mini, true, id("NavFrom"), id("NavTo")));
		settle();
		return nodeCast<T>(mini);
	}
	void configure(GMiniGameScene* scene, const std::string& body)
	{
		CRefHolder<CVirtualFile> file = adoptRef(new CVirtualFile("test.xml", 0));
		const std::string text = "<MiniGame>" + body + "</MiniGame>";
		file->write(text.data(), static_cast<u32>(text.size()));
		file->seek(0);
		CRefHolder<IXMLReader> reader = adoptRef<IXMLReader>(new CXMLReader(file.get()));
		scene->readConfiguration(reader.get());
	}
	void press(BaseNode* node)
	{
		ASSERT_NE(nullptr, node);
		manager()->queueMessage(node->getParent(), ROUTE_SELF_UP, adoptRef(new CEventNodePressed(node)).get());
		step(10);
	}
	void key(u32 code)
	{
		device->postEvent(adoptRef(new CEventInputKeyDown(0, code, false, false)).get());
		device->postEvent(adoptRef(new CEventInputKeyUp(0, code, false, false)).get());
		step(10);
	}
	// A click on a message box's button: its press look plays, the box closes, then its owner hears
	// the answer.
	void answer(MessageBoxNode* box, u32 button)
	{
		ASSERT_NE(nullptr, box);
		ASSERT_LT(button, box->getButtonCount());
		ASSERT_TRUE(box->getButton(button)->click());
		advance(150);
		settle();
		step(10);
		settle();
	}
	static BaseNode* find(BaseNode* scene, std::initializer_list<const char*> path)
	{
		BaseNode* node = scene;
		for (const char* name : path)
			node = node ? node->findChildByNameId(id(name), 1) : nullptr;
		return node;
	}
	// Through the intro and the guide's speech, started by a press of the node.
	void startPlay(GMiniGameScene* scene, BaseNode* firstPress)
	{
		ASSERT_TRUE(advanceUntil([scene] { return scene->getState() == GMiniGameScene::STATE_GUIDE; }, 2000));
		press(firstPress);
		ASSERT_EQ(GMiniGameScene::STATE_PLAY, scene->getState());
	}
	// The auction played to its end: picks right picks, then the clock runs out.
	GMiniGameAuctionScene* playAuction(s32 rightPicks)
	{
		GMiniGameAuctionScene* auction = openLevel<GMiniGameAuctionScene>("minigame_auction");
		EXPECT_NE(nullptr, auction);
		if (!auction)
			return nullptr;
		configure(auction, "<MaxLevelTime Value=\"2000\"/>");
		startPlay(auction, auction->getZone(0));
		for (s32 i = 0; i < rightPicks; ++i)
			for (u32 zone = 0; zone < 3; ++zone)
				if (auction->getShownAmounts()[zone] == auction->getWinningAmount())
				{
					press(auction->getZone(zone));
					break;
				}
		EXPECT_EQ(15 * rightPicks, auction->getScore());
		EXPECT_TRUE(advanceUntil([auction] { return auction->isCompleted(); }, 5000));
		settle();
		return auction;
	}

	std::unique_ptr<test::CLogCapture> log;
	CProfile* player = nullptr;
	CRefHolder<SceneNode> menu;
	CRefHolder<SceneNode> map;
	CRefHolder<SceneNode> loading;
};
} // namespace

struct SResultCase
{
	const char* what;
	s32 maxUnlocked;
	s32 levelIndex;
	const char* scores;
	const char* times;
	// After a game of 30 points.
	s32 maxUnlockedAfter;
	s32 levelIndexAfter;
	const char* scoresAfter;
	// The time played takes the place of "T".
	const char* timesAfter;
	s32 gain;
	// The best kept after the game, as the results panel is told it.
	s32 best;
};

TEST_F(MiniGameInGame, AFinishedGameUnlocksTheNextLevelAndKeepsTheBestScoreAndTime)
{
	const SResultCase cases[] = {
		{"the first level", -1, 0, "", "", 0, 1, "30", "T", 30, 30},
		{"the next level", 3, 4, "10;20;30;40", "1;2;3;4", 4, 5, "10;20;30;40;30", "1;2;3;4;T", 30, 30},
		{"a level further on", 1, 4, "10", "1", 4, 5, "10;0;0;0;30", "1;0;0;0;T", 30, 30},
		{"an earlier level, worse but faster", 6, 2, "10;20;90", "1;2;90000", 6, 2, "10;20;90", "1;2;T", 0, 90},
		{"an earlier level, worse and slower", 6, 2, "10;20;90", "1;2;1500", 6, 2, "10;20;90", "1;2;1500", 0, 90},
		{"an earlier level, better, no time yet", 6, 1, "5;10", "1;0", 6, 1, "5;30", "1;T", 20, 30},
		{"no level of the campaign", -1, -1, "7", "8", -1, -1, "7", "8", 0, -1},
		{"past the map's last location", 38, 39, "7", "8", 38, 39, "7", "8", 0, -1},
	};
	for (const SResultCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		player->setInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX, c.maxUnlocked);
		player->setInt(PROFILE_LEVEL_INDEX, c.levelIndex);
		player->setString(PROFILE_SCORES, c.scores);
		player->setString(PROFILE_TIMES, c.times);
		GMiniGameAuctionScene* auction = playAuction(2);
		ASSERT_NE(nullptr, auction);
		EXPECT_EQ(c.maxUnlockedAfter, player->getInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX));
		EXPECT_EQ(c.levelIndexAfter, player->getInt(PROFILE_LEVEL_INDEX));
		EXPECT_EQ(c.scoresAfter, std::string(player->getString(PROFILE_SCORES).c_str()));
		std::string times = c.timesAfter;
		if (times.find('T') != std::string::npos)
			times.replace(times.find('T'), 1, std::to_string(auction->getPlayTime()));
		EXPECT_EQ(times, std::string(player->getString(PROFILE_TIMES).c_str()));
		EXPECT_EQ(c.gain, auction->getLastGain());
		// The game ran past its limit by one tick of its clock.
		EXPECT_GT(auction->getPlayTime(), 2000u);
		EXPECT_LE(auction->getPlayTime(), 2100u);
		// The results open over the game, which stays below them, with what was played.
		GMiniCompletedScene* panel = nodeCast<GMiniCompletedScene>(activeScene());
		ASSERT_NE(nullptr, panel);
		EXPECT_EQ(auction, panel->getPreviousScene());
		EXPECT_EQ(2000, panel->getTimeLimit());
		EXPECT_EQ(static_cast<s32>(auction->getPlayTime()), panel->getTime());
		EXPECT_EQ(c.gain, panel->getScoreGain());
		EXPECT_EQ(30, panel->getScore());
		EXPECT_EQ(c.best, panel->getBest());
		// Written to the profile file at once, where anything is kept.
		if (c.best >= 0)
		{
			EXPECT_NE(std::string::npos,
				readProfile().find(std::string("Value=\"") + player->getString(PROFILE_SCORES).c_str() + "\""));
		}
		// OK leaves the game and the loading scene: back to the scene that opened the level.
		panel->leave();
		settle();
		ASSERT_EQ(map.get(), activeScene());
		ASSERT_TRUE(map->openScene(loading.get(), false));
		settle();
	}
}

TEST_F(MiniGameInGame, TheResultsPanelCountsUpGreetsThePlayerAndLeavesOnOkOrEscape)
{
	GMiniGameAuctionScene* auction = playAuction(0);
	ASSERT_NE(nullptr, auction);
	GMiniCompletedScene* panel = nodeCast<GMiniCompletedScene>(activeScene());
	ASSERT_NE(nullptr, panel);
	ASSERT_NE(nullptr, panel->getTimeText());
	ASSERT_NE(nullptr, panel->getScoreText());
	ASSERT_NE(nullptr, panel->getDoneText());
	EXPECT_NE(std::string::npos, narrow(panel->getDoneText()->getText()).find("Ann"));
	// A panel given a longer game counts the time and the score up together in about 1.33 s. It says
	// what was scored and what the best is; a new best is called so once the count passes the old
	// best; a game of no points gets no praise.
	const struct
	{
		const char* what;
		s32 gain;
		s32 score;
		s32 best;
		const char* halfWay;
		const char* end;
		const char* done;
	} rows[] = {
		{"no points, a best standing", 0, 0, 1250, "Score: 0 points. Best: 1,250 points.",
			"Score: 0 points. Best: 1,250 points.", "No points this time, Ann."},
		{"no points, no best yet", 0, 0, 0, "Score: 0 points.", "Score: 0 points.", "No points this time, Ann."},
		{"below the best", 0, 500, 1250, "Best: 1,250 points.", "Score: 500 points. Best: 1,250 points.",
			"Well done, Ann!"},
		{"a new best", 500, 1635, 1635, "Best: 1,135 points.", "Score: 1,635 points, a new best!", "Well done, Ann!"},
		{"the first score", 1635, 1635, 1635, ", a new best!", "Score: 1,635 points, a new best!", "Well done, Ann!"},
		{"no best kept: nobody's", 0, 1635, -1, "points.", "Score: 1,635 points.", "Well done, Ann!"},
	};
	for (const auto& row : rows)
	{
		SCOPED_TRACE(row.what);
		panel->setResults(60000, 125000, row.gain, row.score, row.best);
		manager()->queueMessage(panel, ROUTE_SELF,
			adoptRef(new CEventSceneTransitionStart(auction, panel, true)).get());
		step(10);
		EXPECT_EQ(GMiniCompletedScene::STATE_WAITING, panel->getState());
		EXPECT_NE(std::string::npos, narrow(panel->getTimeText()->getText()).find("00:00"));
		EXPECT_EQ(row.done, narrow(panel->getDoneText()->getText()));
		advance(700);
		EXPECT_EQ(GMiniCompletedScene::STATE_COUNTING, panel->getState());
		EXPECT_GT(panel->getShownTime(), 0.f);
		EXPECT_LT(panel->getShownScore(), 1635.f - 500.f);
		EXPECT_NEAR(panel->getShownTime() / 125000.f * static_cast<f32>(row.score), panel->getShownScore(), 0.5f);
		EXPECT_NE(std::string::npos, narrow(panel->getScoreText()->getText()).find(row.halfWay))
			<< narrow(panel->getScoreText()->getText());
		advance(900);
		EXPECT_EQ(GMiniCompletedScene::STATE_IDLE, panel->getState());
		EXPECT_NE(std::string::npos, narrow(panel->getTimeText()->getText()).find("02:05"));
		EXPECT_EQ(std::string("- ") + row.end, narrow(panel->getScoreText()->getText()));
		EXPECT_EQ(row.done, narrow(panel->getDoneText()->getText()));
		// Each text reads whole inside its box.
		for (const TextNode* words : {panel->getScoreText(), panel->getTimeText(), panel->getDoneText()})
		{
			textfit::Rect ink;
			ASSERT_TRUE(textfit::inkOf(words, ink)) << narrow(words->getText());
			EXPECT_TRUE(textfit::inside(ink, textfit::boundsOf(words)))
				<< narrow(words->getText()) << " at " << textfit::describe(ink) << " leaves "
				<< textfit::describe(textfit::boundsOf(words));
		}
	}
	// Leaving empties the level's scene manager and lets its clock run.
	game->getLevelTimerManager()->setRunning(false);
	device->postEvent(adoptRef(new CEventInputKeyDown(0, 27, false, false)).get());
	device->postEvent(adoptRef(new CEventInputKeyUp(0, 27, false, false)).get());
	step(10);
	settle();
	EXPECT_EQ(map.get(), activeScene());
	EXPECT_TRUE(game->getLevelTimerManager()->isRunning());
	EXPECT_EQ(nullptr, game->getLevelSceneManager()->getActiveScene());
}

// A game that gained nothing counts its time alone and comes to rest with a score of 0.
TEST_F(MiniGameInGame, TheResultsPanelOfANoGainGameCountsTheTimeAlone)
{
	GMiniGameAuctionScene* auction = playAuction(0);
	ASSERT_NE(nullptr, auction);
	GMiniCompletedScene* panel = nodeCast<GMiniCompletedScene>(activeScene());
	ASSERT_NE(nullptr, panel);
	ASSERT_TRUE(panel->getTimeText() && panel->getScoreText());
	panel->setResults(60000, 30000, 0, 0, 0);
	manager()->queueMessage(panel, ROUTE_SELF, adoptRef(new CEventSceneTransitionStart(auction, panel, true)).get());
	step(10);
	advance(800);
	ASSERT_EQ(GMiniCompletedScene::STATE_COUNTING, panel->getState());
	EXPECT_EQ(0.f, panel->getShownScore());
	advance(1600);
	EXPECT_EQ(GMiniCompletedScene::STATE_IDLE, panel->getState());
	EXPECT_NE(std::string::npos, narrow(panel->getTimeText()->getText()).find("00:30"));
	const std::string score = narrow(panel->getScoreText()->getText());
	EXPECT_NE(std::string::npos, score.find('0')) << score;
	EXPECT_EQ(std::string::npos, score.find_first_of("123456789")) << score;
}

TEST_F(MiniGameInGame, TheResultsPanelLeavesOnceHoweverManyKeysArriveInOneTick)
{
	ASSERT_NE(nullptr, playAuction(0));
	ASSERT_NE(nullptr, nodeCast<GMiniCompletedScene>(activeScene()));
	for (int i = 0; i < 3; ++i)
	{
		device->postEvent(adoptRef(new CEventInputKeyDown(0, 13, false, false)).get());
		device->postEvent(adoptRef(new CEventInputKeyUp(0, 13, false, false)).get());
	}
	step(10);
	settle();
	EXPECT_EQ(map.get(), activeScene());
}

// The menu button and Escape open the levels' pause menu over each mini-game, in its intro and in
// play. The game's clock waits beneath it, and Resume goes on with the same game. Main menu and
// Restart ask first (a No keeps the menu); a Yes leaves without storing a result, for the main
// menu or for the loading scene, which opens the game anew.
TEST_F(MiniGameInGame, TheMenuButtonAndEscapePauseEachGameUnderTheLevelsMenu)
{
	struct SCase
	{
		const char* folder;
		const char* opener;
		s32 phase;
		const char* leave;
	};
	const SCase cases[] = {
		{"minigame_auction", "MenuButton", GMiniGameScene::STATE_PLAY, "MainMenuButton"},
		{"minigame_auction", "Escape", GMiniGameScene::STATE_INTRO, "RestartButton"},
		{"minigame_hidden", "MenuButton", GMiniGameScene::STATE_PLAY, "RestartButton"},
		{"minigame_hidden", "Escape", GMiniGameScene::STATE_INTRO, "MainMenuButton"},
		{"minigame_hidden2", "MenuButton", GMiniGameScene::STATE_PLAY, "MainMenuButton"},
		{"minigame_hidden2", "Escape", GMiniGameScene::STATE_PLAY, "RestartButton"},
	};
	player->setInt(PROFILE_LEVEL_INDEX, 0);
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::string(c.folder) + ", " + c.opener + ", " + c.leave);
		GMiniGameScene* mini = openLevel<GMiniGameScene>(c.folder);
		ASSERT_NE(nullptr, mini);
		const CRefHolder<GMiniGameScene> held(mini);
		GMiniGameAuctionScene* auction = nodeCast<GMiniGameAuctionScene>(mini);
		if (c.phase == GMiniGameScene::STATE_PLAY)
		{
			ASSERT_TRUE(advanceUntil([mini] { return mini->getState() == GMiniGameScene::STATE_GUIDE; }, 2000));
			// The auction starts on a press of a lot, the pictures on a click anywhere.
			if (auction)
				press(auction->getZone(1));
			else
			{
				device->postEvent(adoptRef(new CEventInputMouseLeftDown(5, 5)).get());
				step(10);
			}
			ASSERT_EQ(GMiniGameScene::STATE_PLAY, mini->getState());
			advance(500);
			ASSERT_GT(mini->getPlayTime(), 0u);
		}
		auto openMenu = [&]
		{
			if (std::string(c.opener) == "Escape")
				key(27);
			else
				press(find(mini, {"Scene", "UI", "MenuButton"}));
			settle();
		};
		openMenu();
		GInGameMenuScene* pause = nodeCast<GInGameMenuScene>(activeScene());
		ASSERT_NE(nullptr, pause);
		EXPECT_EQ(mini, pause->getPreviousScene());
		EXPECT_TRUE(mini->isVisible());
		const s32 state = mini->getState();
		const s32 timeInState = mini->getTimeInState();
		const u32 played = mini->getPlayTime();
		const s32 turn = auction ? auction->getTurn() : -1;
		advance(3000);
		EXPECT_EQ(played, mini->getPlayTime()) << "the clock ran under the menu";
		EXPECT_EQ(state, mini->getState());
		EXPECT_EQ(timeInState, mini->getTimeInState());

		press(find(pause, {"Scene", "ResumeButton"}));
		settle();
		ASSERT_EQ(mini, activeScene());
		EXPECT_EQ(c.phase, mini->getState()) << "the game began again";
		EXPECT_EQ(turn, auction ? auction->getTurn() : -1);
		EXPECT_GE(mini->getPlayTime(), played);
		if (c.phase == GMiniGameScene::STATE_PLAY)
		{
			advance(500);
			EXPECT_GT(mini->getPlayTime(), played) << "the clock stands after the menu";
		}

		openMenu();
		pause = nodeCast<GInGameMenuScene>(activeScene());
		ASSERT_NE(nullptr, pause);
		for (u32 index : {1u, 0u})
		{
			press(find(pause, {"Scene", c.leave}));
			settle();
			MessageBoxNode* box = nodeCast<MessageBoxNode>(activeScene());
			ASSERT_NE(nullptr, box);
			EXPECT_EQ("%InGameMenu_LoseRound%", narrow(box->getBody()));
			answer(box, index);
			if (index == 1)
			{
				ASSERT_EQ(pause, activeScene()) << "a No leaves the menu as it was";
			}
		}
		EXPECT_FALSE(mini->isCompleted());
		EXPECT_EQ("", std::string(player->getString(PROFILE_SCORES).c_str()));
		EXPECT_EQ(-1, player->getInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX));
		if (std::string(c.leave) == "RestartButton")
		{
			EXPECT_EQ(loading.get(), activeScene());
			continue;
		}
		EXPECT_EQ(menu.get(), activeScene());
		ASSERT_TRUE(menu->openScene(map.get(), false));
		settle();
		ASSERT_TRUE(map->openScene(loading.get(), false));
		settle();
	}
}

// The auction a comic opens on its way has the same pause menu: Restart opens it anew from its
// loading scene above the comic, and Main menu leaves for the main menu past the comic.
TEST_F(MiniGameInGame, ThePauseMenuOfAGameAComicOpenedRestartsAboveTheComicOrLeavesPastIt)
{
	player->setInt(PROFILE_LEVEL_INDEX, 0);
	const CRefHolder<SceneNode> comic =
		adoptRef(new CStandIn<NODE_TYPE_GAME_COMICS_SCENE>(ContentReference(game->getContentManager(),
															   "scenes/comics/Comics1.oscn"),
			nullptr, nullptr));
	ASSERT_TRUE(loading->openScene(comic.get(), false));
	settle();
	loading = adoptRef(new CStandIn<NODE_TYPE_GAME_LOADING_LEVEL_SCENE>(ContentReference(game->getContentManager(),
																			"scenes/LoadingLevelScene.oscn"),
		nullptr, nullptr));
	ASSERT_TRUE(comic->openScene(loading.get(), false));
	settle();
	for (const char* leave : {"RestartButton", "MainMenuButton"})
	{
		SCOPED_TRACE(leave);
		GMiniGameAuctionScene* auction = openLevel<GMiniGameAuctionScene>("minigame_auction");
		ASSERT_NE(nullptr, auction);
		press(find(auction, {"Scene", "UI", "MenuButton"}));
		settle();
		GInGameMenuScene* pause = nodeCast<GInGameMenuScene>(activeScene());
		ASSERT_NE(nullptr, pause);
		press(find(pause, {"Scene", leave}));
		settle();
		MessageBoxNode* box = nodeCast<MessageBoxNode>(activeScene());
		ASSERT_NE(nullptr, box);
		answer(box, 0);
		if (std::string(leave) == "RestartButton")
		{
			EXPECT_EQ(loading.get(), activeScene());
		}
	}
	EXPECT_EQ(menu.get(), activeScene());
}

TEST_F(MiniGameInGame, HitsOnTheLastObjectsInOneTickCompleteTheGameOnce)
{
	player->setInt(PROFILE_LEVEL_INDEX, 0);
	GMiniGameHiddenScene* hidden = openLevel<GMiniGameHiddenScene>("minigame_hidden");
	ASSERT_NE(nullptr, hidden);
	EXPECT_EQ(500, hidden->getExpertScore());
	BaseNode* objects = hidden->getParts().hitObjects;
	ASSERT_NE(nullptr, objects);
	EXPECT_EQ(15u, objects->getChildren().size());
	EXPECT_NE(nullptr, hidden->getParts().hintTrail);
	EXPECT_NE(nullptr, hidden->getParts().foundNode);
	// Two objects standing in for the picture's, found by the last two clicks of a tick.
	objects->removeAllChildren();
	objects->addChild(adoptRef(new CBoxObject("Key", 100, 100)).get());
	objects->addChild(adoptRef(new CBoxObject("Cup", 300, 100)).get());
	device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
	ASSERT_TRUE(advanceUntil([hidden] { return hidden->getState() == GMiniGameScene::STATE_GUIDE; }, 2000));
	device->postEvent(adoptRef(new CEventInputMouseLeftDown(5, 5)).get());
	step(10);
	ASSERT_EQ(GMiniGameScene::STATE_PLAY, hidden->getState());
	// Routed into the scene as the manager routes input, all before the next tick, at the objects'
	// middles in window pixels (the game fits its design screen to the window).
	const core::vector3df& scale = manager()->getScale();
	std::vector<core::vector3df> middles;
	for (u32 i = 0; i < objects->getChildren().size(); ++i)
	{
		const BaseNode* object = objects->getChildren()[i];
		middles.push_back(object->getAbsoluteTransformation().getTranslation() +
			core::vector3df(object->getBounds().X / 2 * scale.X, object->getBounds().Y / 2 * scale.Y, 0.f));
	}
	for (u32 i : {0u, 1u, 1u, 0u})
		hidden->routeEvent(ROUTE_DOWN_SELF,
			adoptRef(new CEventInputMouseLeftDown(static_cast<s32>(middles[i].X), static_cast<s32>(middles[i].Y)))
				.get());
	step(10);
	settle();
	EXPECT_TRUE(hidden->isCompleted());
	GMiniCompletedScene* panel = nodeCast<GMiniCompletedScene>(activeScene());
	ASSERT_NE(nullptr, panel);
	EXPECT_EQ(hidden, panel->getPreviousScene());
	EXPECT_EQ("500", std::string(player->getString(PROFILE_SCORES).c_str()));
	EXPECT_EQ(500, panel->getScoreGain());
}

// A click on any drawn part of a hidden object finds it, in both searches: every pixel its picture
// draws, taken to the window as the object's sprite lays the picture over its bounds, hits the
// object, thin strokes and see-through glass alike.
TEST_F(MiniGameInGame, AClickOnAnyDrawnPartOfAHiddenObjectFindsIt)
{
	const CScopedTexturingDriver texturing(device);
	u32 objects = 0;
	u32 middles = 0;
	for (const char* folder : {"minigame_hidden", "minigame_hidden2"})
	{
		SCOPED_TRACE(folder);
		GMiniGameHiddenScene* search = nullptr;
		std::vector<BaseNode*> hidden;
		CRefHolder<SceneNode> game;
		if (std::string(folder) == "minigame_hidden")
		{
			search = openLevel<GMiniGameHiddenScene>(folder);
			ASSERT_NE(nullptr, search);
			game = CRefHolder<SceneNode>(search);
			for (u32 i = 0; i < search->getParts().hitObjects->getChildren().size(); ++i)
				hidden.push_back(search->getParts().hitObjects->getChildren()[i]);
		}
		else
		{
			GMiniGameHidden2Scene* attic = openLevel<GMiniGameHidden2Scene>(folder);
			ASSERT_NE(nullptr, attic);
			game = CRefHolder<SceneNode>(attic);
			for (u32 i = 0; i < attic->getObjects().size(); ++i)
				hidden.push_back(attic->getObjects()[i]);
		}
		device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		ASSERT_FALSE(hidden.empty());
		for (BaseNode* object : hidden)
		{
			SCOPED_TRACE(object->getName().c_str());
			SpriteNode* sprite = nodeCast<SpriteNode>(object);
			ASSERT_TRUE(sprite && sprite->getAtlasTexture());
			const std::string picture = sprite->getAtlasTexture()->getContentReference().getName().c_str();
			std::ifstream in(std::string(QB_STAGE_DIR) + "/assets/" + picture, std::ios::binary);
			std::stringstream bytes;
			bytes << in.rdbuf();
			ASSERT_FALSE(bytes.str().empty()) << picture;
			const CRefHolder<CImage> image = imagetest::decodeImage(bytes.str(), "object.png");
			ASSERT_TRUE(image) << picture;
			const core::dimension2du size = image->getDimension();
			const core::vector3df& bounds = object->getBounds();
			u32 drawn = 0;
			u32 missed = 0;
			std::string firstMissed;
			for (u32 y = 0; y < size.Height; ++y)
				for (u32 x = 0; x < size.Width; ++x)
				{
					if (image->getPixel(x, y).getAlpha() < 128)
						continue;
					++drawn;
					core::vector3df at((static_cast<f32>(x) + 0.5f) * bounds.X / static_cast<f32>(size.Width),
						(static_cast<f32>(y) + 0.5f) * bounds.Y / static_cast<f32>(size.Height), 0.f);
					object->getAbsoluteTransformation().transformVect(at);
					// The window's mouse gives whole pixels.
					if (!GMiniGameHiddenScene::hitsObject(object, static_cast<s32>(std::floor(at.X)),
							static_cast<s32>(std::floor(at.Y))))
					{
						if (!missed)
							firstMissed = std::to_string(x) + "," + std::to_string(y);
						++missed;
					}
				}
			EXPECT_GT(drawn, 0u);
			EXPECT_EQ(0u, missed) << "of " << drawn << " drawn pixels, first at " << firstMissed << " of " << picture;
			// Between the lenses of the glasses, under their bridge: the middle of the object.
			if (object->getName() == "Glasses")
			{
				core::vector3df middle(bounds.X / 2.f, bounds.Y * 16.f / 30.f, 0.f);
				object->getAbsoluteTransformation().transformVect(middle);
				EXPECT_TRUE(GMiniGameHiddenScene::hitsObject(object, static_cast<s32>(std::floor(middle.X)),
					static_cast<s32>(std::floor(middle.Y))))
					<< "a click on the middle of the glasses";
				++middles;
			}
			++objects;
		}
		game->goBack(0);
		settle();
	}
	EXPECT_EQ(30u, objects);
	EXPECT_EQ(1u, middles);
}

TEST_F(MiniGameInGame, TheSecondHiddenObjectGameReadsItsPreviewsAndHintPaths)
{
	GMiniGameHidden2Scene* attic = openLevel<GMiniGameHidden2Scene>("minigame_hidden2");
	ASSERT_NE(nullptr, attic);
	EXPECT_EQ(15u, attic->getObjects().size());
	EXPECT_NE(nullptr, attic->getPreviewImage());
	EXPECT_FLOAT_EQ(220.f, attic->getHintTrailVelocity());
	for (u32 i = 0; i < attic->getObjects().size(); ++i)
	{
		BaseNode* object = attic->getObjects()[i];
		SCOPED_TRACE(object->getName().c_str());
		EXPECT_EQ(std::string(object->getName().c_str()), attic->getPreviewName(object->getNameId()).c_str());
		EXPECT_EQ(2u, attic->getParts().hintPaths->getPaths(object->getNameId()).size());
	}
	// The wanted object's preview picture is the one on the counter.
	ASSERT_NE(nullptr, attic->getWantedObject());
	EXPECT_EQ(0, log->countContaining("Unable to find configuration"));
}

// Every deal shows each zone's pile in its picture, plain or lit as the pointer is on it, mirrored
// at random so that equal piles do not look stamped; the zone's looks take the new pile too, so a
// hover or a press later shows the same pile.
TEST_F(MiniGameInGame, TheAuctionsZonesShowTheDealtPilesInEveryLook)
{
	const CScopedTexturingDriver texturing(device);

	GMiniGameAuctionScene* auction = openLevel<GMiniGameAuctionScene>("minigame_auction");
	ASSERT_NE(nullptr, auction);
	configure(auction, "<MaxLevelTime Value=\"60000\"/>");
	startPlay(auction, auction->getZone(0));
	auto imageOf = [](const SpriteNode* sprite)
	{
		return sprite && sprite->getAtlasTexture()
			? std::string(sprite->getAtlasTexture()->getContentReference().getName().c_str())
			: std::string("none");
	};
	const std::string folder = GMiniGameAuctionScene::MONEY_FOLDER;
	std::set<bool> flips;
	for (s32 turn = 0; turn < 12; ++turn)
	{
		for (u32 zone = 0; zone < 3; ++zone)
		{
			SCOPED_TRACE("turn " + std::to_string(turn) + ", zone " + std::to_string(zone));
			SpriteNode* pile = nodeCast<SpriteNode>(find(auction->getZone(zone), {"Obj"}));
			ASSERT_NE(nullptr, pile);
			const std::string amount = std::to_string(auction->getShownAmounts()[zone]);
			EXPECT_EQ(folder + amount + ".png", imageOf(pile));
			flips.insert(pile->getFlipX());
			// The looks, entered in turn; the last leaves the plain picture.
			for (const char* look : {"NormalHover", "Pressed", "Normal"})
			{
				pile->enterState(id(look), nullptr, -1);
				step(10);
				const char* suffix = std::string(look) == "NormalHover" ? "over.png" : ".png";
				EXPECT_EQ(folder + amount + suffix, imageOf(pile)) << look;
			}
		}
		press(auction->getZone(static_cast<u32>(turn) % 3));
	}
	EXPECT_EQ((std::set<bool>{false, true}), flips) << "some piles mirrored, some not";
}
