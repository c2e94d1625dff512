// A new player's first stops in the game started headless from the staged folder: the first levels
// played from the main menu and the map through the loading scene, the gameplay screen's completion
// and the results panel, so that the profile is the one real play writes; then the map's and the
// shop's tutorials of the visits that follow.

#include "GameTestSupport.h"
#include "support/LogCapture.h"

#include "app/GComicsScene.h"
#include "app/GLogosConfiguration.h"
#include "app/GMainMenuScene.h"
#include "app/GMapLocationButton.h"
#include "app/GMapScene.h"
#include "app/GShopButton.h"
#include "app/GShopScene.h"
#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/NodeCasts.h"
#include "gameplay/GGamePlayScene.h"
#include "gameplay/GGameSettings.h"
#include "gameplay/GLevelCompletedScene.h"
#include "gameplay/GTutorialController.h"
#include "level/data/GGameMessages.h"
#include "level/scene/GGameLevelScene.h"
#include "platform/CProfile.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <regex>
#include <string>

using namespace fw;
using namespace apptest;

namespace
{
const u32 ENTER = 13;
const u32 ESCAPE = 27;

class FirstStopsGame : public HeadlessGame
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
		ASSERT_NE(nullptr, player);
	}

	void TearDown() override
	{
		if (HasFailure())
			std::printf("%s", log->all().c_str());
		HeadlessGame::TearDown();
	}

	// The level the last press opened, loaded and completed, its results panel closed with Enter:
	// the way a won level writes the player's profile.
	void completeTheOpenedLevel(s32 number)
	{
		GGamePlayScene* screen = nullptr;
		ASSERT_TRUE(advanceUntil(
			[&]
			{
				for (SceneNode* scene = activeScene(); scene && !screen; scene = scene->getPreviousScene())
					screen = nodeCast<GGamePlayScene>(scene);
				return screen != nullptr;
			},
			60000))
			<< "level " << number << " does not load";
		settle();
		// The objectives panel, and whatever the level shows first, go.
		for (int i = 0; i < 5 && activeScene() != screen; ++i)
		{
			activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
			settle();
		}
		ASSERT_EQ(screen, activeScene());
		GGameLevelScene* level = screen->getLevelScene();
		ASSERT_NE(nullptr, level);
		level->postEventToParent(ROUTE_SELF_UP, adoptRef(new GLevelCompletedMessage).get());
		GLevelCompletedScene* panel = nullptr;
		for (int i = 0; i < 20 && !panel; ++i)
		{
			advance(1000);
			if (activeScene()->isOfType(NODE_TYPE_GAME_ACHIEVEMENT_UNLOCKED_SCENE))
				activeScene()->goBack(0, id("NavBackFrom"), id("NavBackTo"));
			panel = nodeCast<GLevelCompletedScene>(activeScene());
		}
		ASSERT_NE(nullptr, panel) << "no results panel after level " << number;
		EXPECT_EQ(number, panel->getLevelNumber());
		releaseKey(ENTER);
	}

	// From a comic the results panel opened, to the map under it.
	GMapScene* leaveComics()
	{
		for (int i = 0; i < 3 && nodeCast<GComicsScene>(activeScene()); ++i)
			releaseKey(ESCAPE);
		return nodeCast<GMapScene>(activeScene());
	}

	void draw() { device->postEvent(adoptRef(new CEventSystemFlowDraw()).get()); }

	// The stop an arrow's tip points at: the location button whose area lies nearest the tip, no
	// further from it than a quarter of a button; -1 for none.
	static s32 stopAt(const GMapScene* map, const core::vector2df& tip)
	{
		s32 nearest = -1;
		f32 nearestDistance = 0.f;
		for (u32 i = 0; i < map->getLocations().size(); ++i)
		{
			const BaseNode* location = map->getLocations()[i];
			core::rect<f32> area(windowPointOf(location, 0.f, 0.f),
				windowPointOf(location, location->getBounds().X, location->getBounds().Y));
			area.repair();
			const f32 dx = std::max({area.UpperLeftCorner.X - tip.X, 0.f, tip.X - area.LowerRightCorner.X});
			const f32 dy = std::max({area.UpperLeftCorner.Y - tip.Y, 0.f, tip.Y - area.LowerRightCorner.Y});
			const f32 distance = std::sqrt(dx * dx + dy * dy);
			if (distance <= area.getWidth() / 4.f && (nearest < 0 || distance < nearestDistance))
			{
				nearest = static_cast<s32>(i);
				nearestDistance = distance;
			}
		}
		return nearest;
	}

	// Reads the map's tutorial box by box, each confirmed with Enter once it has shown a while. An arrow
	// that points at a stop points at the one to choose next, the first whose street the player has not
	// won: never at a won one. Adds the arrows that point at a stop to the count.
	void readMapTutorial(GMapScene* map, u32& arrowsAtStops)
	{
		ASSERT_NE(nullptr, map->getTutorial());
		const core::array<s32> scores = parseIntList(player->getString(PROFILE_SCORES));
		const auto won = [&](u32 i) { return i < scores.size() && scores[i] > 0; };
		u32 next = 0;
		while (won(next))
			++next;
		ASSERT_GT(next, 0u) << "no street won";
		ASSERT_LT(next, map->getLocations().size());
		for (u32 box = 0; box < 10 && map->getTutorial(); ++box)
		{
			SCOPED_TRACE(map->getTutorialKey().c_str() + std::string(", box ") +
				std::to_string(map->getTutorial()->getCurrentHint() + 1));
			draw();
			const BaseNode* layer = map->getTutorial()->getArrowNode();
			ASSERT_NE(nullptr, layer);
			for (u32 i = 0; i < layer->getChildren().size(); ++i)
			{
				const BaseNode* arrow = layer->getChildren()[i];
				if (!arrow->isShownInTree())
					continue;
				const s32 stop = stopAt(map, windowPointOf(arrow, 0.f, 0.f));
				if (stop < 0)
					continue;
				++arrowsAtStops;
				EXPECT_FALSE(won(static_cast<u32>(stop))) << "the arrow points at stop " << stop + 1 << ", already won";
				EXPECT_EQ(static_cast<s32>(next), stop) << "the arrow points at stop " << stop + 1 << ", not at stop "
														<< next + 1 << ", the next to choose";
			}
			// Read past the box's guard against presses on their way to what lay under it.
			for (int i = 0; i < 6; ++i)
			{
				step(100);
				draw();
			}
			releaseKey(ENTER);
		}
		EXPECT_EQ(nullptr, map->getTutorial()) << "the boxes were not all read";
	}

	std::unique_ptr<test::CLogCapture> log;
	GMainMenuScene* menu = nullptr;
	CProfile* player = nullptr;
};
} // namespace

// After two levels the third stop waits for the upgrades it needs: that visit is the one whose map
// tutorial tells of red platforms and the shop, and the shop's first tutorial runs on the visit that
// follows, with the upgrades to buy on offer. The map's first tutorial belongs to the first visit.
TEST_F(FirstStopsGame, TheTutorialsOfTheMapAndTheShopOpenOnTheVisitsThatShowWhatTheyExplain)
{
	press(menu, menu->findChildByNameId(id("NewGameButton"), -1));
	completeTheOpenedLevel(1);
	if (HasFatalFailure())
		return;
	GMapScene* map = leaveComics();
	ASSERT_NE(nullptr, map) << "level 1 does not lead to the map";
	ASSERT_NE(nullptr, map->getTutorial());
	EXPECT_EQ("ShowTutorialMap1", std::string(map->getTutorialKey().c_str()));
	EXPECT_EQ(-1, map->firstWaitingLocation(player->getInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX)));

	// The second stop, as the player chooses it: selected already, so Play.
	ASSERT_NE(nullptr, map->getSelectedLocation());
	EXPECT_EQ(map->getLocations()[1], map->getSelectedLocation());
	ASSERT_TRUE(map->getPlayButton()->isEnabled());
	press(map, map->getPlayButton());
	completeTheOpenedLevel(2);
	if (HasFatalFailure())
		return;
	map = leaveComics();
	ASSERT_NE(nullptr, map) << "level 2 does not lead to the map";
	// What real play wrote: two levels done, the third chosen.
	EXPECT_EQ(1, player->getInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX));
	EXPECT_EQ(2, player->getInt(PROFILE_LEVEL_INDEX));
	EXPECT_EQ(2, map->firstWaitingLocation(1)) << "the third stop needs its upgrades";
	EXPECT_FALSE(map->getPlayButton()->isEnabled());
	ASSERT_NE(nullptr, map->getTutorial()) << "a red platform and a greyed Play, and nothing says why";
	EXPECT_EQ("ShowTutorialMap2", std::string(map->getTutorialKey().c_str()));

	press(map, map->findChildByNameId(id("ShopButton"), -1));
	GShopScene* shop = nodeCast<GShopScene>(activeScene());
	ASSERT_NE(nullptr, shop);
	ASSERT_NE(nullptr, shop->getTutorial()) << "the first purchases are on offer, and no tutorial";
	EXPECT_EQ("ShowTutorialShop1", std::string(shop->getTutorialKey().c_str()));
	u32 forSale = 0;
	const core::array<GShopButton*>& buttons = shop->getShopButtons();
	for (u32 i = 0; i < buttons.size(); ++i)
		if (buttons[i]->isVisible() && !buttons[i]->isLocked() && !buttons[i]->isBought() && buttons[i]->getPrice() > 0)
			++forSale;
	EXPECT_GT(forSale, 0u);
}

// The map's tutorials on the visits that open them in real play, after the first level and after
// the second: the box that tells the player to choose a stop points at the stop to choose next, and
// no arrow of theirs points at a stop whose street is won.
TEST_F(FirstStopsGame, TheMapTutorialsPointAtTheStopToChooseNextAndNeverAtAWonOne)
{
	press(menu, menu->findChildByNameId(id("NewGameButton"), -1));
	completeTheOpenedLevel(1);
	if (HasFatalFailure())
		return;
	GMapScene* map = leaveComics();
	ASSERT_NE(nullptr, map) << "level 1 does not lead to the map";
	u32 arrowsAtStops = 0;
	ASSERT_NO_FATAL_FAILURE(readMapTutorial(map, arrowsAtStops));
	EXPECT_GE(arrowsAtStops, 1u) << "the first tutorial asks for a stop to be chosen, and no arrow shows one";

	press(map, map->getPlayButton());
	completeTheOpenedLevel(2);
	if (HasFatalFailure())
		return;
	map = leaveComics();
	ASSERT_NE(nullptr, map) << "level 2 does not lead to the map";
	ASSERT_NO_FATAL_FAILURE(readMapTutorial(map, arrowsAtStops));
}

// A new player's profile whose lists run past the map's locations (as a damaged file or an older
// build leaves them): the first level is started from the main menu, before any visit to the map,
// and the save its win makes writes lists that end at the last location, the level's result first.
TEST_F(FirstStopsGame, TheFirstLevelFromTheMenuSavesListsThatEndAtTheLastLocation)
{
	const s32 locations = game->getLocationCount();
	ASSERT_EQ(39, locations);
	std::string past;
	for (s32 i = 0; i < locations + 2; ++i)
		past += (i ? ";" : "") + std::string(i < locations ? "0" : "7000");
	player->setString(PROFILE_SCORES, past.c_str());
	player->setString(PROFILE_TIMES, past.c_str());
	ASSERT_EQ(-1, player->getInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX));
	ASSERT_TRUE(player->save());

	press(menu, menu->findChildByNameId(id("NewGameButton"), -1));
	completeTheOpenedLevel(1);
	if (HasFatalFailure())
		return;
	const std::string file = readProfile();
	for (const char* key : {"Scores", "Times"})
	{
		SCOPED_TRACE(key);
		std::smatch saved;
		ASSERT_TRUE(std::regex_search(file, saved, std::regex(std::string("Name=\"") + key + "\" Value=\"([^\"]*)\"")))
			<< file;
		const core::array<s32> values = parseIntList(saved[1].str().c_str());
		EXPECT_EQ(static_cast<u32>(locations), values.size()) << saved[1];
		ASSERT_GT(values.size(), 0u);
		EXPECT_GT(values[0], 0) << "the first level's result";
	}
}
