// The gameplay screen over the first level in a real window: its bars are drawn over the level, and
// the clock moves between two frames some seconds apart. QB_SNAPSHOT_DIR keeps the frames.

#include "GameWindowSupport.h"

#include "content/CContentManager.h"
#include "core/CNameTable.h"
#include "gameplay/GGamePlayScene.h"
#include "level/scene/GGameLevelScene.h"
#include "platform/CEventSystemFlow.h"
#include "platform/CProfile.h"
#include "platform/CProfileManager.h"
#include "widgets/SceneManager.h"
#include "widgets/TextNode.h"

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
};

TEST_F(GamePlayWindow, TheScreenDrawsItsBarsOverTheLevelAndItsClockMoves)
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
	for (u32 t = 0; t < 30000 && !(activeScene() && activeScene()->isOfType(NODE_TYPE_GAME_MAIN_MENU_SCENE)); t += 10)
		step(10);
	ASSERT_TRUE(activeScene() && activeScene()->isOfType(NODE_TYPE_GAME_MAIN_MENU_SCENE));
	advance(500);

	const CRefHolder<GGamePlayScene> screen = load<GGamePlayScene>(GGamePlayScene::SCENE_FILE);
	const CRefHolder<GGameLevelScene> level = load<GGameLevelScene>("levels/level1/Level.oscn");
	ASSERT_TRUE(screen && level);
	ASSERT_TRUE(screen->loadLevel("levels/level1/", level.get()));
	ASSERT_TRUE(activeScene()->openScene(screen.get(), false, CNameTableSingleton::Instance().intern("NavFrom"),
		CNameTableSingleton::Instance().intern("NavTo")));
	advance(1500);
	// Without the objectives panel's file the screen stays on top.
	while (activeScene() != screen.get() && activeScene()->goBack(0))
		advance(1000);
	ASSERT_EQ(screen.get(), activeScene());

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
} // namespace
