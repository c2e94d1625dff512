// A player's first start on the test build, from a fresh profile, with real X input only: a name
// with letters beyond ASCII, the menu, the loading scene and the objectives, the tutorial's first
// inn built through the screen's buttons, the in-game menu's Quit, and a second start that finds
// the player kept. F8 asks the test build what the level holds (each building's kind and work),
// which a player reads off the screen; every action is a click or a key.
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
	double money = 0, materials = 0;
	int workers = 0, paused = 0, delivery = 0;
	std::vector<SBuildingLine> buildings;
};

// Design points of the gameplay screen's panel (scenes/GamePlayScene.oscn).
const int HOTELS_BUTTON_X = 672, HOTELS_BUTTON_Y = 688;
const int FIRST_LIST_ITEM_X = 70, FIRST_LIST_ITEM_Y = 700;

// The board of the tutorial's windows.
bool isBoardBrown(SRgb c)
{
	return c.r > 90 && c.r < 125 && c.g > 55 && c.g < 82 && c.b > 22 && c.b < 50;
}
// The loading scene's bar, the gold of a done location's star.
bool isLoadingBar(SRgb c)
{
	return c.r > 200 && c.g > 150 && c.b < 120;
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
		double income = 0, elapsed = 0;
		int guests = 0;
		if (std::sscanf(line.c_str(),
				"level: money=%lf materials=%lf workers=%d income=%lf guests=%d paused=%d elapsed=%lf delivery=%d "
				"buildings=%4095s",
				&parsed.money, &parsed.materials, &parsed.workers, &income, &guests, &parsed.paused, &elapsed,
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
		poll(nullptr, 0, 400);
	}

	// A tutorial's message box at a hint's position: the dark board at both its ends; its OK.
	bool tutorialBoxShown(Window window, int hintX, int hintY)
	{
		return isBoardBrown(designPixel(window, hintX - 40, hintY + 60)) &&
			isBoardBrown(designPixel(window, hintX + 370, hintY + 60));
	}
	void pressTutorialOk(Window window, int hintX, int hintY) { click(window, hintX + 335, hintY + 97); }

	std::string publicShots;
	std::vector<SFileNode> levelNodes;
};
} // namespace

TEST_F(FirstChapterProgram, AFreshPlayerNamesThemselfBuildsTheTutorialsInnQuitsFromTheLevelAndIsKept)
{
	levelNodes = sceneFileNodes(stage + "/assets/levels/level1/Level.oscn");
	ASSERT_NE(nullptr, nodeNamed(levelNodes, "Place2"));
	ASSERT_TRUE(mapKeys({XK_ediaeresis, XK_Lstroke})) << "no free keycodes";
	pid_t game = start({"ALSOFT_DRIVERS=null"}, output);
	ASSERT_GT(game, 0);
	Window window = 0;
	playThrough(window);
	if (HasFatalFailure())
		return;

	// The name entry at the first start: "Zoë Łukasz" typed, Enter.
	ASSERT_TRUE(waitUntil([&] { return nameEntryStands(window); })) << "the name entry in place";
	ASSERT_TRUE(retryUntil([&] { typeKey(XK_z, true); }, [&] { return isNameOkEnabled(window); },
		std::chrono::milliseconds(5000)))
		<< "typing reaches the field";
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

	// Play: the loading scene and its bar filling, then the objectives.
	bool barSeen = false;
	ASSERT_TRUE(retryUntil([&] { click(window, 820, 194); },
		[&]
		{
			barSeen = barSeen || isLoadingBar(designPixel(window, 214, 535));
			return isIntroNavy(designPixel(window, 40, 40));
		},
		std::chrono::milliseconds(3000)))
		<< "no loading scene";
	ASSERT_TRUE(waitUntil(
		[&]
		{
			barSeen = barSeen || isLoadingBar(designPixel(window, 214, 535));
			return panelShown(window);
		}))
		<< "no objectives panel";
	EXPECT_TRUE(barSeen) << "the loading bar never showed";
	shoot(window, "objectives");
	ASSERT_TRUE(retryUntil([&] { click(window, 512, 591); }, [&] { return !panelShown(window); },
		std::chrono::milliseconds(3000)))
		<< "the objectives panel stays";

	// The tutorial greets the player and pauses the level until its OK.
	const int welcomeX = 312, welcomeY = 220;
	ASSERT_TRUE(waitUntil([&] { return tutorialBoxShown(window, welcomeX, welcomeY); })) << "no tutorial";
	shoot(window, "tutorial");
	ASSERT_TRUE(askLevel().paused) << "the level runs under the tutorial's greeting";
	ASSERT_TRUE(retryUntil([&] { pressTutorialOk(window, welcomeX, welcomeY); },
		[&] { return !tutorialBoxShown(window, welcomeX, welcomeY); }, std::chrono::milliseconds(3000)))
		<< "the greeting stays";
	ASSERT_TRUE(waitUntil([&] { return !askLevel().paused; })) << "the level stays paused";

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

	// Escape, the in-game menu's Quit, and Yes: the game ends with 0.
	ASSERT_TRUE(waitUntil(
		[&]
		{
			if (achievementShown(window))
				click(window, 512, 466);
			return !achievementShown(window);
		}));
	ASSERT_TRUE(
		retryUntil([&] { pressKey(XK_Escape); }, [&] { return panelShown(window); }, std::chrono::milliseconds(3000)))
		<< "no in-game menu";
	shoot(window, "in-game-menu");
	ASSERT_TRUE(retryUntil([&] { click(window, 512, 560); },
		[&] { return isButtonTeal(designPixel(window, 352, 440)) && isButtonTeal(designPixel(window, 552, 440)); },
		std::chrono::milliseconds(3000)))
		<< "no quit confirmation";
	shoot(window, "quit-confirmation");
	int status = 0;
	ASSERT_TRUE(retryUntil([&] { click(window, 412, 440); }, [&] { return waitpid(game, &status, WNOHANG) == game; },
		std::chrono::milliseconds(5000)))
		<< "the game did not end on Yes";
	started.erase(std::remove(started.begin(), started.end(), game), started.end());
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(0, WEXITSTATUS(status));

	// A second start with the same folders: the player is kept, chosen, and greeted by the menu
	// without the name entry.
	EXPECT_EQ(std::vector<std::u16string>{u"Zo\u00EB \u0141ukasz"}, profileNames());
	game = start({"ALSOFT_DRIVERS=null"}, output);
	ASSERT_GT(game, 0);
	playThrough(window);
	if (HasFatalFailure())
		return;
	ASSERT_TRUE(waitUntil([&] { return isPanelCream(designPixel(window, 676, 590)); })) << "the menu's board";
	EXPECT_FALSE(isFieldWhite(designPixel(window, NAME_FIELD_X, NAME_FIELD_Y))) << "asked for a name again";
	EXPECT_NE(std::string::npos, profileText().find("Active=")) << profileText();
	closeWindow(window);
	status = waitForExit(game);
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(0, WEXITSTATUS(status));
}
