// The town map opened over the menu for a new player, drawn as the game draws it in a real window
// frame after frame: its first tutorial window must show its words on the board from the moment it
// has faded in, and keep them (QB_SNAPSHOT_DIR keeps the frames).

#include "GameWindowSupport.h"

#include "app/GIntroScene.h"
#include "app/GLogosConfiguration.h"
#include "core/CNameTable.h"
#include "core/NodeCasts.h"
#include "gameplay/GGameSettings.h"
#include "platform/CEventSystemFlow.h"
#include "platform/CProfile.h"
#include "platform/CProfileManager.h"
#include "widgets/SceneManager.h"

#include <string>
#include <vector>

using namespace fw;
using namespace fw::wintest;

namespace
{
s32 id(const char* name)
{
	return CNameTableSingleton::Instance().intern(name);
}

// The letters of the tutorial's board: light on its walnut.
bool isInk(const video::SColor& c)
{
	return c.getRed() > 190 && c.getGreen() > 170 && c.getBlue() > 120;
}

class MapTutorialWindow : public CGameWindowTest
{
protected:
	void SetUp() override
	{
		CGameWindowTest::SetUp();
		if (HasFatalFailure())
			return;
		SDeviceCreationParameters params = game->getDeviceParameters();
		params.FullScreen = false;
		params.WindowSize = core::dimension2d<s32>(1024, 768);
		ASSERT_TRUE(game->changeDeviceParameters(params));
		game->getLogos()->getLogos().clear();
		ASSERT_TRUE(stepUntil([this] { return nodeCast<GIntroScene>(active()) != nullptr; }));
		ASSERT_TRUE(stepUntil([this] { return nodeCast<GIntroScene>(active()) == nullptr; }));
		CProfileManager& profiles = CProfileManagerSingleton::Instance();
		ASSERT_TRUE(profiles.addProfile(L"Ann"));
		profiles.setActiveProfile(0);
		CProfile* player = profiles.getActiveProfile();
		ASSERT_NE(nullptr, player);
		player->setBool(PROFILE_SHOW_TUTORIAL_ON, true);
		player->setBool(PROFILE_SHOW_TUTORIAL_MAP1, true);
		player->setInt(PROFILE_MAX_UNLOCKED_LEVEL_INDEX, 0);
		player->setInt(PROFILE_LEVEL_INDEX, 0);
	}
	SceneNode* active() const { return game->getSceneManager()->getActiveScene(); }
	void step(u32 ms) { device->postEvent(adoptRef(new CEventSystemFlowUpdate(ms)).get()); }
	template <class F>
	bool stepUntil(F condition)
	{
		for (u32 done = 0; done < 20000; done += 10)
		{
			if (condition())
				return true;
			step(10);
		}
		return false;
	}
	std::vector<video::SColor> frame(const std::string& name)
	{
		video::IVideoDriver* driver = device->getVideoDriver();
		EXPECT_TRUE(driver->beginScene(true, true, video::SColor(255, 0, 0, 0)));
		game->drawFrame(driver);
		std::vector<video::SColor> pixels = readFrame(1024, 768);
		keepSnapshot(driver, pixels, 1024, 768, name.c_str());
		driver->endScene();
		return pixels;
	}
	// The light pixels over the text's box of a window placed at the map tutorial's first spot.
	static u32 inkOnBoard(const std::vector<video::SColor>& pixels)
	{
		u32 n = 0;
		for (s32 y = 229; y < 311; ++y)
			for (s32 x = 277; x < 677; ++x)
				if (isInk(pixels[static_cast<size_t>(y) * 1024 + x]))
					++n;
		return n;
	}
};

TEST_F(MapTutorialWindow, TheFirstWindowShowsItsWordsFromTheStartAndKeepsThem)
{
	SceneNode* menu = active();
	ASSERT_NE(nullptr, menu);
	SceneNode* map = menu->openSceneFile("scenes/MapScene.oscn", false, id("NavFrom"), id("NavTo"));
	ASSERT_NE(nullptr, map);
	// Frame by frame at the game's pace, through the switch and two and a half seconds past it.
	u32 drawn = 0;
	u32 sinceSwitch = 0;
	u32 emptyFrames = 0;
	u32 firstEmpty = 0;
	while (sinceSwitch < 2500 && drawn < 1000)
	{
		step(16);
		++drawn;
		if (game->getSceneManager()->getSwitchCount() > 0)
			continue;
		sinceSwitch += 16;
		const std::vector<video::SColor> pixels = frame("map_tutorial_" + std::to_string(sinceSwitch));
		// The window fades in for a fifth of a second after the switch.
		if (sinceSwitch < 300)
			continue;
		if (inkOnBoard(pixels) < 150)
		{
			if (!emptyFrames)
				firstEmpty = sinceSwitch;
			++emptyFrames;
		}
	}
	EXPECT_GE(sinceSwitch, 2500u) << "the map never finished its switch";
	EXPECT_EQ(0u, emptyFrames) << "the board shows no words in " << emptyFrames << " frames, first " << firstEmpty
							   << " ms after the switch";
}
} // namespace
