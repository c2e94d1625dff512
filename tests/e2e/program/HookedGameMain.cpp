// The game program as the end-to-end tests run it: the shipped program's body with one receiver
// more. F12 released completes the running level as if its objectives had been met, so that a test
// reaches the results panel without playing the level through. F11 released prints one line on the
// standard output about the mini-game on the stack (its phase, score, the auction's turn and
// winning zone, the objects left to find, the score its results panel has counted up to), which a
// test cannot read from the window's pixels. F9 released is a windfall: the running level gets
// 100,000 more money, so that a test may buy what a player would save up for. F8 released prints
// one line about the running level (its money, materials, free workers, whether it is paused, and
// each building's place, kind, alert and work), so that a scripted player chooses its next click as
// a player reading the screen would. F7 released breaks the selected building of the player's down,
// and F6 released empties the materials, so that a play-through meets a breakdown with nothing to
// repair it when it needs to, not when the street's dice say. The shipped program has no such keys.
//
// With QB_HEARTBEAT_FILE set, the count of frames drawn is written to that file about once a
// second (a new file renamed over the old, so a reader never sees half a line): a soak run
// watching from outside tells a hang from a still screen by it. The same line carries the live
// objects: the event receivers alive (nodes, content, timers), the device textures alive and their
// size in KiB at four bytes a texel, so that a long run tells a cache that settles from objects never released;
// and the heap the program has allocated and not freed, in KiB, which tells memory held from free
// memory the C library has not handed back.
//
// QB_GAME_SPEED (a whole factor, 1 by default) makes the game run that many times faster than
// real time: every update the main loop posts carries that many times its step, so that screens,
// the level, its works and the mini-games all keep pace with one another. A test plays a level of
// several game minutes in less than one. With QB_E2E_LOG set, the log lines go to the standard
// error, so that a failed run's output says what the game saw.

#include "app/GGame.h"
#include "app/GameProgram.h"
#include "content/CDeviceTexture.h"
#include "core/CEventInput.h"
#include "core/CEventReceiver.h"
#include "core/CLogger.h"
#include "core/CRefHolder.h"
#include "core/NodeCasts.h"
#include "core/SceneNode.h"
#include "level/buildings/GBuildingNode.h"
#include "level/data/GGameMessages.h"
#include "level/scene/GGameLevelScene.h"
#include "minigames/GMiniCompletedScene.h"
#include "minigames/GMiniGameAuctionScene.h"
#include "minigames/GMiniGameHiddenScenes.h"
#include "platform/CDeviceStub.h"
#include "platform/CEngineDeviceSingleton.h"
#include "platform/CEventSystemFlow.h"
#include "widgets/SceneManager.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace fw;

namespace
{
const u32 KEY_F9 = 0x78;
const u32 KEY_F8 = 0x77;
const u32 KEY_F7 = 0x76;
const u32 KEY_F6 = 0x75;
const u32 KEY_F11 = 0x7A;
const u32 KEY_F12 = 0x7B;

// The mini-game on the stack, under its results panel when that is open; null without one.
GMiniGameScene* findMiniGame(GGame& game)
{
	SceneManager* scenes = game.getSceneManager();
	for (SceneNode* scene = scenes ? scenes->getActiveScene() : nullptr; scene; scene = scene->getPreviousScene())
		if (GMiniGameScene* miniGame = nodeCast<GMiniGameScene>(scene))
			return miniGame;
	return nullptr;
}

// Blocks allocated and not freed, from the heap and mapped on their own; 0 where the C library
// does not say.
unsigned long long heapInUseKiB()
{
#if defined(__GLIBC__)
	const struct mallinfo2 info = mallinfo2();
	return static_cast<unsigned long long>((info.uordblks + info.hblkhd) / 1024);
#else
	return 0;
#endif
}

void printMiniGame(GGame& game)
{
	GMiniGameScene* miniGame = findMiniGame(game);
	if (!miniGame)
	{
		std::printf("minigame: none\n");
		std::fflush(stdout);
		return;
	}
	s32 turn = -1, winningZone = -1, left = -1;
	if (GMiniGameAuctionScene* auction = nodeCast<GMiniGameAuctionScene>(miniGame))
	{
		turn = auction->getTurn();
		for (s32 i = 0; i < 3; ++i)
			if (auction->getShownAmounts()[i] == auction->getWinningAmount())
				winningZone = i;
	}
	// The names of the objects still to be found, in the scene file's order.
	core::stringc names;
	if (GMiniGameHiddenScene* hidden = nodeCast<GMiniGameHiddenScene>(miniGame))
	{
		left = static_cast<s32>(hidden->getObjectsLeft());
		if (BaseNode* objects = hidden->getParts().hitObjects)
			for (u32 i = 0; i < objects->getChildren().size(); ++i)
			{
				if (!names.empty())
					names += ",";
				names += objects->getChildren()[i]->getName();
			}
	}
	// The score the results panel over the game shows now; -1 without the panel.
	s32 counted = -1;
	SceneManager* scenes = game.getSceneManager();
	for (SceneNode* scene = scenes->getActiveScene(); scene && scene != miniGame; scene = scene->getPreviousScene())
		if (const GMiniCompletedScene* results = nodeCast<GMiniCompletedScene>(scene))
			counted = static_cast<s32>(results->getShownScore());
	std::printf("minigame: state=%d completed=%d score=%d turn=%d winning=%d left=%d counted=%d objects=%s\n",
		miniGame->getState(), miniGame->isCompleted() ? 1 : 0, miniGame->getScore(), turn, winningZone, left, counted,
		names.c_str());
	std::fflush(stdout);
}

void printLevel(GGame& game)
{
	SceneManager* levels = game.getLevelSceneManager();
	SceneNode* scene = levels ? levels->getActiveScene() : nullptr;
	if (!scene || !scene->isOfType(NODE_TYPE_GAME_LEVEL_SCENE))
	{
		std::printf("level: none\n");
		std::fflush(stdout);
		return;
	}
	GGameLevelScene* level = static_cast<GGameLevelScene*>(scene);
	const GLevelEconomy& economy = level->getEconomy();
	// One "name:level:type:owned:alert:work:forSale:price" entry a building.
	core::stringc buildings;
	const core::array<GBuildingNode*>& all = level->getBuildings();
	for (u32 i = 0; i < all.size(); ++i)
	{
		GBuildingNode* building = all[i];
		if (!building || !building->getType())
			continue;
		char entry[160];
		std::snprintf(entry, sizeof(entry), "%s%s:%d:%d:%d:%d:%d:%d:%.0f", buildings.empty() ? "" : ",",
			building->getName().c_str(), building->getType()->Level, building->getType()->Type,
			building->isOwnedByThePlayer() ? 1 : 0, building->getAlert(), building->getWorkCode(),
			building->isForSale() ? 1 : 0, building->getPrice());
		buildings += entry;
	}
	std::printf("level: money=%.0f materials=%.0f workers=%d income=%.0f guests=%d paused=%d elapsed=%.0f "
				"delivery=%d buildings=%s\n",
		economy.getMoney(), economy.getMaterials(), economy.getFreeWorkers(), economy.getIncome(), economy.getGuests(),
		level->isPaused() ? 1 : 0, economy.getElapsed(), level->isMaterialsDeliveryPending() ? 1 : 0,
		buildings.c_str());
	std::fflush(stdout);
}

class CCompleteLevelKey : public CEventReceiver
{
public:
	explicit CCompleteLevelKey(GGame& game) : m_game(game) { setEventMask(EVENT_CATEGORY_KEYBOARD); }

	FW_RECEIVER_EVENT_MAP
	bool onKeyUp(CEventInputKeyUp* event)
	{
		if (event->Key == KEY_F11)
		{
			printMiniGame(m_game);
			return true;
		}
		if (event->Key == KEY_F8)
		{
			printLevel(m_game);
			return true;
		}
		if (event->Key != KEY_F12 && event->Key != KEY_F9 && event->Key != KEY_F7 && event->Key != KEY_F6)
			return false;
		SceneManager* levels = m_game.getLevelSceneManager();
		SceneNode* scene = levels ? levels->getActiveScene() : nullptr;
		if (!scene || !scene->isOfType(NODE_TYPE_GAME_LEVEL_SCENE))
			return false;
		GGameLevelScene* running = static_cast<GGameLevelScene*>(scene);
		if (event->Key == KEY_F6)
		{
			running->getEconomy().setMaterials(0.f);
			running->recalculate();
			return true;
		}
		if (event->Key == KEY_F7)
		{
			// The level asks a building that has lately worked for nothing: the breakdown comes to one that has not.
			if (GBuildingNode* selected = running->getSelectedBuilding())
			{
				selected->msSinceWork = 10000;
				core::array<s32> place;
				place.push_back(selected->getNameId());
				offerGameMessage(running, new GBrokenBuildingRequestMessage(core::array<s32>(), place));
			}
			return true;
		}
		if (event->Key == KEY_F9)
		{
			GGameLevelScene* level = static_cast<GGameLevelScene*>(scene);
			level->getEconomy().setMoney(level->getEconomy().getMoney() + 100000.f);
			level->recalculate();
			return true;
		}
		scene->postEventToParent(ROUTE_SELF_UP,
			CRefHolder<GLevelCompletedMessage>::adopted(new GLevelCompletedMessage).get());
		return true;
	}

private:
	GGame& m_game;
};

const EventMap& CCompleteLevelKey::getClassEventMap()
{
	static const EventMap& map =
		*new EventMap(makeEventMap(CEventReceiver::getClassEventMap(), {eventMapEntry<&CCompleteLevelKey::onKeyUp>()}));
	return map;
}

class CFrameHeartbeat : public CEventReceiver
{
public:
	explicit CFrameHeartbeat(std::string path) : m_path(std::move(path)), m_temporary(m_path + ".new")
	{
		setEventMask(EVENT_CATEGORY_SYSTEM_FLOW);
	}

	FW_RECEIVER_EVENT_MAP
	bool onDraw(CEventSystemFlowDraw*)
	{
		++m_frames;
		const auto now = std::chrono::steady_clock::now();
		if (m_frames > 1 && now - m_written < std::chrono::seconds(1))
			return false;
		m_written = now;
		if (std::FILE* file = std::fopen(m_temporary.c_str(), "w"))
		{
			const bool written =
				std::fprintf(file, "%llu %u %u %llu %llu\n", m_frames, CEventReceiver::getLiveCount(),
					CDeviceTexture::getLiveCount(),
					static_cast<unsigned long long>(CDeviceTexture::getLiveTexels() * 4 / 1024), heapInUseKiB()) > 0;
			if (std::fclose(file) == 0 && written)
				std::rename(m_temporary.c_str(), m_path.c_str());
		}
		return false;
	}

private:
	std::string m_path;
	std::string m_temporary;
	unsigned long long m_frames = 0;
	std::chrono::steady_clock::time_point m_written;
};

const EventMap& CFrameHeartbeat::getClassEventMap()
{
	static const EventMap& map =
		*new EventMap(makeEventMap(CEventReceiver::getClassEventMap(), {eventMapEntry<&CFrameHeartbeat::onDraw>()}));
	return map;
}

void addTestKeys(GGame& game)
{
	CDeviceStub* device = CEngineDeviceSingleton::Instance().getDevice();
	if (!device)
		return;
	// The device holds the receivers from here on.
	CRefHolder<CCompleteLevelKey> key = adoptRef(new CCompleteLevelKey(game));
	device->addEventReceiver(key.get(), 0);
	if (std::getenv("QB_E2E_LOG"))
		CLogger::setSink([](s32 level, const c8* text, const c8* hint)
			{ std::fprintf(stderr, "log%d: %s %s\n", level, text, hint ? hint : ""); });
	if (const char* speed = std::getenv("QB_GAME_SPEED"))
	{
		const long factor = std::strtol(speed, nullptr, 10);
		if (factor > 1 && factor <= 100)
			device->setTimeScale(static_cast<u32>(factor));
	}
	const char* heartbeat = std::getenv("QB_HEARTBEAT_FILE");
	if (heartbeat && *heartbeat)
		device->addEventReceiver(adoptRef(new CFrameHeartbeat(heartbeat)).get(), 0);
}
} // namespace

int main()
{
	return runGameProgram(&addTestKeys);
}
