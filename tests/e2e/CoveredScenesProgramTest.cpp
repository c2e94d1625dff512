// What stands under a pop-up and what follows a comic's last page, on the test build with real X
// input: the shop stays drawn under the achievement that its upgrades reach on a visit, and a click
// at the end of the comic that follows level 1 shows its finished pages side by side and leads to
// the map, as the comic's "Click to go on" says.

#include "e2e/GameProgramFixture.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace
{
class CoveredScenesProgram : public MiniGameProgram
{
protected:
	// A player back from level 1 who has seen the map's and the shop's tutorials and has bought the
	// water park: with the free cafe and mall, the shop's next visit earns "Good times".
	void writeReturningPlayer()
	{
		std::ofstream(profilePath())
			<< "<?xml version=\"1.0\"?>\n<Profiles>\n\t<CommonProfile>\n\t\t<Properties />\n"
			   "\t</CommonProfile>\n\t<Profile Name=\"Ann\" Active=\"true\">\n\t\t<Parameters>\n"
			   "\t\t\t<int Name=\"MaxUnlockedLevelIndex\" Value=\"0\" />\n"
			   "\t\t\t<int Name=\"LevelIndex\" Value=\"1\" />\n"
			   "\t\t\t<string Name=\"Scores\" Value=\"90000\" />\n"
			   "\t\t\t<string Name=\"BoughtUpgrades\" Value=\"AquaPark\" />\n"
			   "\t\t\t<string Name=\"Times\" Value=\"200000\" />\n"
			   "\t\t\t<bool Name=\"ShowTutorialOn\" Value=\"false\" />\n"
			   "\t\t\t<bool Name=\"ShowTutorialMap1\" Value=\"false\" />\n"
			   "\t\t\t<bool Name=\"ShowTutorialMap2\" Value=\"false\" />\n"
			   "\t\t\t<bool Name=\"ShowTutorialShop1\" Value=\"false\" />\n"
			   "\t\t\t<bool Name=\"ShowTutorialShop2\" Value=\"false\" />\n"
			   "\t\t</Parameters>\n\t</Profile>\n</Profiles>\n";
	}
	// An achievement's pop-up by its OK, which no other scene has there.
	bool achievementOkShown(Window window) { return isButtonTeal(designPixel(window, 445, 463)); }
};
} // namespace

TEST_F(CoveredScenesProgram, TheShopStaysDrawnUnderTheAchievementItsUpgradesReach)
{
	writeReturningPlayer();
	pid_t game = start({"ALSOFT_DRIVERS=null"}, output);
	ASSERT_GT(game, 0);
	Window window = 0;
	playThrough(window);
	if (HasFatalFailure())
		return;
	ASSERT_TRUE(waitUntil([&] { return isPanelCream(designPixel(window, 676, 590)); })) << "the menu's board";
	ASSERT_TRUE(retryUntil([&] { click(window, 820, 194); }, [&] { return isMapGrass(designPixel(window, 20, 300)); },
		std::chrono::milliseconds(3000)))
		<< "no map";
	ASSERT_TRUE(retryUntil([&] { click(window, 512, 722); }, [&] { return !isMapGrass(designPixel(window, 20, 300)); },
		std::chrono::milliseconds(3000)))
		<< "no shop";
	ASSERT_TRUE(waitUntil([&] { return achievementOkShown(window); })) << "no achievement over the shop";
	// Longer than any transition: what stands now stands until the OK.
	settleFor(1000);
	screenshot(window, "shop-achievement");
	ASSERT_TRUE(achievementOkShown(window));
	EXPECT_TRUE(isAwningRed(designPixel(window, 32, 20))) << "the shop is not drawn under the pop-up";
	EXPECT_TRUE(isAwningRed(designPixel(window, 160, 20))) << "the shop is not drawn under the pop-up";
	ASSERT_TRUE(retryUntil([&] { click(window, 512, 463); }, [&] { return !achievementOkShown(window); },
		std::chrono::milliseconds(3000)))
		<< "the pop-up stays";
	EXPECT_TRUE(waitUntil([&] { return isAwningRed(designPixel(window, 32, 20)); })) << "no shop after the pop-up";
	screenshot(window, "shop-after");
}

TEST_F(CoveredScenesProgram, AClickAfterTheLastPageOfTheFirstComicLeadsToTheMap)
{
	pid_t game = start({"ALSOFT_DRIVERS=null"}, output);
	ASSERT_GT(game, 0);
	Window window = 0;
	playFirstLevel(window);
	if (HasFatalFailure())
		return;
	// F12 ends the level; its achievements, then the results panel, whose OK opens the comic.
	ASSERT_TRUE(waitUntil(
		[&]
		{
			pressKey(XK_F12);
			settleFor(300);
			if (achievementOkShown(window))
				click(window, 512, 463);
			return panelShown(window) && !achievementOkShown(window);
		}))
		<< "no results panel";
	ASSERT_TRUE(retryUntil([&] { click(window, 512, 571); },
		[&] { return isIntroNavy(designPixel(window, 40, 40)) && !isIntroNavy(designPixel(window, 512, 100)); },
		std::chrono::milliseconds(3000)))
		<< "no comic";
	const std::vector<SFileNode> comic = sceneFileNodes(stage + "/assets/scenes/comics/Comics1.oscn");
	const SFileNode* back = nodeNamed(comic, "BackButton");
	ASSERT_TRUE(back && back->width > 0);
	const int backX = static_cast<int>(back->centreX()), backY = static_cast<int>(back->centreY());
	// The map's button under the same spot shows through while the comic fades in.
	ASSERT_TRUE(waitUntil([&] { return isIntroNavy(designPixel(window, backX, backY)); })) << "the comic stays faded";
	int clicks = 0;
	ASSERT_TRUE(retryUntil([&] { ++clicks, click(window, 512, 300); },
		[&] { return isButtonTeal(designPixel(window, backX, backY)); }, std::chrono::milliseconds(900)))
		<< "the comic shows no Back button";
	settleFor(1000);
	screenshot(window, "comic-end");
	// The finished pages stand side by side on the plain page, not piled in its middle.
	EXPECT_TRUE(isIntroNavy(designPixel(window, 512, 315))) << "something lies between the pages";
	EXPECT_FALSE(isIntroNavy(designPixel(window, 268, 315))) << "no first page on the left";
	EXPECT_FALSE(isIntroNavy(designPixel(window, 756, 315))) << "no second page on the right";
	// The end says "Click to go on": a click on the picture goes on to the map, as Back does.
	EXPECT_TRUE(retryUntil([&] { click(window, 512, 300); }, [&] { return isMapGrass(designPixel(window, 20, 300)); },
		std::chrono::milliseconds(3000)))
		<< "a click at the comic's end leads nowhere";
	screenshot(window, "after-comic");
	EXPECT_GT(clicks, 2);
}
