// The gameplay screen over levels of 16, 64 and 256 buildings, in the game started headless from
// the staged folder: the screen's 20 ms update (clock, day bar, notices; the level's own step is not
// part of it) and the full refresh that a level-state message (4100) asks for. Target: each under
// 1 ms at 64 buildings, and no allocation per update once running ("allocs/update"; the updates
// that show a new second on the clock lay its text out again and are counted apart). Then the
// pointer: a hover and unhover pair over a building (its tooltip, the highlight and the serve-area
// tint) and over a build list item on an empty place (the preview); target under 0.5 ms a pair at
// 64 buildings, growing no faster than the building count.
#include "CountingAllocator.h"

#include "app/GGame.h"
#include "content/CContentManager.h"
#include "core/CEventControl.h"
#include "core/CNameTable.h"
#include "core/CPropertyContainer.h"
#include "gameplay/GGamePlayScene.h"
#include "gameplay/GGameSettings.h"
#include "gameplay/GLevelUpgradeEffects.h"
#include "level/buildings/GBuildingNode.h"
#include "level/data/GGameMessages.h"
#include "level/scene/GGameLevelScene.h"
#include "platform/CDeviceStub.h"
#include "platform/CEngineDeviceSingleton.h"
#include "platform/CEventSystemFlow.h"
#include "platform/CProfile.h"
#include "platform/CProfileManager.h"
#include "platform/IAudioDriver.h"
#include "widgets/CEventList.h"
#include "widgets/ListNode.h"
#include "widgets/SceneManager.h"
#include "widgets/WidgetServices.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>
#include <vector>

using namespace fw;

namespace
{
// Hotels, empty places and attractions whose serve areas reach their neighbours.
const char* const TYPES[] = {"Camping1", "BuildingPlace", "Camping1", "Cafe"};

// A folder beside the staged assets that holds the generated levels.
std::string benchFolder()
{
	return (std::filesystem::temp_directory_path() / "qb-gameplay-bench").string();
}

// Level N: the first level's configuration and a map of n buildings in a grid, three in four owned.
void writeLevel(u32 n)
{
	const std::string folder = benchFolder() + "/levels/bench" + std::to_string(n) + "/";
	std::filesystem::create_directories(folder);
	std::filesystem::copy_file(std::string(QB_STAGE_DIR) + "/assets/levels/level1/LevelConfiguration.xml",
		folder + "LevelConfiguration.xml", std::filesystem::copy_options::overwrite_existing);
	std::ostringstream map;
	map << "<?xml version=\"1.0\"?>\n<SceneNode Type=\"GGameLevelScene\"><Properties>"
		   "<string Name=\"Name\" Value=\"Level\"/><vector3d Name=\"Bounds\" Value=\"1024;768;0\"/></Properties>"
		   "<SceneNode Type=\"ControlNode\"><Properties><string Name=\"Name\" Value=\"Buildings\"/></Properties>";
	for (u32 i = 0; i < n; ++i)
		map << "<SceneNode Type=\"GBuildingNode\"><Properties><string Name=\"Name\" Value=\"Place" << i + 1
			<< "\"/><string Name=\"TemplateName\" Value=\"" << TYPES[i % 4]
			<< "\"/><vector3d Name=\"Position\" Value=\"" << (i % 16) * 62 << ";" << 80 + (i / 16) * 32
			<< ";0\"/><vector3d Name=\"Bounds\" Value=\"60;30;0\"/>"
			<< "<bool Name=\"IsOwnedByThePlayer\" Value=\"" << (i % 4 != 2 ? "true" : "false")
			<< "\"/></Properties></SceneNode>";
	map << "</SceneNode><SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"CargosNode\"/>"
		   "</Properties></SceneNode></SceneNode>\n";
	std::ofstream(folder + "Level.oscn") << map.str();
}

void step(CDeviceStub* device, u32 ms)
{
	device->postEvent(adoptRef(new CEventSystemFlowUpdate(ms)).get());
}

// The game started once, headless, with a player, at its main menu.
GGame* startedGame()
{
	static GGame* game = []
	{
		const std::string folder = benchFolder();
		std::filesystem::remove_all(folder);
		std::filesystem::create_directories(folder);
		std::filesystem::create_directory_symlink(std::string(QB_STAGE_DIR) + "/assets", folder + "/assets");
		for (u32 n : {16u, 64u, 256u})
			writeLevel(n);
		setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
		setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
		if (chdir(folder.c_str()) != 0)
			return static_cast<GGame*>(nullptr);
		CDeviceStub::setAudioDriverType(DEVICE_AUDIO_NULL);
		registerWidgetServices();
		CDeviceStub* device = CEngineDeviceSingleton::Instance().getDevice();
		device->getSettings()->setInt(SETTING_VIDEO_DRIVER, DEVICE_DRIVER_NULL);
		GGame* made = new GGame;
		if (!made->init())
			return static_cast<GGame*>(nullptr);
		CProfileManager& profiles = CProfileManagerSingleton::Instance();
		profiles.addProfile(L"Bench");
		profiles.setActiveProfile(profiles.getProfileCount() - 1);
		profiles.getActiveProfile()->setBool(PROFILE_SHOW_TUTORIAL_ON, false);
		profiles.getActiveProfile()->setBool(PROFILE_SHOW_TIPS_ON, false);
		for (u32 t = 0; t < 30000; t += 10)
		{
			const SceneNode* scene = made->getSceneManager()->getActiveScene();
			if (scene && scene->isOfType(NODE_TYPE_GAME_MAIN_MENU_SCENE))
				break;
			step(device, 10);
		}
		return made;
	}();
	return game;
}

// A screen over level n, opened over the menu and left on top.
struct SRunningScreen
{
	CRefHolder<GGamePlayScene> screen;
	CRefHolder<GGameLevelScene> level;
};

bool openScreen(GGame* game, u32 n, SRunningScreen& running)
{
	CContentManager* content = game->getContentManager();
	running.screen = adoptRef(
		dynamic_cast<GGamePlayScene*>(content->getContent(CONTENT_TYPE_SCENE_NODE, GGamePlayScene::SCENE_FILE, true)));
	const std::string folder = "levels/bench" + std::to_string(n) + "/";
	running.level = adoptRef(dynamic_cast<GGameLevelScene*>(
		content->getContent(CONTENT_TYPE_SCENE_NODE, (folder + "Level.oscn").c_str(), true)));
	if (!running.screen || !running.level || !running.screen->loadLevel(folder.c_str(), running.level.get()))
		return false;
	SceneManager* menus = game->getSceneManager();
	CDeviceStub* device = CEngineDeviceSingleton::Instance().getDevice();
	menus->getActiveScene()->openScene(running.screen.get(), true);
	for (u32 t = 0; t < 5000; t += 10)
	{
		step(device, 10);
		SceneNode* top = menus->getActiveScene();
		if (top != running.screen.get() && top && !menus->isSwitching(top))
			top->goBack(0);
	}
	return menus->getActiveScene() == running.screen.get() && running.level->getBuildings().size() == n;
}

void closeScreen(GGame* game, SRunningScreen& running)
{
	SceneManager* menus = game->getSceneManager();
	running.screen->goBack(0);
	CDeviceStub* device = CEngineDeviceSingleton::Instance().getDevice();
	for (u32 t = 0; t < 2000; t += 10)
		step(device, 10);
	(void)menus;
	running.screen = CRefHolder<GGamePlayScene>();
	running.level = CRefHolder<GGameLevelScene>();
}

void BM_ScreenUpdate(benchmark::State& state)
{
	GGame* game = startedGame();
	SRunningScreen running;
	if (!game || !openScreen(game, static_cast<u32>(state.range(0)), running))
	{
		state.SkipWithError("the screen does not open over the generated level");
		return;
	}
	GGamePlayScene* screen = running.screen.get();
	GGameLevelScene* level = running.level.get();
	// Once running: a first second of updates before counting.
	for (int i = 0; i < 50; ++i)
		screen->update(20);
	// Allocations counted apart for the updates that show a new second on the clock (its text is
	// laid out again) and for all the others.
	long steady = 0;
	long secondChanges = 0;
	u64 steadyUpdates = 0;
	u64 changeUpdates = 0;
	for (auto _ : state)
	{
		// The level's clock moves as it would between two updates; the screen follows it.
		const u32 second = static_cast<u32>(level->getEconomy().getElapsed()) / 1000u;
		level->getEconomy().advanceClock(20);
		const long before = g_allocations.load(std::memory_order_relaxed);
		screen->update(20);
		const long made = g_allocations.load(std::memory_order_relaxed) - before;
		if (static_cast<u32>(level->getEconomy().getElapsed()) / 1000u == second)
		{
			steady += made;
			++steadyUpdates;
		}
		else
		{
			secondChanges += made;
			++changeUpdates;
		}
	}
	state.counters["allocs/update"] = steadyUpdates ? static_cast<double>(steady) / steadyUpdates : 0.0;
	state.counters["allocs/new second"] = changeUpdates ? static_cast<double>(secondChanges) / changeUpdates : 0.0;
	closeScreen(game, running);
}
BENCHMARK(BM_ScreenUpdate)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_LevelStateRefresh(benchmark::State& state)
{
	GGame* game = startedGame();
	SRunningScreen running;
	if (!game || !openScreen(game, static_cast<u32>(state.range(0)), running))
	{
		state.SkipWithError("the screen does not open over the generated level");
		return;
	}
	const CRefHolder<GLevelStateChangedMessage> message = adoptRef(new GLevelStateChangedMessage);
	const long before = g_allocations.load();
	u64 refreshes = 0;
	for (auto _ : state)
	{
		running.screen->onLevelStateChanged(message.get());
		++refreshes;
	}
	state.counters["allocs/refresh"] =
		refreshes ? static_cast<double>(g_allocations.load() - before) / static_cast<double>(refreshes) : 0.0;
	closeScreen(game, running);
}
BENCHMARK(BM_LevelStateRefresh)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

// The pointer resting on each building in turn and leaving it again, as the screen receives it.
void BM_HoverBuilding(benchmark::State& state)
{
	GGame* game = startedGame();
	SRunningScreen running;
	if (!game || !openScreen(game, static_cast<u32>(state.range(0)), running))
	{
		state.SkipWithError("the screen does not open over the generated level");
		return;
	}
	GGamePlayScene* screen = running.screen.get();
	const core::array<GBuildingNode*>& buildings = running.level->getBuildings();
	// A selected building keeps its own serve area lit through every highlight.
	buildings[3]->setFocused(true);
	std::vector<CRefHolder<CEvent>> hovers, unhovers;
	for (u32 i = 0; i < buildings.size(); ++i)
	{
		hovers.push_back(adoptRef<CEvent>(new CEventNodeHovered(nullptr, buildings[i])));
		unhovers.push_back(adoptRef<CEvent>(new CEventNodeUnhovered(buildings[i], nullptr)));
	}
	u32 next = 0;
	for (auto _ : state)
	{
		screen->onEvent(hovers[next].get());
		screen->onEvent(unhovers[next].get());
		next = (next + 1) % buildings.size();
	}
	closeScreen(game, running);
}
BENCHMARK(BM_HoverBuilding)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

// The pointer over the hotels' build list with an empty place selected: each item previewed on
// the place, then the list left and the place's own look back.
void BM_HoverBuildListItem(benchmark::State& state)
{
	GGame* game = startedGame();
	SRunningScreen running;
	if (!game || !openScreen(game, static_cast<u32>(state.range(0)), running))
	{
		state.SkipWithError("the screen does not open over the generated level");
		return;
	}
	GGamePlayScene* screen = running.screen.get();
	GGameLevelScene* level = running.level.get();
	// Every hotel may be built, so that every item previews.
	const CRefHolder<GLevelUpgradeEffects> effects = adoptRef(new GLevelUpgradeEffects);
	for (const char* type : {"Camping1", "Hostel1", "GuestHouse1", "BusinessHotel1", "HotelN51", "HotelN61"})
		effects->addAllowedBuilding(CNameTableSingleton::Instance().intern(type));
	level->setLevelUpgradeEffects(effects.get());
	screen->fillHotelsBuildList();
	ListNode* list = screen->getHotelsBuildList();
	// Place 2 is an owned empty place.
	GBuildingNode* place = level->getBuildings()[1];
	place->setFocused(true);
	if (!list || list->getItemCount() == 0 || level->getSelectedBuilding() != place)
	{
		state.SkipWithError("no build list or no empty place selected");
		closeScreen(game, running);
		return;
	}
	std::vector<CRefHolder<CEvent>> hovers;
	for (u32 i = 0; i < list->getItemCount(); ++i)
		hovers.push_back(adoptRef<CEvent>(new CEventListItemHovered(list, static_cast<s32>(i))));
	const CRefHolder<CEvent> leave = adoptRef<CEvent>(new CEventNodeUnhovered(list, nullptr));
	u32 next = 0;
	for (auto _ : state)
	{
		screen->onEvent(hovers[next].get());
		screen->onEvent(leave.get());
		next = (next + 1) % hovers.size();
	}
	closeScreen(game, running);
}
BENCHMARK(BM_HoverBuildListItem)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);
} // namespace
