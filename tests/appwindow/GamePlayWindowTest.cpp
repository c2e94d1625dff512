// The gameplay screen over the first level in a real window: its bars are drawn over the level, and
// the clock moves between two frames some seconds apart; away from the window, the window shows the
// in-game menu over the paused level. QB_SNAPSHOT_DIR keeps the frames.

#include "GameWindowSupport.h"

#include "content/CContentManager.h"
#include "core/CNameTable.h"
#include "core/ITimerManager.h"
#include "gameplay/GGamePlayScene.h"
#include "level/scene/GGameLevelScene.h"
#include "platform/CDeviceLinux.h"
#include "platform/CEventSystemFlow.h"
#include "platform/CMainLoop.h"
#include "platform/CProfile.h"
#include "platform/CProfileManager.h"
#include "widgets/SceneManager.h"
#include "widgets/TextNode.h"

#include <X11/Xutil.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

using namespace fw;
using namespace fw::wintest;

namespace
{
class GamePlayWindow : public CGameWindowTest
{
protected:
	void step(u32 ms) { device->postEvent(adoptRef(new CEventSystemFlowUpdate(ms)).get()); }
	void advance(u32 ms)
	{
		for (u32 done = 0; done < ms; done += 10)
			step(10);
	}
	SceneNode* activeScene() const { return game->getSceneManager()->getActiveScene(); }

	template <class T>
	CRefHolder<T> load(const char* file)
	{
		CContent* content = game->getContentManager()->getContent(CONTENT_TYPE_SCENE_NODE, file, true);
		T* node = dynamic_cast<T*>(content);
		if (!node && content)
			content->drop();
		return adoptRef(node);
	}

	// The first level on the gameplay screen, past its objectives, in a window of the design size, with
	// no tutorial.
	void showLevel()
	{
		SDeviceCreationParameters params = game->getDeviceParameters();
		params.FullScreen = false;
		params.WindowSize = core::dimension2d<s32>(1024, 768);
		ASSERT_TRUE(device->reinitialize(params));
		CProfileManager& profiles = CProfileManagerSingleton::Instance();
		ASSERT_TRUE(profiles.addProfile(L"Ann"));
		profiles.setActiveProfile(profiles.getProfileCount() - 1);
		profiles.getActiveProfile()->setBool("ShowTutorialOn", false);
		profiles.getActiveProfile()->setBool("ShowTipsOn", false);
		for (u32 t = 0; t < 30000 && !(activeScene() && activeScene()->isOfType(NODE_TYPE_GAME_MAIN_MENU_SCENE));
			 t += 10)
			step(10);
		ASSERT_TRUE(activeScene() && activeScene()->isOfType(NODE_TYPE_GAME_MAIN_MENU_SCENE));
		advance(500);

		screen = load<GGamePlayScene>(GGamePlayScene::SCENE_FILE);
		level = load<GGameLevelScene>("levels/level1/Level.oscn");
		ASSERT_TRUE(screen && level);
		ASSERT_TRUE(screen->loadLevel("levels/level1/", level.get()));
		ASSERT_TRUE(activeScene()->openScene(screen.get(), false, CNameTableSingleton::Instance().intern("NavFrom"),
			CNameTableSingleton::Instance().intern("NavTo")));
		advance(1500);
		// The objectives panel, gone back from.
		while (activeScene() != screen.get() && activeScene()->goBack(0))
			advance(1000);
		ASSERT_EQ(screen.get(), activeScene());
	}

	std::vector<video::SColor> frame(const char* name)
	{
		video::IVideoDriver* driver = device->getVideoDriver();
		const core::dimension2du size = driver->getScreenSize();
		EXPECT_TRUE(driver->beginScene(true, true, video::SColor(255, 0, 0, 0)));
		game->drawFrame(driver);
		std::vector<video::SColor> pixels = readFrame(static_cast<s32>(size.Width), static_cast<s32>(size.Height));
		keepSnapshot(driver, pixels, static_cast<s32>(size.Width), static_cast<s32>(size.Height), name);
		driver->endScene();
		return pixels;
	}

	CRefHolder<GGamePlayScene> screen;
	CRefHolder<GGameLevelScene> level;
};

TEST_F(GamePlayWindow, TheScreenDrawsItsBarsOverTheLevelAndItsClockMoves)
{
	ASSERT_NO_FATAL_FAILURE(showLevel());

	const std::vector<video::SColor> first = frame("gameplay_first");
	advance(3000);
	const std::vector<video::SColor> second = frame("gameplay_second");
	ASSERT_EQ(first.size(), second.size());
	const u32 width = device->getVideoDriver()->getScreenSize().Width;
	// The clock's face and times (610..780, 0..70 on the design screen) changed; the buttons beside
	// it did not.
	u32 clockChanged = 0;
	u32 buttonsChanged = 0;
	for (u32 y = 0; y < 70; ++y)
		for (u32 x = 0; x < 170; ++x)
		{
			const size_t clock = static_cast<size_t>(y) * width + 610 + x;
			clockChanged += first[clock] != second[clock] ? 1 : 0;
			const size_t buttons = static_cast<size_t>(y) * width + 800 + x;
			buttonsChanged += first[buttons] != second[buttons] ? 1 : 0;
		}
	EXPECT_GT(clockChanged, 0u);
	EXPECT_EQ(0u, buttonsChanged);
	// The wooden board of the top bar is drawn over the level: its cream face between the texts.
	const video::SColor board = second[static_cast<size_t>(62) * width + 598];
	EXPECT_GT(board.getRed(), 200u) << board.color;
	EXPECT_GT(board.getGreen(), 180u) << board.color;
}

// Away from the window (another program's window takes the keyboard) the level pauses under the in-game
// menu, and the window shows the menu at once and for as long as it is away, although the clock stands
// still then and the menu's way in plays on it.
TEST_F(GamePlayWindow, AwayFromTheWindowTheWindowShowsTheInGameMenuOverThePausedLevel)
{
	ASSERT_NO_FATAL_FAILURE(showLevel());
	const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
	ASSERT_NE(nullptr, display);
	CDeviceLinux* linuxDevice = static_cast<CDeviceLinux*>(device);
	const Window window = static_cast<Window>(linuxDevice->getWindowId());
	CMainLoop loop(linuxDevice);
	// Loop passes until the condition holds; false after twenty seconds (a busy machine takes its
	// time, a fault takes forever).
	const auto pumpUntil = [&](const std::function<bool()>& condition)
	{
		const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
		while (!condition())
		{
			if (std::chrono::steady_clock::now() > end)
				return false;
			loop.runPass();
		}
		return true;
	};
	// The device has handled all that the server sent its window so far (its own request for the
	// keyboard among it): a window manager's ping, answered to the root window, comes after all of it.
	const Window root = DefaultRootWindow(display.get());
	XSelectInput(display.get(), root, SubstructureNotifyMask);
	const Atom protocols = XInternAtom(display.get(), "WM_PROTOCOLS", False);
	const Atom ping = XInternAtom(display.get(), "_NET_WM_PING", False);
	const auto handledSoFar = [&]
	{
		XEvent request = {};
		request.xclient.type = ClientMessage;
		request.xclient.window = window;
		request.xclient.message_type = protocols;
		request.xclient.format = 32;
		request.xclient.data.l[0] = static_cast<long>(ping);
		request.xclient.data.l[2] = static_cast<long>(window);
		XSendEvent(display.get(), window, False, NoEventMask, &request);
		XFlush(display.get());
		return pumpUntil(
			[&]
			{
				XEvent answer;
				while (XCheckTypedWindowEvent(display.get(), root, ClientMessage, &answer))
					if (answer.xclient.message_type == protocols && answer.xclient.data.l[0] == static_cast<long>(ping))
						return true;
				return false;
			});
	};
	XSetInputFocus(display.get(), window, RevertToParent, CurrentTime);
	ASSERT_TRUE(handledSoFar());
	ASSERT_TRUE(device->isWindowActive() && device->isWindowFocused());
	// A window that had not the keyboard when the level came (another test's window had it) opened the
	// menu then: back to the level, which the frame before is taken of.
	while (activeScene() != screen.get() && activeScene()->goBack(0))
		advance(1000);
	ASSERT_EQ(screen.get(), activeScene());
	ASSERT_TRUE(level->getSceneTimerManager()->isRunning());
	const std::vector<video::SColor> before = frame("away_before");

	const Window other = XCreateSimpleWindow(display.get(), DefaultRootWindow(display.get()), 0, 0, 100, 100, 0, 0, 0);
	XSelectInput(display.get(), other, StructureNotifyMask);
	XMapWindow(display.get(), other);
	XEvent event;
	do
		XNextEvent(display.get(), &event);
	while (event.type != MapNotify || event.xmap.window != other);
	XSetInputFocus(display.get(), other, RevertToParent, CurrentTime);
	XFlush(display.get());
	ASSERT_TRUE(pumpUntil([&] { return !device->isWindowActive(); }));
	const auto underTheMenu = [&]
	{
		EXPECT_TRUE(activeScene() && activeScene()->isOfType(NODE_TYPE_GAME_IN_GAME_MENU_SCENE));
		EXPECT_FALSE(level->getSceneTimerManager()->isRunning()) << "the level runs";
	};
	underTheMenu();

	// The menu's shade darkens the level beside its panel, and its panel stands in the middle, where the
	// level is no longer seen; empty when the frame shows both, else what it lacks.
	const u32 width = device->getVideoDriver()->getScreenSize().Width;
	const u32 height = device->getVideoDriver()->getScreenSize().Height;
	const auto menuMissing = [&](const std::vector<video::SColor>& pixels)
	{
		std::string missing;
		if (pixels.size() != before.size())
			return std::string("a frame of another size");
		u64 lightBefore = 0;
		u64 lightNow = 0;
		for (u32 y = 80; y < 500; ++y)
			for (u32 x = 0; x < 340; ++x)
			{
				const size_t at = static_cast<size_t>(y) * width + x;
				lightBefore += before[at].getRed() + before[at].getGreen() + before[at].getBlue();
				lightNow += pixels[at].getRed() + pixels[at].getGreen() + pixels[at].getBlue();
			}
		if (lightNow * 4 >= lightBefore * 3)
			missing += "no shade over the level; ";
		u32 changed = 0;
		u32 count = 0;
		for (u32 y = 130; y < 620; ++y)
			for (u32 x = 372; x < 652; ++x, ++count)
			{
				const size_t at = static_cast<size_t>(y) * width + x;
				changed += before[at] != pixels[at] ? 1 : 0;
			}
		if (changed * 10 <= count * 9)
			missing += "no panel in the middle";
		return missing;
	};
	// What the window shows: the server puts the drawn frame into it in its own time.
	const auto windowPixels = [&]
	{
		std::vector<video::SColor> pixels(static_cast<size_t>(width) * height);
		if (XImage* image = XGetImage(display.get(), window, 0, 0, width, height, AllPlanes, ZPixmap))
		{
			for (u32 y = 0; y < height; ++y)
				for (u32 x = 0; x < width; ++x)
					pixels[static_cast<size_t>(y) * width + x] = video::SColor(
						0xFF000000u | static_cast<u32>(XGetPixel(image, static_cast<int>(x), static_cast<int>(y))));
			XDestroyImage(image);
		}
		return pixels;
	};
	std::vector<video::SColor> shown;
	const auto showLimit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	do
		shown = windowPixels();
	while (!menuMissing(shown).empty() && std::chrono::steady_clock::now() < showLimit);
	keepSnapshot(device->getVideoDriver(), shown, static_cast<s32>(width), static_cast<s32>(height), "away_shown");
	EXPECT_EQ("", menuMissing(shown)) << "the window";
	// What every frame drawn while the window is away shows.
	EXPECT_EQ("", menuMissing(frame("away_drawn"))) << "a frame drawn while away";

	// A while away: the loop goes on, and the menu stays over the paused level.
	const auto awayUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
	ASSERT_TRUE(pumpUntil([&] { return std::chrono::steady_clock::now() > awayUntil; }));
	EXPECT_FALSE(device->isWindowActive());
	underTheMenu();
	EXPECT_EQ("", menuMissing(frame("away_later"))) << "a frame drawn later";
	XDestroyWindow(display.get(), other);
}
} // namespace
