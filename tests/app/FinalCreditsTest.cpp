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
#include "gameplay/GGamePlayScene.h"
#include "gameplay/GLevelCompletedScene.h"
#include "level/data/GGameMessages.h"
#include "level/data/GUpgradesConfiguration.h"
#include "level/scene/GGameLevelScene.h"
#include "minigames/GBirdFireworkNodes.h"
#include "platform/CEventSystemFlow.h"
#include "platform/CProfile.h"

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

	// The last location from the map: Play, the level through the loading scene, its objectives
	// read, the level completed, the pop-ups it earns closed, then OK on the results panel.
	void playTheLastLevel(GMapScene* map)
	{
		ASSERT_NE(nullptr, map);
		ASSERT_EQ(map->getLocations()[38], map->getSelectedLocation());
		ASSERT_EQ("level35", std::string(map->getSelectedLocation()->getAssociatedLevelName().c_str()));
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
		ASSERT_NE(nullptr, panel) << "no results panel";
		EXPECT_EQ(35, panel->getLevelNumber());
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
