// A player's first start on the test build, from a fresh profile, with real X input only: a name
// with letters beyond ASCII, the menu, the loading scene and the objectives, the tutorial's first
// inn built through the screen's buttons, the in-game menu, level 1 won with the screen's buttons
// alone (building, upgrading, buying, repairing, cleaning, materials), the results panel, the
// comic, the map and the shop, the main menu's Quit, and a second start that finds the player and
// the level done kept; then level 2 quit from the in-game menu, and a third start that still finds
// them. F8 asks the test build what the level holds (money, materials, each building's kind, alert
// and work), which a player reads off the screen; every action is a click or a key. The game runs
// eight times faster than real time (QB_GAME_SPEED), so that the level's minutes pass in well under
// one.
//
// QB_SHOTS_DIR names a folder that receives the screenshots of the run (none by default).

#include "e2e/GameProgramFixture.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace
{
// What F8 prints about a building: "name:level:type:owned:alert:work:forSale:price".
struct SBuildingLine
{
	std::string name;
	int level = 0, type = 0, owned = 0, alert = 0, work = 0, forSale = 0;
	double price = 0;
};

struct SLevelLine
{
	bool found = false;
	double money = 0, materials = 0, elapsed = 0;
	int workers = 0, paused = 0, delivery = 0;
	std::vector<SBuildingLine> buildings;
};

// Design points of the gameplay screen's panel (scenes/GamePlayScene.oscn).
const int HOTELS_BUTTON_X = 672, HOTELS_BUTTON_Y = 688;
const int FIRST_LIST_ITEM_X = 70, FIRST_LIST_ITEM_Y = 700;
const int UPGRADE_X = 639, UPGRADE_Y = 670;
const int REPAIR_X = 639, REPAIR_Y = 714;
// A fountain's Clean button, under its Demolish button in the middle of the feature buttons' band.
const int CLEAN_X = 876, CLEAN_Y = 694;
const int BUY_X = 920, BUY_Y = 688;
const int MATERIALS_TAB_X = 736, MATERIALS_TAB_Y = 594;
const int FIRST_OFFER_X = 430, FIRST_OFFER_Y = 670;
// What level 1's types cost (levels/common/BuildingsConfiguration.xml): a player reads it in the
// build list's tooltip and on the Upgrade button.
const double INN_COST = 5000, UPGRADE_COST = 10000;
const char* const GAME_SPEED = "QB_GAME_SPEED=8";

// The board of the tutorial's windows.
bool isBoardBrown(SRgb c)
{
	return c.r > 90 && c.r < 125 && c.g > 55 && c.g < 82 && c.b > 22 && c.b < 50;
}
class FirstChapterProgram : public PanelsProgram
{
protected:
	void SetUp() override
	{
		PanelsProgram::SetUp();
		// A player who never started the game: no profile at all.
		std::error_code error;
		fs::remove_all(folder.root + "/data", error);
		const char* dir = std::getenv("QB_SHOTS_DIR");
		if (dir && *dir)
		{
			publicShots = dir;
			fs::create_directories(publicShots, error);
		}
	}

	// A screenshot in the test's folder (kept when it fails) and in QB_SHOTS_DIR when given.
	void shoot(Window window, const std::string& name)
	{
		screenshot(window, name);
		if (!publicShots.empty())
		{
			std::error_code error;
			fs::copy_file(shots + "/" + name + ".png", publicShots + "/" + name + ".png",
				fs::copy_options::overwrite_existing, error);
		}
	}

	static SLevelLine parseLevel(const std::string& line)
	{
		SLevelLine parsed;
		char buildings[4096] = "";
		double income = 0;
		int guests = 0;
		if (std::sscanf(line.c_str(),
				"level: money=%lf materials=%lf workers=%d income=%lf guests=%d paused=%d elapsed=%lf delivery=%d "
				"buildings=%4095s",
				&parsed.money, &parsed.materials, &parsed.workers, &income, &guests, &parsed.paused, &parsed.elapsed,
				&parsed.delivery, buildings) < 8)
			return parsed;
		parsed.found = true;
		std::string list = buildings;
		for (size_t from = 0; from < list.size();)
		{
			const size_t end = std::min(list.find(',', from), list.size());
			const std::string entry = list.substr(from, end - from);
			SBuildingLine b;
			const size_t colon = entry.find(':');
			b.name = entry.substr(0, colon);
			if (colon != std::string::npos &&
				std::sscanf(entry.c_str() + colon + 1, "%d:%d:%d:%d:%d:%d:%lf", &b.level, &b.type, &b.owned, &b.alert,
					&b.work, &b.forSale, &b.price) == 7)
				parsed.buildings.push_back(b);
			from = end + 1;
		}
		return parsed;
	}

	// F8 and the line it printed; found false when none came, or no level runs.
	SLevelLine askLevel()
	{
		const auto lines = [&]
		{
			std::ifstream in(output, std::ios::binary);
			const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
			std::vector<std::string> found;
			for (size_t from = 0, end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
				if (text.compare(from, 7, "level: ") == 0)
					found.push_back(text.substr(from, end - from));
			return found;
		};
		const size_t before = lines().size();
		SLevelLine answer;
		retryUntil([&] { pressKey(XK_F8); },
			[&]
			{
				const std::vector<std::string> now = lines();
				if (now.size() <= before)
					return false;
				answer = parseLevel(now.back());
				return true;
			});
		return answer;
	}

	// A building of the level's map clicked where the scene file puts it.
	void pressBuilding(Window window, const std::string& name)
	{
		const SFileNode* node = nodeNamed(levelNodes, name);
		if (!node)
		{
			ADD_FAILURE() << name << " is not in the level's scene file";
			return;
		}
		click(window, static_cast<int>(node->centreX()), static_cast<int>(node->centreY()) + 8);
		settleFor(400);
	}

	// A tutorial's message box at a hint's position: the dark board at both its ends; its OK.
	bool tutorialBoxShown(Window window, int hintX, int hintY)
	{
		return isBoardBrown(designPixel(window, hintX - 40, hintY + 60)) &&
			isBoardBrown(designPixel(window, hintX + 370, hintY + 60));
	}
	void pressTutorialOk(Window window, int hintX, int hintY) { click(window, hintX + 250, hintY + 97); }

	// The tutorial's windows a scene may show, at their hints' positions: each confirmed with its OK.
	bool confirmTutorialBoxes(Window window, std::initializer_list<std::pair<int, int>> hints)
	{
		for (const auto& hint : hints)
			if (tutorialBoxShown(window, hint.first, hint.second))
			{
				pressTutorialOk(window, hint.first, hint.second);
				settleFor(300);
				return true;
			}
		return false;
	}
	// An achievement's pop-up by its OK, which no other panel has there.
	bool achievementOkShown(Window window) { return isButtonTeal(designPixel(window, 445, 463)); }
	// Level 1's tutorial windows and tips, and an achievement's pop-up.
	bool confirmLevelPopUps(Window window)
	{
		if (achievementOkShown(window))
		{
			click(window, 512, 466);
			settleFor(300);
			return true;
		}
		return confirmTutorialBoxes(window, {{312, 220}, {560, 330}});
	}

	static const SBuildingLine* find(const SLevelLine& level, const std::string& name)
	{
		for (const SBuildingLine& b : level.buildings)
			if (b.name == name)
				return &b;
		return nullptr;
	}

	// Level 1 won: the profile holds it unlocked.
	bool won() { return profileText().find("Name=\"MaxUnlockedLevelIndex\" Value=\"0\"") != std::string::npos; }

	// A building selected and one of its page's buttons pressed, until F8 tells the change asked
	// for; false when it never came (a button disabled for want of means, say).
	bool actOn(Window window, const std::string& name, int buttonX, int buttonY,
		const std::function<bool(const SBuildingLine&)>& done)
	{
		const auto met = [&]
		{
			const SBuildingLine* b = find(askLevel(), name);
			return b && done(*b);
		};
		const auto end = std::chrono::steady_clock::now() +
			std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(8) * machineSlowness());
		while (std::chrono::steady_clock::now() < end)
		{
			confirmLevelPopUps(window);
			pressBuilding(window, name);
			click(window, buttonX, buttonY);
			settleFor(300);
			if (met())
				return true;
		}
		return false;
	}

	// One of the player's moves, chosen from what F8 tells as a player reads the screen: a broken
	// hotel repaired, a dirty building cleaned, materials bought before they run out, a first-level
	// inn upgraded, an empty place built on, the building for sale bought. The upgrade comes before
	// the purchase: a player who buys first may win before affording one. False when nothing was
	// to be done.
	bool playOneMove(Window window, const SLevelLine& level)
	{
		for (const SBuildingLine& b : level.buildings)
			if (b.owned && b.work == 0 && b.alert == 1)
			{
				repairs += actOn(window, b.name, REPAIR_X, REPAIR_Y,
					[](const SBuildingLine& now) { return now.alert != 1 || now.work != 0; });
				return true;
			}
		for (const SBuildingLine& b : level.buildings)
			if (b.owned && b.work == 0 && b.alert == 2)
			{
				cleanings += actOn(window, b.name, b.type == 0 ? REPAIR_X : CLEAN_X, b.type == 0 ? REPAIR_Y : CLEAN_Y,
					[](const SBuildingLine& now) { return now.alert != 2 || now.work != 0; });
				return true;
			}
		if (level.materials < 30 && level.money >= 2000 && !level.delivery)
		{
			confirmLevelPopUps(window);
			click(window, MATERIALS_TAB_X, MATERIALS_TAB_Y);
			settleFor(300);
			click(window, FIRST_OFFER_X, FIRST_OFFER_Y);
			settleFor(300);
			++materialOrders;
			return true;
		}
		for (const SBuildingLine& b : level.buildings)
			if (b.owned && b.type == 0 && b.level == 1 && b.work == 0 && b.alert == 0 && level.money >= UPGRADE_COST &&
				level.workers > 0)
			{
				upgrades += actOn(window, b.name, UPGRADE_X, UPGRADE_Y,
					[](const SBuildingLine& now) { return now.work != 0 || now.level > 1; });
				return true;
			}
		for (const SBuildingLine& b : level.buildings)
			if (b.owned && b.level == 0 && b.work == 0 && level.money >= INN_COST && level.workers > 0)
			{
				// A busy machine may start the work well after the clicks: the build is waited for, and
				// the clicks made again only when it never came (a click lost under a pop-up). A win, or
				// means gone, ends the wait.
				bool built = false;
				retryUntil(
					[&]
					{
						confirmLevelPopUps(window);
						pressBuilding(window, b.name);
						click(window, HOTELS_BUTTON_X, HOTELS_BUTTON_Y);
						settleFor(300);
						click(window, FIRST_LIST_ITEM_X, FIRST_LIST_ITEM_Y);
					},
					[&]
					{
						const SLevelLine now = askLevel();
						const SBuildingLine* place = find(now, b.name);
						built = place && (place->work != 0 || place->level > 0);
						return built || won() || now.money < INN_COST || now.workers <= 0;
					});
				builds += built;
				return true;
			}
		for (const SBuildingLine& b : level.buildings)
			if (!b.owned && b.forSale && level.money >= b.price)
			{
				purchases +=
					actOn(window, b.name, BUY_X, BUY_Y, [](const SBuildingLine& now) { return now.owned == 1; });
				return true;
			}
		return false;
	}

	// A done location's star over the location's pad, silver, or gold for an expert's score (which a
	// player who moves faster against the level's clock may reach): a fifth of a small square at the
	// top of the location's rectangle in the scene file (road and grass there have none of it).
	bool locationShowsDone(Window window, const SFileNode& location)
	{
		const std::vector<unsigned long> pixels =
			designArea(window, static_cast<int>(location.centreX()) - 8, static_cast<int>(location.y) + 2, 16, 16);
		const long star = std::count_if(pixels.begin(), pixels.end(),
			[](unsigned long p)
			{
				const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
				const bool silver = r > 215 && g > 215 && b > 215 && std::max({r, g, b}) - std::min({r, g, b}) < 20;
				return silver || isStarGold({r, g, b});
			});
		return !pixels.empty() && star * 5 > static_cast<long>(pixels.size());
	}

	// Confirms a scene's tutorial windows until none has shown for a while.
	void confirmEveryTutorialBox(Window window, std::initializer_list<std::pair<int, int>> hints)
	{
		auto quietSince = std::chrono::steady_clock::now();
		const auto end = quietSince + DEADLINE;
		const auto quiet =
			std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::milliseconds(2000) * machineSlowness());
		while (std::chrono::steady_clock::now() - quietSince < quiet && std::chrono::steady_clock::now() < end)
		{
			if (confirmTutorialBoxes(window, hints))
				quietSince = std::chrono::steady_clock::now();
			poll(nullptr, 0, 50);
		}
	}

	std::string publicShots;
	std::vector<SFileNode> levelNodes;
	int repairs = 0, cleanings = 0, purchases = 0, builds = 0, upgrades = 0, materialOrders = 0;
};
} // namespace

TEST_F(FirstChapterProgram, AFreshPlayerNamesThemselfWinsTheFirstLevelWithTheButtonsAndIsKept)
{
	levelNodes = sceneFileNodes(stage + "/assets/levels/level1/Level.oscn");
	ASSERT_NE(nullptr, nodeNamed(levelNodes, "Place2"));
	ASSERT_TRUE(mapKeys({XK_ediaeresis, XK_Lstroke})) << "no free keycodes";
	fasterThanRealTime = true;
	pid_t game = start({"ALSOFT_DRIVERS=null", GAME_SPEED, "QB_E2E_LOG=1"}, output);
	ASSERT_GT(game, 0);
	Window window = 0;
	playThrough(window);
	if (HasFatalFailure())
		return;

	// The name entry at the first start: "Zoë Łukasz" typed, Enter.
	ASSERT_TRUE(waitUntil([&] { return nameEntryStands(window); })) << "the name entry in place";
	ASSERT_TRUE(typeFirstLetter(window, XK_z, true)) << "typing reaches the field";
	for (const KeySym letter : {XK_o, XK_ediaeresis, XK_space})
		typeKey(letter);
	typeKey(XK_Lstroke, true);
	for (const KeySym letter : {XK_u, XK_k, XK_a, XK_s, XK_z})
		typeKey(letter);
	shoot(window, "name-entry");
	typeKey(XK_Return);
	ASSERT_TRUE(waitUntil([&] { return profileNames().size() == 1; })) << "the player saved";
	EXPECT_EQ(std::vector<std::u16string>{u"Zo\u00EB \u0141ukasz"}, profileNames());
	ASSERT_TRUE(waitUntil([&] { return isPanelCream(designPixel(window, LIST_PANEL_X, LIST_PANEL_Y)); }))
		<< "back to the list";
	ASSERT_TRUE(retryUntil([&] { click(window, LIST_PLAY_X, LIST_PLAY_Y); },
		[&] { return profileText().find("Active=") != std::string::npos; }, std::chrono::milliseconds(3000)))
		<< "the player chosen";

	// The main menu, standing still.
	ASSERT_TRUE(waitUntil(
		[&]
		{
			const SRgb a = designPixel(window, MENU_PANEL_X, MENU_PANEL_Y);
			poll(nullptr, 0, 150);
			return isPanelCream(a) && isPanelCream(designPixel(window, MENU_PANEL_X, MENU_PANEL_Y)) &&
				!isPanelCream(designPixel(window, LIST_PANEL_X, LIST_PANEL_Y));
		}))
		<< "the menu";
	shoot(window, "main-menu");

	// Play: the loading scene (its bar, on a game this fast, may fill between two looks), then the
	// objectives.
	ASSERT_TRUE(retryUntil([&] { click(window, 820, 194); }, [&] { return loadingOrLater(window); },
		std::chrono::milliseconds(3000)))
		<< "no loading scene";
	ASSERT_TRUE(waitUntil([&] { return panelShown(window); })) << "no objectives panel";
	shoot(window, "objectives");
	ASSERT_TRUE(retryUntil([&] { click(window, 512, 591); }, [&] { return !panelShown(window); },
		std::chrono::milliseconds(3000)))
		<< "the objectives panel stays";

	// The tutorial greets the player and pauses the level until its OK.
	// The greeting stands where the next hints' boxes do: its OK sets the level running.
	const int welcomeX = 560, welcomeY = 330;
	ASSERT_TRUE(waitUntil([&] { return tutorialBoxShown(window, welcomeX, welcomeY); })) << "no tutorial";
	shoot(window, "tutorial");
	ASSERT_TRUE(askLevel().paused) << "the level runs under the tutorial's greeting";
	ASSERT_TRUE(retryUntil([&] { pressTutorialOk(window, welcomeX, welcomeY); }, [&] { return !askLevel().paused; },
		std::chrono::milliseconds(3000)))
		<< "the greeting stays and the level stays paused";

	// As the tutorial's arrows lead: the empty place, the hotels, the inn (its cost in the tooltip).
	const SFileNode* place = nodeNamed(levelNodes, "Place5");
	ASSERT_NE(nullptr, place);
	const int placeX = static_cast<int>(place->centreX()), placeY = static_cast<int>(place->centreY()) + 8;
	ASSERT_TRUE(retryUntil([&] { click(window, placeX, placeY); },
		[&] { return isButtonTeal(designPixel(window, 872, 697)); }, std::chrono::milliseconds(3000)))
		<< "no page for the empty place";
	ASSERT_TRUE(retryUntil([&] { click(window, HOTELS_BUTTON_X, HOTELS_BUTTON_Y); },
		[&] { return isButtonTeal(designPixel(window, 930, 632)); }, std::chrono::milliseconds(3000)))
		<< "no hotels' build list";
	ASSERT_TRUE(retryUntil(
		[&]
		{
			moveTo(window, FIRST_LIST_ITEM_X - 10, FIRST_LIST_ITEM_Y - 10);
			moveTo(window, FIRST_LIST_ITEM_X, FIRST_LIST_ITEM_Y);
		},
		[&] { return isTooltipWalnut(designPixel(window, 190, 560)); }))
		<< "no cost tooltip";
	shoot(window, "level-tooltip");
	const auto innOnPlace = [&]
	{
		for (const SBuildingLine& b : askLevel().buildings)
			if (b.name == "Place5")
				return b.level == 1 && b.work == 0;
		return false;
	};
	ASSERT_FALSE(innOnPlace());
	ASSERT_TRUE(retryUntil([&] { click(window, FIRST_LIST_ITEM_X, FIRST_LIST_ITEM_Y); },
		[&] { return !isButtonTeal(designPixel(window, 930, 632)); }, std::chrono::milliseconds(3000)))
		<< "the construction does not start";
	// Built; its first inn wins the player an achievement, whose pop-up is closed with its OK.
	ASSERT_TRUE(waitUntil(
		[&]
		{
			if (achievementShown(window))
				click(window, 512, 466);
			return innOnPlace();
		}))
		<< "the inn is not built";
	shoot(window, "level-in-play");

	// Escape opens the in-game menu over the paused level; Resume goes back to it.
	ASSERT_TRUE(waitUntil([&] { return !confirmLevelPopUps(window); }));
	ASSERT_TRUE(
		retryUntil([&] { pressKey(XK_Escape); }, [&] { return panelShown(window); }, std::chrono::milliseconds(3000)))
		<< "no in-game menu";
	shoot(window, "in-game-menu");
	ASSERT_TRUE(retryUntil([&] { click(window, 512, 227); }, [&] { return !panelShown(window); },
		std::chrono::milliseconds(3000)))
		<< "the in-game menu stays";

	// The level played to its end with the buttons, a move at a time as F8 tells the state; the
	// results panel comes when the goals are met and nothing is broken or dirty.
	// Bounded by the level's own clock, not the wall's, which a busy machine outruns: half an hour
	// of the level's time, or a level whose clock stands for the deadline.
	const double levelTimeLimit = 30 * 60 * 1000;
	double firstElapsed = -1, lastElapsed = 0;
	std::chrono::steady_clock::time_point firstSeen, lastMoved = std::chrono::steady_clock::now();
	SLevelLine level;
	bool brokenShot = false;
	while (!won())
	{
		if (confirmLevelPopUps(window))
			continue;
		level = askLevel();
		if (!level.found)
			break;
		if (!level.paused)
		{
			if (firstElapsed < 0)
			{
				firstElapsed = level.elapsed;
				firstSeen = std::chrono::steady_clock::now();
			}
			if (level.elapsed != lastElapsed)
				lastMoved = std::chrono::steady_clock::now();
			lastElapsed = level.elapsed;
		}
		if ((firstElapsed >= 0 && lastElapsed - firstElapsed > levelTimeLimit) ||
			std::chrono::steady_clock::now() - lastMoved > DEADLINE)
			break;
		const SBuildingLine* broken = nullptr;
		for (const SBuildingLine& b : level.buildings)
			if (b.owned && b.alert == 1 && !broken)
				broken = &b;
		if (broken && !brokenShot)
		{
			brokenShot = true;
			pressBuilding(window, broken->name);
			shoot(window, "level-broken");
		}
		if (!playOneMove(window, level))
			settleFor(300);
	}
	const double realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - firstSeen).count();
	std::printf("played: %d builds, %d upgrades, %d purchases, %d repairs, %d cleanings, %d material orders; "
				"%.0f game seconds in %.1f real seconds (%.1f times real time)\n",
		builds, upgrades, purchases, repairs, cleanings, materialOrders, (lastElapsed - firstElapsed) / 1000.0,
		realSeconds, realSeconds > 0 ? (lastElapsed - firstElapsed) / 1000.0 / realSeconds : 0.0);
	ASSERT_TRUE(won()) << "level 1 not won; money " << level.money << ", materials " << level.materials;
	EXPECT_GE(builds, 1);
	EXPECT_GE(upgrades, 1);
	// Level 1 breaks an inn every minute or so and dirties a building as often.
	EXPECT_GE(repairs, 1) << "no broken building repaired";
	EXPECT_GE(cleanings, 1) << "no dirty building cleaned";

	// The results panel; its OK leads to the first comic, paged through with clicks, then the map.
	ASSERT_TRUE(waitUntil(
		[&]
		{
			confirmLevelPopUps(window);
			return panelShown(window) && !achievementOkShown(window);
		}))
		<< "no results panel";
	// The total counts up from nothing; the picture is taken once it stands.
	EXPECT_TRUE(waitUntil(
		[&]
		{
			const std::vector<unsigned long> total = designArea(window, 330, 320, 260, 36);
			settleFor(700);
			return designArea(window, 330, 320, 260, 36) == total;
		}))
		<< "the total never stands";
	shoot(window, "results");
	ASSERT_TRUE(retryUntil([&] { click(window, 512, 571); },
		[&] { return isIntroNavy(designPixel(window, 40, 40)) && !isIntroNavy(designPixel(window, 512, 100)); },
		std::chrono::milliseconds(3000)))
		<< "no comic";
	settleFor(500);
	shoot(window, "comic");
	const std::vector<SFileNode> map = sceneFileNodes(stage + "/assets/scenes/MapScene.oscn");
	const SFileNode* first = nodeNamed(map, "Location1");
	const SFileNode* third = nodeNamed(map, "Location3");
	ASSERT_TRUE(first && third);
	const std::vector<SFileNode> comic = sceneFileNodes(stage + "/assets/scenes/comics/Comics1.oscn");
	const SFileNode* back = nodeNamed(comic, "BackButton");
	ASSERT_TRUE(back && back->width > 0);
	const int backX = static_cast<int>(back->centreX()), backY = static_cast<int>(back->centreY());
	// Each click on the picture ends a speech box or a page; after the last page the Back button.
	int pages = 0;
	ASSERT_TRUE(retryUntil([&] { ++pages, click(window, 512, 300); },
		[&] { return isButtonTeal(designPixel(window, backX, backY)); }, std::chrono::milliseconds(700)))
		<< "the comic shows no Back button";
	shoot(window, "comic-end");
	ASSERT_TRUE(retryUntil([&] { click(window, backX, backY); },
		[&] { return isMapGrass(designPixel(window, 20, 300)); }, std::chrono::milliseconds(3000)))
		<< "Back does not lead to the map";
	EXPECT_GT(pages, 2) << "a comic of one click";

	// The map: its tutorial's windows confirmed; the first location done, the third not yet.
	confirmEveryTutorialBox(window, {{312, 240}, {520, 440}});
	// A tutorial window that a busy machine showed only after the quiet while is confirmed too.
	const auto mapShowsLevel1Done = [&]
	{
		confirmTutorialBoxes(window, {{312, 240}, {520, 440}});
		return locationShowsDone(window, *first);
	};
	EXPECT_TRUE(waitUntil(mapShowsLevel1Done)) << "the map does not show level 1 done";
	EXPECT_FALSE(locationShowsDone(window, *third));
	shoot(window, "map");

	// The shop shows the points the level earned; none of its upgrades is within them yet.
	ASSERT_TRUE(retryUntil([&] { click(window, 512, 722); }, [&] { return isAwningRed(designPixel(window, 32, 20)); },
		std::chrono::milliseconds(3000)))
		<< "no shop";
	// The upgrades that come free count as bought: the achievements they reach pop up first.
	auto quietSince = std::chrono::steady_clock::now();
	const auto quiet =
		std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::milliseconds(2000) * machineSlowness());
	while (std::chrono::steady_clock::now() - quietSince < quiet)
	{
		if (achievementOkShown(window))
		{
			click(window, 512, 463);
			quietSince = std::chrono::steady_clock::now();
		}
		if (confirmTutorialBoxes(window, {{312, 300}}))
			quietSince = std::chrono::steady_clock::now();
		poll(nullptr, 0, 50);
	}
	shoot(window, "shop");
	const std::vector<unsigned long> points = designArea(window, 436, 700, 220, 36);
	ASSERT_FALSE(points.empty());
	EXPECT_GT(std::count_if(points.begin(), points.end(), [&](unsigned long p) { return p != points[0]; }), 20)
		<< "no points shown";
	ASSERT_TRUE(retryUntil([&] { click(window, 120, 722); }, [&] { return isMapGrass(designPixel(window, 20, 300)); },
		std::chrono::milliseconds(3000)))
		<< "not back on the map";

	// Back to the menu, its Quit, and Yes: the game ends with 0.
	ASSERT_TRUE(retryUntil([&] { click(window, 120, 722); },
		[&] { return isPanelCream(designPixel(window, MENU_PANEL_X, MENU_PANEL_Y)); }, std::chrono::milliseconds(3000)))
		<< "not back on the menu";
	ASSERT_TRUE(retryUntil([&] { click(window, 820, 546); },
		[&] { return isButtonTeal(designPixel(window, 352, 440)) && isButtonTeal(designPixel(window, 552, 440)); },
		std::chrono::milliseconds(3000)))
		<< "no quit confirmation";
	shoot(window, "quit-confirmation");
	// Yes on the quit question ends the game with 0.
	int status = 0;
	const auto yesEndsTheGame = [&](const char* where)
	{
		ASSERT_TRUE(retryUntil([&] { click(window, 412, 440); },
			[&] { return waitpid(game, &status, WNOHANG) == game; }, std::chrono::milliseconds(5000)))
			<< "the game did not end on Yes" << where;
		started.erase(std::remove(started.begin(), started.end(), game), started.end());
		ASSERT_TRUE(WIFEXITED(status));
		EXPECT_EQ(0, WEXITSTATUS(status));
	};
	yesEndsTheGame("");
	if (HasFatalFailure())
		return;

	// Another start with the same folders: the player is kept and greeted by the menu without the
	// name entry, and the map shows level 1 done.
	const auto startAgainToTheMap = [&](const char* nameEntry, const char* when, const std::function<void()>& onTheMenu)
	{
		EXPECT_EQ(std::vector<std::u16string>{u"Zo\u00EB \u0141ukasz"}, profileNames());
		game = start({"ALSOFT_DRIVERS=null", GAME_SPEED}, output);
		ASSERT_GT(game, 0);
		playThrough(window);
		if (HasFatalFailure())
			return;
		ASSERT_TRUE(waitUntil([&] { return isPanelCream(designPixel(window, 676, 590)); })) << "the menu's board";
		onTheMenu();
		EXPECT_FALSE(nameEntryStands(window)) << nameEntry;
		ASSERT_TRUE(retryUntil([&] { click(window, 820, 194); },
			[&] { return isMapGrass(designPixel(window, 20, 300)); }, std::chrono::milliseconds(3000)))
			<< "no map " << when;
		EXPECT_TRUE(waitUntil(mapShowsLevel1Done)) << "level 1 not done " << when;
	};

	// The second start also finds the player chosen.
	startAgainToTheMap("asked for a name again", "after the restart",
		[&]
		{
			shoot(window, "main-menu-again");
			EXPECT_NE(std::string::npos, profileText().find("Active=")) << profileText();
		});
	if (HasFatalFailure())
		return;

	// Level 2 from the map's Play, left through the in-game menu's Exit and the quit question's Yes:
	// the game ends with 0 from the middle of a level, and a third start still finds level 1 done.
	// Play is pressed again only while the map still shows, and the loading scene, which a fast
	// load shows briefly, may have passed by the time a busy machine lets the test look: the
	// level's objectives panel after it counts too.
	ASSERT_TRUE(retryUntil(
		[&]
		{
			if (isMapGrass(designPixel(window, 20, 300)))
				click(window, 904, 722);
		},
		[&] { return loadingOrLater(window); }, std::chrono::milliseconds(3000)))
		<< "no loading scene for level 2";
	ASSERT_TRUE(waitUntil([&] { return panelShown(window); })) << "no objectives panel for level 2";
	ASSERT_TRUE(retryUntil([&] { click(window, 512, 591); }, [&] { return !panelShown(window); },
		std::chrono::milliseconds(3000)))
		<< "level 2's objectives panel stays";
	ASSERT_TRUE(
		retryUntil([&] { pressKey(XK_Escape); }, [&] { return panelShown(window); }, std::chrono::milliseconds(3000)))
		<< "no in-game menu in level 2";
	// Its Options open over it whole: where the menu has its own Options button, the options' board.
	ASSERT_TRUE(retryUntil([&] { click(window, 512, 359); },
		[&] { return isPanelCream(designPixel(window, 512, 359)); }, std::chrono::milliseconds(3000)))
		<< "the in-game menu's Options do not open, or open under the menu";
	shoot(window, "in-game-options");
	ASSERT_TRUE(retryUntil([&] { pressKey(XK_Escape); }, [&] { return isButtonTeal(designPixel(window, 512, 359)); },
		std::chrono::milliseconds(3000)))
		<< "Escape does not lead from the options back to the in-game menu";
	// The question stands over the menu that asked it: its No button covers the menu's board.
	ASSERT_TRUE(retryUntil([&] { click(window, 512, 557); },
		[&]
		{
			return isButtonTeal(designPixel(window, 352, 440)) && isButtonTeal(designPixel(window, 552, 440)) &&
				isButtonTeal(designPixel(window, 620, 440));
		},
		std::chrono::milliseconds(3000)))
		<< "the in-game menu's Exit asks nothing, or asks under the menu";
	shoot(window, "in-game-quit");
	yesEndsTheGame(" in the level");
	if (HasFatalFailure())
		return;

	startAgainToTheMap("asked for a name after the quit from the level", "after the third start", [] {});
	if (HasFatalFailure())
		return;
	closeWindow(window);
	status = waitForExit(game);
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(0, WEXITSTATUS(status));
}
