// The game's node classes take their ids from the game's own numbering: the registry makes each
// class under its name with its own number, no two share one, and none falls in the framework's
// range but the debug overlay's older number.

#include "app/GGameClasses.h"
#include "core/BaseNode.h"
#include "core/CNodeFactory.h"
#include "level/data/GameNodeTypeIds.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace fw;

namespace
{
// The classes a registration adds to a factory that has the framework's, with the id of the node
// each makes.
std::map<std::string, s32> registeredIds(void (*registration)(CNodeFactory&))
{
	// A factory nothing is registered with serves as the baseline: its names are taken away from
	// those of the other factory, and what remains is what the registration added. A class
	// registered under a name the framework already uses is skipped too, and then shows as missing
	// in the comparison.
	const CRefHolder<CNodeFactory> plain = adoptRef(new CNodeFactory);
	const CRefHolder<CNodeFactory> game = adoptRef(new CNodeFactory);
	registration(*game);
	std::set<std::string> framework;
	const core::array<core::stringw> plainNames = plain->getClassNames();
	// The set stores its own std::string, since the narrowed temporary behind c_str() is gone at
	// the end of the statement.
	for (u32 i = 0; i < plainNames.size(); ++i)
		framework.insert(core::stringc(plainNames[i]).c_str());
	std::map<std::string, s32> ids;
	const core::array<core::stringw> names = game->getClassNames();
	for (u32 i = 0; i < names.size(); ++i)
	{
		const std::string name = core::stringc(names[i]).c_str();
		if (framework.count(name))
			continue;
		// The node is made from an empty reference just to be asked for its id, and is released at
		// the end of each round.
		const CRefHolder<BaseNode> node = adoptRef(game->create(names[i], ContentReference()));
		// A name for which create() gives null is recorded as -1 instead of being dereferenced, so
		// the comparison in the test can report it by name.
		ids[name] = node ? node->getTypeId() : -1;
	}
	return ids;
}
} // namespace

TEST(GameTypeIds, TheRegistryMakesEveryGameClassWithItsOwnId)
{
	// The rows may stand in any order, as the map sorts them by name. A new game class needs its
	// row here and the count below raised.
	const std::map<std::string, s32> expected = {
		{"GMainMenuScene", NODE_TYPE_GAME_MAIN_MENU_SCENE},
		{"GMainMenuPedestrianNode", NODE_TYPE_GAME_MAIN_MENU_PEDESTRIAN},
		{"GMainMenuCarNode", NODE_TYPE_GAME_MAIN_MENU_CAR},
		{"GMainMenuBikeNode", NODE_TYPE_GAME_MAIN_MENU_BIKE},
		{"GMainMenuCloudNode", NODE_TYPE_GAME_MAIN_MENU_CLOUD},
		{"GAchievementUnlockedScene", NODE_TYPE_GAME_ACHIEVEMENT_UNLOCKED_SCENE},
		{"GAchievementsScene", NODE_TYPE_GAME_ACHIEVEMENTS_SCENE},
		{"GCreditsScene", NODE_TYPE_GAME_CREDITS_SCENE},
		{"GSelectPlayerScene", NODE_TYPE_GAME_SELECT_PLAYER_SCENE},
		{"GSelectPlayerInputNameScene", NODE_TYPE_GAME_SELECT_PLAYER_INPUT_NAME_SCENE},
		{"GOptionsScene", NODE_TYPE_GAME_OPTIONS_SCENE},
		{"GRectangleNode", NODE_TYPE_GAME_RECTANGLE},
		{"GGameLevelScene", NODE_TYPE_GAME_LEVEL_SCENE},
		{"GBuildingNode", NODE_TYPE_GAME_BUILDING},
		{"GPathMovableNode", NODE_TYPE_GAME_PATH_MOVABLE},
		{"GBirdNode", NODE_TYPE_GAME_BIRD},
		{"GCarNode", NODE_TYPE_GAME_CAR},
		{"GPedestrianNode", NODE_TYPE_GAME_PEDESTRIAN},
		{"GTextTrailNode", NODE_TYPE_GAME_TEXT_TRAIL},
		{"GEllipseSectorNode", NODE_TYPE_GAME_ELLIPSE_SECTOR},
		{"GHOHintParticlesNode", NODE_TYPE_GAME_HO_HINT_PARTICLES},
		{"GWeatherParticlesNode", NODE_TYPE_GAME_WEATHER_PARTICLES},
		{"OnceSpawnerNode", NODE_TYPE_GAME_ONCE_SPAWNER},
		{"GGamePlayScene", NODE_TYPE_GAME_GAMEPLAY_SCENE},
		{"GLevelObjectivesScene", NODE_TYPE_GAME_LEVEL_OBJECTIVES_SCENE},
		{"GLevelCompletedScene", NODE_TYPE_GAME_LEVEL_COMPLETED_SCENE},
		{"GHelpScene", NODE_TYPE_GAME_HELP_SCENE},
		{"GInGameMenuScene", NODE_TYPE_GAME_IN_GAME_MENU_SCENE},
		{"GSpiralMovableNode", NODE_TYPE_GAME_SPIRAL_MOVABLE},
		{"GBaloonNode", NODE_TYPE_GAME_BALOON},
		{"GPicEffectNode", NODE_TYPE_GAME_PIC_EFFECT},
		{"GShieldStarNode", NODE_TYPE_GAME_SHIELD_STAR},
		{"GShieldEffectNode", NODE_TYPE_GAME_SHIELD_EFFECT},
		{"GLakeWaveNode", NODE_TYPE_GAME_LAKE_WAVE},
		{"GCircularBirdNode", NODE_TYPE_GAME_CIRCULAR_BIRD},
		{"GFireworkNode", NODE_TYPE_GAME_FIREWORK},
		{"GSelectGridNode", NODE_TYPE_GAME_SELECT_GRID},
		{"GMiniGameAuctionScene", NODE_TYPE_GAME_MINI_GAME_AUCTION_SCENE},
		{"GMiniGameHiddenScene", NODE_TYPE_GAME_MINI_GAME_HIDDEN_SCENE},
		{"GMiniGameHidden2Scene", NODE_TYPE_GAME_MINI_GAME_HIDDEN2_SCENE},
		{"GMiniCompletedScene", NODE_TYPE_GAME_MINI_COMPLETED_SCENE},
		{"GMapScene", NODE_TYPE_GAME_MAP_SCENE},
		{"GMapLocationButton", NODE_TYPE_GAME_MAP_LOCATION_BUTTON},
		{"GShopScene", NODE_TYPE_GAME_SHOP_SCENE},
		{"GShopButton", NODE_TYPE_GAME_SHOP_BUTTON},
		{"GComicsScene", NODE_TYPE_GAME_COMICS_SCENE},
		{"GLoadingLevelScene", NODE_TYPE_GAME_LOADING_LEVEL_SCENE},
	};
	// A map built from a list silently keeps one of two rows with the same name, so a row repeated
	// by mistake would give 46 here.
	ASSERT_EQ(47u, expected.size());
	// Comparing whole maps catches a class that is missing, one that is not listed, and one with
	// another number.
	EXPECT_EQ(expected, registeredIds(&registerGameClassesWith));

	// The first scenes' classes, registered at start; then all of them together.
	std::map<std::string, s32> all = registeredIds(&registerStartupClassesWith);
	// The outer parentheses keep the macro from taking the commas inside the map's type and its
	// braces for argument separators.
	EXPECT_EQ((std::map<std::string, s32>{{"GDebugStatsScene", NODE_TYPE_GAME_DEBUG_STATS_SCENE},
				  {"GLogosScene", NODE_TYPE_GAME_LOGOS_SCENE}, {"GIntroScene", NODE_TYPE_GAME_INTRO_SCENE},
				  {"GQuitConfirmationScene", NODE_TYPE_GAME_QUIT_CONFIRMATION_SCENE},
				  {"GRectangleNode", NODE_TYPE_GAME_RECTANGLE}}),
		all);
	// GRectangleNode is in both registrations. insert() leaves the entry that is already there, so
	// the class counts once and does not clash with itself below: 5 and 47 classes give 51
	// entries.
	all.insert(expected.begin(), expected.end());
	// The map turned round, from id to name. emplace() refuses an id already taken and returns the
	// entry holding it, so the message can name both classes.
	std::map<s32, std::string> seen;
	for (const auto& entry : all)
	{
		const auto inserted = seen.emplace(entry.second, entry.first);
		EXPECT_TRUE(inserted.second) << entry.second << ": " << inserted.first->second << " and " << entry.first;
		// The debug overlay's number is exempt from the lower bound, but it still went through the
		// check for duplicates above.
		if (entry.second != NODE_TYPE_GAME_DEBUG_STATS_SCENE)
		{
			EXPECT_GE(entry.second, NODE_TYPE_GAME_FIRST) << entry.first;
		}
	}
}
