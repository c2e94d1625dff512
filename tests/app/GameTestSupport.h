#pragma once

// The game started headless: the staged folder as the working directory, fresh data folders, the
// null video driver asked for through the settings, and time moved by hand through update events.

#include "app/GGame.h"
#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/CNameTable.h"
#include "core/CPropertyContainer.h"
#include "core/SceneNode.h"
#include "gameplay/GGameSettings.h"
#include "platform/CDeviceStub.h"
#include "platform/CDictionary.h"
#include "platform/CEngineDeviceSingleton.h"
#include "platform/CEventDevice.h"
#include "platform/CEventSystemFlow.h"
#include "platform/CProfileManager.h"
#include "video/VideoTestSupport.h"
#include "widgets/SceneManager.h"
#include "widgets/WidgetServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace apptest
{
using namespace fw;

inline s32 id(const char* name)
{
	return CNameTableSingleton::Instance().intern(name);
}

// The null driver makes textures of no size, which give no pictures: while this lives the device
// draws through a recording driver whose textures have their pixels, and then gets its own back.
class CScopedTexturingDriver
{
public:
	explicit CScopedTexturingDriver(CDeviceStub* device) : m_device(device)
	{
		m_driver->makeTextures = true;
		m_device->postEvent(adoptRef(new CEventDeviceVideoDriverCreated(m_driver.get())).get());
	}
	~CScopedTexturingDriver()
	{
		m_device->postEvent(adoptRef(new CEventDeviceVideoDriverCreated(m_device->getVideoDriver())).get());
	}
	CScopedTexturingDriver(const CScopedTexturingDriver&) = delete;
	CScopedTexturingDriver& operator=(const CScopedTexturingDriver&) = delete;

private:
	CDeviceStub* m_device;
	CRefHolder<test::CRecordingVideoDriver> m_driver = test::makeRecordingDriver();
};

// A fresh folder under the system's temporary folder, removed with the object.
class CTemporaryFolder
{
public:
	CTemporaryFolder()
	{
		std::string pattern = (std::filesystem::temp_directory_path() / "qb app.XXXXXX").string();
		path = mkdtemp(&pattern[0]) ? pattern : std::string();
	}
	~CTemporaryFolder()
	{
		std::error_code error;
		std::filesystem::remove_all(path, error);
	}
	CTemporaryFolder(const CTemporaryFolder&) = delete;
	CTemporaryFolder& operator=(const CTemporaryFolder&) = delete;

	std::string path;
};

class HeadlessGame : public ::testing::Test
{
protected:
	void SetUp() override
	{
		registerWidgetServices();
		ASSERT_FALSE(data.path.empty());
		setenv("XDG_DATA_HOME", (data.path + "/data").c_str(), 1);
		setenv("XDG_STATE_HOME", (data.path + "/state").c_str(), 1);
		ASSERT_EQ(0, chdir(workingFolder().c_str())) << workingFolder();
		device = CEngineDeviceSingleton::Instance().getDevice();
		ASSERT_NE(nullptr, device);
		device->getSettings()->setInt(SETTING_VIDEO_DRIVER, DEVICE_DRIVER_NULL);
		device->getDictionary()->clear();
		// Players of an earlier test in the same process are not this test's.
		CProfileManager& profiles = CProfileManagerSingleton::Instance();
		while (profiles.getProfileCount() > 0)
			profiles.removeProfile(0);
		beforeInit();
		game = adoptRef(new GGame);
		ASSERT_TRUE(game->init());
		afterInit();
	}

	void TearDown() override
	{
		if (game)
			game->shutdown();
		game.release();
	}

	// What a test changes before the game starts.
	virtual void beforeInit() {}
	// What a test changes once the game has its device and driver, before the first update loads
	// anything.
	virtual void afterInit() {}
	// Where the game starts: the staged folder, whose assets/ it mounts.
	virtual std::string workingFolder() { return QB_STAGE_DIR; }

	// One update event of ms milliseconds, as the main loop posts them.
	void step(u32 ms) { device->postEvent(adoptRef(new CEventSystemFlowUpdate(ms)).get()); }
	// Updates of 10 ms until ms have passed.
	void advance(u32 ms)
	{
		for (u32 done = 0; done < ms; done += 10)
			step(10);
	}
	// Updates of 10 ms until ms have passed, each followed by a frame as the game's own loop draws one:
	// what a change brings is in the player's sight from its update on.
	void playFramed(u32 ms)
	{
		for (u32 done = 0; done < ms; done += 10)
		{
			step(10);
			device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
		}
	}
	// Updates of 10 ms until the condition holds; false after limit ms.
	template <class F>
	bool advanceUntil(F condition, u32 limit = 60000)
	{
		for (u32 done = 0; done <= limit; done += 10)
		{
			if (condition())
				return true;
			step(10);
		}
		return false;
	}

	SceneNode* activeScene() const { return game->getSceneManager()->getActiveScene(); }

	// Until no scene is switching, after a first tenth of a second.
	void settle()
	{
		advance(100);
		ASSERT_TRUE(advanceUntil([this] { return game->getSceneManager()->getSwitchCount() == 0; }, 5000));
	}
	// A key pressed and let go, as the window reports it, then settled.
	void releaseKey(u32 key)
	{
		device->postEvent(adoptRef(new CEventInputKeyDown(0, key, false, false)).get());
		step(10);
		device->postEvent(adoptRef(new CEventInputKeyUp(0, key, false, false)).get());
		settle();
	}
	// The node's press as it reaches its scene, then settled.
	void press(SceneNode* scene, BaseNode* node)
	{
		ASSERT_NE(nullptr, node);
		scene->onEvent(adoptRef(new CEventNodePressed(node)).get());
		settle();
	}

	std::string profileFile() const { return data.path + "/data/Fennlark/Quillbrook/profile.dat"; }
	// The file is UTF-16LE with a byte-order mark; its keys are ASCII. Empty when there is none.
	std::string readProfile() const
	{
		std::ifstream in(profileFile(), std::ios::binary);
		std::stringstream bytes;
		bytes << in.rdbuf();
		const std::string raw = bytes.str();
		std::string text;
		for (size_t i = raw.compare(0, 2, "\xFF\xFE") == 0 ? 2 : 0; i + 1 < raw.size(); i += 2)
			text += raw[i];
		return text;
	}

	CTemporaryFolder data;
	CDeviceStub* device = nullptr;
	CRefHolder<GGame> game;
};

// Where a point of the node's own space lies in the window, once a frame has placed the node: the
// pointer's messages and the hit tests take the window's coordinates.
inline core::vector2df windowPointOf(const BaseNode* node, f32 x, f32 y)
{
	core::vector3df at(x, y, 0.f);
	node->getAbsoluteTransformation().transformVect(at);
	return core::vector2df(at.X, at.Y);
}

// The middle of a node in the window, a frame drawn first to place it.
inline core::vector2df drawnMiddleOf(CDeviceStub* device, const BaseNode* node)
{
	device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
	return windowPointOf(node, node->getBounds().X / 2.f, node->getBounds().Y / 2.f);
}

// A click at a spot of the window, in whole pixels as the pointer's messages give them, a frame drawn
// before it.
inline void clickAtSpot(CDeviceStub* device, const core::vector2df& spot)
{
	const s32 x = static_cast<s32>(spot.X), y = static_cast<s32>(spot.Y);
	device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
	device->postEvent(adoptRef(new CEventInputMouseMove(x, y)).get());
	device->postEvent(adoptRef(new CEventInputMouseLeftDown(x, y)).get());
	device->postEvent(adoptRef(new CEventInputMouseLeftUp(x, y)).get());
}

// Moves the node so that a point of it that takes the pointer lies at the window's spot: the point
// deepest inside what takes the pointer, over its bounds (round its place for a node whose size is its
// look's alone). Near an edge, or on a see-through pixel's rim, the spot would come and go under a
// resting pointer as the look waves.
inline void putNodeAt(CDeviceStub* device, const SceneManager* manager, BaseNode* node, const core::vector2df& spot)
{
	device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
	const core::vector3df& scale = manager->getScale();
	const core::vector3df& bounds = node->getBounds();
	const bool sized = bounds.X > 0.f && bounds.Y > 0.f;
	const core::vector2df from = sized ? core::vector2df(0.f, 0.f) : core::vector2df(-64.f, -64.f);
	const s32 wide = sized ? static_cast<s32>(bounds.X / 2.f) : 96,
			  high = sized ? static_cast<s32>(bounds.Y / 2.f) : 96;
	// Every 2 units; the depth of a point is how far the nearest point that does not take the pointer lies.
	std::vector<core::vector2df> points(wide * high);
	std::vector<bool> hits(wide * high);
	for (s32 j = 0; j < high; ++j)
		for (s32 i = 0; i < wide; ++i)
		{
			core::vector2df& point = points[j * wide + i];
			point = windowPointOf(node, from.X + 2.f * i, from.Y + 2.f * j);
			hits[j * wide + i] = node->hitTestSubtree(core::vector3df(std::floor(point.X), std::floor(point.Y), 0.f));
		}
	const auto depthOf = [&hits, wide, high](s32 i, s32 j)
	{
		const s32 most = std::max(wide, high);
		for (s32 r = 1; r < most; ++r)
			for (s32 dj = -r; dj <= r; ++dj)
				for (s32 di = -r; di <= r; ++di)
				{
					const s32 x = i + di, y = j + dj;
					if ((std::abs(di) == r || std::abs(dj) == r) &&
						(x < 0 || y < 0 || x >= wide || y >= high || !hits[y * wide + x]))
						return r;
				}
		return most;
	};
	s32 deepest = 0;
	core::vector2df point;
	for (s32 j = 0; j < high; ++j)
		for (s32 i = 0; i < wide; ++i)
			if (hits[j * wide + i])
				if (const s32 depth = depthOf(i, j); depth > deepest)
				{
					deepest = depth;
					point = points[j * wide + i];
				}
	if (deepest == 0)
		FAIL() << "no point of the node takes the pointer";
	const core::vector3df& at = node->getPosition();
	node->setPosition(core::vector3df(at.X + (spot.X - point.X) / scale.X, at.Y + (spot.Y - point.Y) / scale.Y, at.Z));
	device->postEvent(adoptRef(new CEventSystemFlowDraw()).get());
	ASSERT_TRUE(node->hitTestSubtree(core::vector3df(std::floor(spot.X), std::floor(spot.Y), 0.f)));
}
} // namespace apptest
