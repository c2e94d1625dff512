// The end of the campaign in the game started headless from the staged folder: the last location
// of the map played through the loading scene, the gameplay screen and the results panel with the
// campaign's own last level, and what the main menu shows after it.

#include "GameTestSupport.h"
#include "support/LogCapture.h"

#include "app/GLogosConfiguration.h"
#include "app/GMainMenuScene.h"
#include "app/GMapLocationButton.h"
#include "app/GMapScene.h"
#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/CRefHolder.h"
#include "core/NodeCasts.h"
#include "core/TextFormat.h"
#include "gameplay/GAchievementsProgress.h"
#include "gameplay/GGamePlayScene.h"
#include "gameplay/GLevelCompletedScene.h"
#include "level/data/GGameMessages.h"
#include "level/data/GUpgradesConfiguration.h"
#include "level/scene/GGameLevelScene.h"
#include "minigames/GBirdFireworkNodes.h"
#include "platform/CEventSystemFlow.h"
#include "platform/CProfile.h"
#include "widgets/TextNode.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace fw;
using namespace apptest;

namespace
{
const u32 ENTER = 13;

class FinalCreditsGame : public HeadlessGame
{
protected:
	void SetUp() override
	{
		log.reset(new test::CLogCapture);
		HeadlessGame::SetUp();
		if (HasFatalFailure())
			return;
		game->getLogos()->getLogos().clear();
		ASSERT_TRUE(advanceUntil([this] { return nodeCast<GMainMenuScene>(activeScene()) != nullptr; }, 20000));
		menu = nodeCast<GMainMenuScene>(activeScene());
		CProfileManager& profiles = CProfileManagerSingleton::Instance();
		ASSERT_TRUE(profiles.addProfile(L"Ann"));
		profiles.setActiveProfile(profiles.getProfileCount() - 1);
		player = profiles.getActiveProfile();
		// Every level before the last done, every upgrade bought, no tutorial.
		player->setBool(PROFILE_SHOW_TUTORIAL_ON, false);
		player->setInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX, 37);
		player->setInt(PROFILE_LEVEL_INDEX, 38);
		core::stringc bought;
		for (const auto& entry : game->getUpgrades()->getUpgrades())
		{
			if (!bought.empty())
				bought += ";";
			bought += CNameTableSingleton::Instance().lookup(entry.first);
		}
		player->setString(PROFILE_BOUGHT_UPGRADES, bought);
		ASSERT_TRUE(player->save());
		settle();
	}

	void TearDown() override
	{
		if (HasFailure())
			std::printf("%s", log->all().c_str());
		HeadlessGame::TearDown();
	}

	bool scrolling() const { return menu->getClipNode() && menu->getClipNode()->isVisible(); }

	// The location the map has chosen: Play, the level through the loading scene, its objectives
	// read, playMs of its time, the level completed and the pop-ups it earns closed, counted in
	// popUps. The results panel stays up; elapsed is the level's time at its completion.
	void winTheChosenLevel(GMapScene* map, u32 playMs, GLevelCompletedScene*& panel, f64* elapsed = nullptr,
		int* popUps = nullptr)
	{
		ASSERT_NE(nullptr, map);
		ASSERT_NE(nullptr, map->getSelectedLocation());
		ASSERT_TRUE(map->getPlayButton()->isEnabled());
		press(map, map->getPlayButton());
		GGamePlayScene* screen = nullptr;
		ASSERT_TRUE(advanceUntil(
			[&]
			{
				for (SceneNode* scene = activeScene(); scene && !screen; scene = scene->getPreviousScene())
					screen = nodeCast<GGamePlayScene>(scene);
				return screen != nullptr;
			},
			60000))
			<< "the last level does not load";
		settle();
		while (activeScene() != screen && activeScene()->isOfType(NODE_TYPE_GAME_LEVEL_OBJECTIVES_SCENE))
		{
			activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
			settle();
		}
		ASSERT_EQ(screen, activeScene());
		advance(playMs);
		GGameLevelScene* level = screen->getLevelScene();
		ASSERT_NE(nullptr, level);
		level->postEventToParent(ROUTE_SELF_UP, adoptRef(new GLevelCompletedMessage).get());
		if (elapsed)
			*elapsed = level->getEconomy().getElapsed();
		panel = nullptr;
		for (int i = 0; i < 20 && !panel; ++i)
		{
			advance(1000);
			if (activeScene()->isOfType(NODE_TYPE_GAME_ACHIEVEMENT_UNLOCKED_SCENE))
			{
				if (popUps)
					++*popUps;
				activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
			}
			panel = nodeCast<GLevelCompletedScene>(activeScene());
		}
		ASSERT_NE(nullptr, panel) << "no results panel";
	}

	// The same with the last location, the campaign's 35th level.
	void winTheLastLevel(GMapScene* map, u32 playMs, GLevelCompletedScene*& panel, f64* elapsed = nullptr,
		int* popUps = nullptr)
	{
		ASSERT_NE(nullptr, map);
		ASSERT_EQ(map->getLocations()[38], map->getSelectedLocation());
		ASSERT_EQ("level35", std::string(map->getSelectedLocation()->getAssociatedLevelName().c_str()));
		winTheChosenLevel(map, playMs, panel, elapsed, popUps);
		if (HasFatalFailure())
			return;
		EXPECT_EQ(35, panel->getLevelNumber());
	}

	// The last location won and its results panel closed with Enter.
	void playTheLastLevel(GMapScene* map, u32 playMs = 0, f64* elapsed = nullptr)
	{
		GLevelCompletedScene* panel = nullptr;
		winTheLastLevel(map, playMs, panel, elapsed);
		if (HasFatalFailure())
			return;
		releaseKey(ENTER);
	}

	GMapScene* openMap()
	{
		menu->openSceneFile(GMapScene::SCENE_FILE, false, id("NavFrom"), id("NavTo"));
		settle();
		return nodeCast<GMapScene>(activeScene());
	}

	// The rockets the credits' spawners have in the air.
	static std::vector<GFireworkNode*> rockets(BaseNode* fireworks)
	{
		std::vector<GFireworkNode*> found;
		const core::array<BaseNode*>& spawners = fireworks->getChildren();
		for (u32 i = 0; i < spawners.size(); ++i)
			for (u32 j = 0; j < spawners[i]->getChildren().size(); ++j)
				if (GFireworkNode* rocket = nodeCast<GFireworkNode>(spawners[i]->getChildren()[j]))
					found.push_back(rocket);
		return found;
	}

	std::unique_ptr<test::CLogCapture> log;
	GMainMenuScene* menu = nullptr;
	CProfile* player = nullptr;
};
} // namespace

TEST_F(FinalCreditsGame, TheLastLevelPlaysTheFinalCreditsOnceAndNeverAgain)
{
	ASSERT_TRUE(player->getBool(PROFILE_SHOW_FINAL_CREDITS));
	EXPECT_FALSE(scrolling());

	// The first completion: past the map to the main menu, which rolls the credits.
	playTheLastLevel(openMap());
	if (HasFatalFailure())
		return;
	ASSERT_EQ(menu, activeScene());
	EXPECT_TRUE(scrolling()) << "no credits after the last level";
	EXPECT_FALSE(menu->getSceneRoot()->isVisible());
	EXPECT_FALSE(player->getBool(PROFILE_SHOW_FINAL_CREDITS));
	EXPECT_NE(std::string::npos, readProfile().find("Name=\"ShowFinalCredits\" Value=\"false\"")) << readProfile();
	EXPECT_NE(std::string::npos, readProfile().find("Name=\"MaxUnlockedLevelIndex\" Value=\"38\"")) << readProfile();
	// While they run, fireworks rise beside them and each one leaves once it has burst; then they
	// end and the menu's own face comes back, without a rocket left behind.
	BaseNode* fireworks = menu->getFireworks();
	ASSERT_NE(nullptr, fireworks);
	EXPECT_TRUE(fireworks->isVisible());
	CRefHolder<GFireworkNode> first;
	bool firstLeft = false;
	u32 seen = 0;
	for (u32 done = 0; done < 30000; done += 10)
	{
		step(10);
		// The rockets start and burst on drawn frames, as in the window.
		if (done % 30 == 0)
			device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		const std::vector<GFireworkNode*> flying = rockets(fireworks);
		seen = std::max(seen, static_cast<u32>(flying.size()));
		if (!first && !flying.empty())
			first = CRefHolder<GFireworkNode>(flying[0]);
		if (first && !first->getParent() && scrolling())
			firstLeft = true;
	}
	EXPECT_GT(seen, 1u) << "no fireworks at the final credits";
	EXPECT_TRUE(firstLeft) << "a firework stays after its burst";
	EXPECT_FALSE(scrolling()) << "the credits do not end";
	EXPECT_TRUE(menu->getSceneRoot()->isVisible());
	EXPECT_FALSE(fireworks->isVisible());
	EXPECT_TRUE(rockets(fireworks).empty()) << "rockets left over the menu";

	// The last level again: back to the map, no credits, and none on the way back to the menu.
	GMapScene* map = openMap();
	ASSERT_NE(nullptr, map);
	map->onEvent(adoptRef(new CEventNodePressed(map->getLocations()[38])).get());
	settle();
	playTheLastLevel(map);
	if (HasFatalFailure())
		return;
	EXPECT_EQ(map, activeScene()) << "a second completion leaves the map";
	EXPECT_FALSE(scrolling());
	releaseKey(27);
	ASSERT_EQ(menu, activeScene());
	EXPECT_FALSE(scrolling()) << "the credits play again on the way back to the menu";
	EXPECT_TRUE(menu->getSceneRoot()->isVisible());
}

namespace
{
std::vector<s32> listOf(const CProfile* player, const c8* key)
{
	const core::array<s32> values = parseIntList(player->getString(key));
	return std::vector<s32>(values.const_pointer(), values.const_pointer() + values.size());
}

// The number list with the value at the index, zeros before it.
std::string listWith(u32 size, u32 index, s32 value, s32 others)
{
	std::string text;
	for (u32 i = 0; i < size; ++i)
		text += (i ? ";" : "") + std::to_string(i == index ? value : others);
	return text;
}
} // namespace

// Won once, the last location leaves LevelIndex past the map; the map then stands on the last
// location, and Play there replays it: the faster result is kept under the last location's own
// index, and the lists hold one entry per location.
TEST_F(FinalCreditsGame, PlayOnTheMapAfterTheLastLevelReplaysItUnderItsOwnIndex)
{
	player->setBool(PROFILE_SHOW_FINAL_CREDITS, false);
	f64 slow = 0.0;
	playTheLastLevel(openMap(), 20000, &slow);
	if (HasFatalFailure())
		return;
	GMapScene* map = nodeCast<GMapScene>(activeScene());
	ASSERT_NE(nullptr, map);
	const u32 locations = map->getLocations().size();
	ASSERT_EQ(39u, locations);
	ASSERT_EQ(38, player->getInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX));
	ASSERT_EQ(static_cast<s32>(slow), listOf(player, PROFILE_TIMES).at(38));

	// No location pressed: Play takes the map's choice.
	f64 fast = 0.0;
	playTheLastLevel(map, 2000, &fast);
	if (HasFatalFailure())
		return;
	ASSERT_LT(fast, slow);
	const std::vector<s32> scores = listOf(player, PROFILE_SCORES);
	const std::vector<s32> times = listOf(player, PROFILE_TIMES);
	EXPECT_EQ(locations, scores.size()) << player->getString(PROFILE_SCORES).c_str();
	EXPECT_EQ(locations, times.size()) << player->getString(PROFILE_TIMES).c_str();
	EXPECT_EQ(static_cast<s32>(fast), times.at(38));
	EXPECT_EQ(38, player->getInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX));
	EXPECT_EQ(map, activeScene());
	EXPECT_EQ(map->getLocations()[38], map->getSelectedLocation());
	ASSERT_EQ(locations, map->getRecords().size());
	EXPECT_EQ(static_cast<s32>(fast), map->getRecords()[38].time) << "the map shows the faster time";
	EXPECT_NE(std::string::npos, readProfile().find("Name=\"Times\" Value=\"" + listWith(39, 38, times[38], 0) + "\""))
		<< readProfile();
}

// A profile written while the replay above went astray: entries for a 40th location that does not
// exist, holding the last level's best score and time, MaxUnlockedLevelIndex on it and LevelIndex
// past it. It loads, the map shows the last location with those results, and it plays on; on the
// next save the lists end at the last location with nothing of the real results lost.
TEST_F(FinalCreditsGame, AProfileWithResultsPastTheLastLocationLoadsAndPlaysOn)
{
	player->setBool(PROFILE_SHOW_FINAL_CREDITS, false);
	player->setInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX, 39);
	player->setInt(PROFILE_LEVEL_INDEX, 40);
	std::string scores = listWith(40, 38, 12000, 1000);
	std::string times = listWith(40, 38, 400000, 100000);
	scores.replace(scores.rfind(';') + 1, std::string::npos, "99000");
	times.replace(times.rfind(';') + 1, std::string::npos, "3000");
	player->setString(PROFILE_SCORES, scores.c_str());
	player->setString(PROFILE_TIMES, times.c_str());
	ASSERT_TRUE(player->save());
	// Read back from the file, as the next start reads it.
	CProfileManager& profiles = CProfileManagerSingleton::Instance();
	while (profiles.getProfileCount() > 0)
		profiles.removeProfile(0);
	ASSERT_TRUE(profiles.loadUserProfiles());
	for (u32 i = 0; i < profiles.getProfileCount(); ++i)
		if (profiles.getProfile(i)->getName() == L"Ann")
			profiles.setActiveProfile(i);
	player = profiles.getActiveProfile();
	ASSERT_NE(nullptr, player);
	ASSERT_EQ(scores, std::string(player->getString(PROFILE_SCORES).c_str())) << "the file holds the old entries";

	GMapScene* map = openMap();
	ASSERT_NE(nullptr, map);
	ASSERT_EQ(39u, map->getRecords().size());
	for (u32 i = 0; i < map->getLocations().size(); ++i)
	{
		EXPECT_TRUE(map->getRecords()[i].completed) << i;
		EXPECT_TRUE(map->getLocations()[i]->isEnabled()) << i;
	}
	EXPECT_EQ(3000, map->getRecords()[38].time) << "the last level's best time";
	EXPECT_EQ(2, map->getRecords()[38].rank) << "the last level's best score";

	// Slower than the kept best: the best stays.
	f64 elapsed = 0.0;
	playTheLastLevel(map, 5000, &elapsed);
	if (HasFatalFailure())
		return;
	ASSERT_GT(elapsed, 3000.0);
	EXPECT_EQ(map, activeScene());
	EXPECT_EQ(38, player->getInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX));
	const std::string keptScores = listWith(39, 38, 99000, 1000);
	const std::string keptTimes = listWith(39, 38, 3000, 100000);
	EXPECT_EQ(keptScores, std::string(player->getString(PROFILE_SCORES).c_str()));
	EXPECT_EQ(keptTimes, std::string(player->getString(PROFILE_TIMES).c_str()));
	EXPECT_NE(std::string::npos, readProfile().find("Name=\"Scores\" Value=\"" + keptScores + "\"")) << readProfile();
	EXPECT_NE(std::string::npos, readProfile().find("Name=\"Times\" Value=\"" + keptTimes + "\"")) << readProfile();
	EXPECT_EQ(3000, map->getRecords()[38].time);
}

namespace
{
// A profile whose LevelIndex is off the map, and where the map and a win there leave it.
struct SOffTheMapCase
{
	const char* label;
	s32 maxUnlocked;
	s32 levelIndex;
	// The location the map chooses and writes back.
	s32 chosen;
	// The profile after Play there is won.
	s32 maxUnlockedAfter;
	s32 levelIndexAfter;
};

void PrintTo(const SOffTheMapCase& row, std::ostream* out)
{
	*out << row.label;
}

class LevelIndexOffTheMap : public FinalCreditsGame, public ::testing::WithParamInterface<SOffTheMapCase>
{
};
} // namespace

// A damaged LevelIndex, negative, past the map or on a locked location, sends the player to no location still locked:
// the map stands on the last location open, the one after the furthest won (the last location once it is won), and
// writes it back, leaving the rest of the profile as it was; a win there unlocks no location beyond the next one, as
// any win does.
TEST_P(LevelIndexOffTheMap, TheMapChoosesTheLastLocationOpenAndItsWinUnlocksNothingBeyond)
{
	const SOffTheMapCase& row = GetParam();
	player->setBool(PROFILE_SHOW_FINAL_CREDITS, false);
	player->setInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX, row.maxUnlocked);
	player->setInt(PROFILE_LEVEL_INDEX, row.levelIndex);
	// A result for every location won.
	const u32 won = static_cast<u32>(row.maxUnlocked + 1);
	const std::string scores = won ? listWith(won, 0, 1, 1) : "";
	const std::string times = won ? listWith(won, 0, 900000, 900000) : "";
	player->setString(PROFILE_SCORES, scores.c_str());
	player->setString(PROFILE_TIMES, times.c_str());

	GMapScene* map = openMap();
	ASSERT_NE(nullptr, map);
	ASSERT_EQ(39u, map->getLocations().size());
	GMapLocationButton* chosen = map->getLocations()[static_cast<u32>(row.chosen)];
	EXPECT_EQ(chosen, map->getSelectedLocation());
	EXPECT_EQ(row.chosen, player->getInt(PROFILE_LEVEL_INDEX)) << "the index written back";
	EXPECT_EQ(std::string(chosen->getAssociatedLevelName().c_str()),
		std::string(player->getString(PROFILE_LEVEL_NAME).c_str()));
	EXPECT_EQ(row.maxUnlocked, player->getInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX));
	EXPECT_EQ(scores, std::string(player->getString(PROFILE_SCORES).c_str()));
	EXPECT_EQ(times, std::string(player->getString(PROFILE_TIMES).c_str()));

	// No location pressed: Play takes the map's choice.
	GLevelCompletedScene* panel = nullptr;
	winTheChosenLevel(map, 1000, panel);
	if (HasFatalFailure())
		return;
	EXPECT_EQ(row.maxUnlockedAfter, player->getInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX));
	EXPECT_EQ(row.levelIndexAfter, player->getInt(PROFILE_LEVEL_INDEX));
	EXPECT_NE(std::string::npos,
		readProfile().find("Name=\"MaxUnlockedLevelIndex\" Value=\"" + std::to_string(row.maxUnlockedAfter) + "\""))
		<< readProfile();
	const std::vector<s32> stored = listOf(player, PROFILE_SCORES);
	ASSERT_GT(stored.size(), static_cast<size_t>(row.chosen));
	EXPECT_LE(stored.size(), 39u);
	EXPECT_GT(stored[static_cast<size_t>(row.chosen)], 1) << "the result is kept under the chosen location";
	releaseKey(ENTER);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelIndexOffTheMap,
	::testing::Values(SOffTheMapCase{"PastTheMapBeforeTheLastLocationIsWon", 3, 50, 4, 4, 5},
		SOffTheMapCase{"OnePastTheMapBeforeTheLastLocationIsWon", 3, 39, 4, 4, 5},
		SOffTheMapCase{"NegativeBeforeTheLastLocationIsWon", 3, -3, 4, 4, 5},
		SOffTheMapCase{"OnALockedLocation", 3, 20, 4, 4, 5},
		// The last location open, not yet won: chosen, and its win is the campaign's end.
		SOffTheMapCase{"PastTheMapWithTheLastLocationOpen", 37, 50, 38, 38, 39},
		// Nothing won: the first location, open to every player, and its win opens the second.
		SOffTheMapCase{"PastTheMapWithNothingWon", -1, 50, 0, 0, 1},
		SOffTheMapCase{"PastTheMapAfterTheLastLocationIsWon", 38, 50, 38, 38, 38},
		SOffTheMapCase{"NegativeAfterTheLastLocationIsWon", 38, -3, 38, 38, 38}),
	[](const ::testing::TestParamInfo<SOffTheMapCase>& info) { return std::string(info.param.label); });

// The first completion of the 35th level earns the achievement for the levels completed; its pop-up
// comes first, and the results panel that follows says what the level earned.
TEST_F(FinalCreditsGame, AfterTheAchievementPopUpTheResultsShowThePointsEarned)
{
	player->setBool(PROFILE_SHOW_FINAL_CREDITS, false);
	ASSERT_FALSE(game->getAchievements()->addProgress(10, 34 - game->getAchievements()->getProgress(10)));
	GLevelCompletedScene* panel = nullptr;
	int popUps = 0;
	winTheLastLevel(openMap(), 2000, panel, nullptr, &popUps);
	if (HasFatalFailure())
		return;
	EXPECT_GE(popUps, 1);
	const s32 earned = listOf(player, PROFILE_SCORES).at(38);
	ASSERT_GT(earned, 0);
	EXPECT_EQ(static_cast<u32>(earned), panel->getTargetScore());
	ASSERT_TRUE(advanceUntil([panel] { return panel->getCountState() == GLevelCompletedScene::COUNT_IDLE; }, 5000));
	for (BaseNode* line : {panel->getTimeScoreNode(), panel->getExpertScoreNode(), panel->getScoreNode()})
	{
		EXPECT_TRUE(line->isVisible()) << line->getName().c_str();
	}
	const std::wstring total = panel->getScoreText()->getText().c_str();
	const std::wstring points = formatThousands(earned, L',').c_str();
	EXPECT_NE(std::wstring::npos, total.find(points)) << std::string(total.begin(), total.end());
	releaseKey(ENTER);
}
