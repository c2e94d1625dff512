/*
 * Checks the engine device: how it orders and dispatches to receivers, makes and replaces its
 * video driver, keeps time, and hands out its settings and services. Most tests share a fixture in
 * which named recorders write into one trace, so a single comparison shows who heard an event and
 * in what order. Time comes from a stepped clock that the tests move by hand; the timer has to
 * tick before it shows the change. The tests of the missing display run in a child process,
 * because they change process-wide state and could hang. The last groups drive the slot behind the
 * device singleton with creation functions that fail or ask back, and count the attempts in a
 * shared static that each test resets first.
 */
#include "DeviceTestSupport.h"

#include "core/CPropertyContainer.h"
#include "platform/CEngineDeviceSingleton.h"
#include "platform/CFileSystem.h"
#include "platform/CMainLoop.h"
#include "platform/CSoundManager.h"
#include "platform/CTimerManager.h"
#include "platform/DeviceSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

using namespace fw;
using namespace fw::devtest;

namespace
{
// An entry is the recorder's name and a short form of the event: "early:d" for a draw,
// "poster:u10" for an update of 10 ms, "r:e9" for the release of the video driver.
typedef std::vector<std::string> Trace;

// Gives each test a fresh device, clock and trace.
class DeviceTest : public testing::Test
{
protected:
	// The clock comes first because the device is built on it.
	void SetUp() override
	{
		clock = adoptRef(new CSteppedClock);
		device = adoptRef(new CTestDevice(clock.get()));
		// The receivers here are the test's own; the device's sound manager has its own test.
		device->removeEventReceiver(device->getSoundManager());
	}

	// The local reference ends with the return, so the pointer is good just as long as the device
	// keeps the recorder. A test that removes a recorder and still needs it must hold a reference
	// of its own. The default mask lets all categories through.
	CRecorder* addRecorder(const std::string& name, s32 priority, u32 mask = ~0u)
	{
		CRefHolder<CRecorder> recorder = adoptRef(new CRecorder(trace, name, mask));
		EXPECT_TRUE(device->addEventReceiver(recorder.get(), priority));
		return recorder.get(); // the device holds it
	}

	// The cast is unchecked. It holds because SetUp took the sound manager out and the tests using
	// this add nothing but recorders.
	std::vector<std::string> receiverNames() const
	{
		std::vector<std::string> names;
		const core::array<CEventReceiver*> receivers = device->getEventReceivers();
		for (u32 i = 0; i < receivers.size(); ++i)
			names.push_back(static_cast<CRecorder*>(receivers[i])->getName());
		return names;
	}

	// The temporary holder lives to the end of the full expression, so drawEvent().get() stays
	// valid for the whole postEvent call.
	static CRefHolder<CEvent> drawEvent() { return CRefHolder<CEvent>::adopted(new CEventSystemFlowDraw); }

	CRefHolder<CSteppedClock> clock;
	CRefHolder<CTestDevice> device;
	Trace trace;
};
} // namespace

TEST_F(DeviceTest, ReceiversInPriorityOrderFilteredByMask)
{
	addRecorder("late", 2);
	addRecorder("early", -1);
	addRecorder("keys", 0, EVENT_CATEGORY_KEYBOARD);
	// False means that no receiver took the event. "keys" is missing from the trace because a draw
	// is not in its keyboard category.
	EXPECT_FALSE(device->postEvent(drawEvent().get()));
	EXPECT_EQ(Trace({"early:d", "late:d"}), trace);

	// The first that takes the event ends the walk.
	trace.clear();
	// The lowest priority stands first, so index 0 is "early" with -1. Its answer of true keeps
	// the event from "late".
	static_cast<CRecorder*>(device->getEventReceivers()[0])->answer = true;
	EXPECT_TRUE(device->postEvent(drawEvent().get()));
	EXPECT_EQ(Trace({"early:d"}), trace);
}

TEST_F(DeviceTest, EqualPrioritiesEndWhereTheHeapSortLeavesThem)
{
	// Letters are in order of addition. Among the equal priorities, E, F and G come out as E, G,
	// F.
	const std::pair<const char*, s32> additions[] = {{"A", 1}, {"B", -1}, {"C", 0}, {"D", 1}, {"E", 2}, {"F", 2},
		{"G", 2}, {"H", 2}};
	for (int i = 0; i < 7; ++i)
		addRecorder(additions[i].first, additions[i].second);
	EXPECT_EQ(std::vector<std::string>({"B", "C", "A", "D", "E", "G", "F"}), receiverNames());
	// The eighth addition sorts again and moves receivers that were already there: E, ahead of G
	// and F before, now stands behind them. Nothing may rely on the order of receivers with equal
	// priority.
	addRecorder(additions[7].first, additions[7].second);
	EXPECT_EQ(std::vector<std::string>({"B", "C", "A", "D", "G", "F", "E", "H"}), receiverNames());
}

TEST_F(DeviceTest, AddRefusesNullAndDuplicatesAndHoldsAReference)
{
	CRefHolder<CRecorder> recorder = adoptRef(new CRecorder(trace));
	EXPECT_FALSE(device->addEventReceiver(nullptr, 0));
	EXPECT_TRUE(device->addEventReceiver(recorder.get(), 0));
	EXPECT_FALSE(device->addEventReceiver(recorder.get(), 5));
	EXPECT_EQ(1u, device->getEventReceivers().size());
	// One reference is the test's, one the device's; the refused second addition took none.
	EXPECT_EQ(2, recorder->getReferenceCount());
	s32 priority = 7;
	EXPECT_TRUE(device->getEventReceiverPriority(recorder.get(), priority));
	EXPECT_EQ(0, priority) << "the refused second addition left the first priority";

	device->removeEventReceiver(recorder.get());
	device->removeEventReceiver(recorder.get()); // no longer there: ignored
	EXPECT_EQ(0u, device->getEventReceivers().size());
	// The 7 is a marker: for an unknown receiver the output must be left untouched, not set to 0.
	priority = 7;
	EXPECT_FALSE(device->getEventReceiverPriority(recorder.get(), priority));
	EXPECT_EQ(7, priority);
	EXPECT_EQ(1, recorder->getReferenceCount());

	// The device lets go of its receivers when it goes.
	device->addEventReceiver(recorder.get(), 0);
	// Gives up the fixture's reference, the last one, so the device is destroyed here and not in
	// the tear-down.
	device.release();
	EXPECT_EQ(1, recorder->getReferenceCount());
}

TEST_F(DeviceTest, ChangesDuringADispatchWaitForItsEnd)
{
	CRecorder* first = addRecorder("first", 0);
	CRecorder* second = addRecorder("second", 1);
	CRefHolder<CRecorder> newcomer = adoptRef(new CRecorder(trace, "new"));
	// The newcomer's -5 would put it before "first", but the walk has already begun.
	// addEventReceiver returns true although the addition is still pending.
	first->action = [&](CEvent*)
	{
		EXPECT_TRUE(device->addEventReceiver(newcomer.get(), -5));
		device->removeEventReceiver(second);
		device->removeEventReceiver(first);
	};
	device->postEvent(drawEvent().get());
	// The newcomer does not see this event; the removed one later in the list still does.
	EXPECT_EQ(Trace({"first:d", "second:d"}), trace);

	trace.clear();
	// The pending changes took effect when the first dispatch ended. The device held the sole
	// references to "first" and "second", so those pointers must not be used from here on.
	device->postEvent(drawEvent().get());
	EXPECT_EQ(Trace({"new:d"}), trace);
}

TEST_F(DeviceTest, ReAddingDuringADispatchCancelsTheRemovalAndNeverDoubles)
{
	CRecorder* actor = addRecorder("actor", 0);
	CRecorder* kept = addRecorder("kept", 1);
	CRefHolder<CRecorder> twice = adoptRef(new CRecorder(trace, "twice"));
	CRefHolder<CRecorder> withdrawn = adoptRef(new CRecorder(trace, "withdrawn"));
	actor->action = [&](CEvent*)
	{
		// Removed and added again, with a new priority: it stays, once.
		device->removeEventReceiver(kept);
		EXPECT_TRUE(device->addEventReceiver(kept, -1));
		// The re-addition has already cancelled the removal, so this is a plain duplicate and is
		// refused.
		EXPECT_FALSE(device->addEventReceiver(kept, -1));
		// Added twice in one dispatch: one entry.
		EXPECT_TRUE(device->addEventReceiver(twice.get(), 3));
		EXPECT_FALSE(device->addEventReceiver(twice.get(), 3));
		// Added and removed in one dispatch: never registered, and its reference is back.
		EXPECT_TRUE(device->addEventReceiver(withdrawn.get(), 4));
		device->removeEventReceiver(withdrawn.get());
	};
	device->postEvent(drawEvent().get());
	// This walk still follows the old order, actor (0) before kept (1). The new priority -1 shows
	// in the list checked next, where kept stands first.
	EXPECT_EQ(Trace({"actor:d", "kept:d"}), trace);
	EXPECT_EQ(std::vector<std::string>({"kept", "actor", "twice"}), receiverNames());
	// One is the test's own reference: the pending addition must give its reference back when it
	// is withdrawn. "twice" has two, the test's and the one from its single entry.
	EXPECT_EQ(1, withdrawn->getReferenceCount());
	EXPECT_EQ(2, twice->getReferenceCount());
}

TEST_F(DeviceTest, NestedDispatchKeepsTheOuterWalkIntact)
{
	CRecorder* poster = addRecorder("poster", 0);
	CRecorder* leaver = addRecorder("leaver", 1);
	addRecorder("last", 2);
	bool posted = false;
	// The poster also hears the update it posts, so the type check ignores that one and the flag
	// allows a single nested post. Without them it would post from inside its own post again and
	// again.
	poster->action = [&](CEvent* event)
	{
		if (posted || event->getTypeId() != CEventSystemFlowDraw::TypeId)
			return;
		posted = true;
		device->postEvent(adoptRef(new CEventSystemFlowUpdate(10)).get());
	};
	// Leaves during the inner walk, while the outer one has yet to reach it. Applying the removal
	// at once would shift "last" into its place and the outer walk would pass over it.
	leaver->action = [&](CEvent* event)
	{
		if (event->getTypeId() == CEventSystemFlowUpdate::TypeId)
			device->removeEventReceiver(leaver);
	};
	device->postEvent(drawEvent().get());
	// The removal made in the inner dispatch waits for the outer one: nobody is skipped.
	EXPECT_EQ(Trace({"poster:d", "poster:u10", "leaver:u10", "last:u10", "leaver:d", "last:d"}), trace);
	EXPECT_EQ(std::vector<std::string>({"poster", "last"}), receiverNames());
}

TEST_F(DeviceTest, ReceiverReleasedByItsOwnerDuringADispatchLivesToItsEnd)
{
	CRecorder* actor = addRecorder("actor", 0);
	// Two references after the addition: the one from new, which the test owns, and the device's.
	CRecorder* doomed = new CRecorder(trace, "doomed");
	device->addEventReceiver(doomed, 1);
	actor->action = [&](CEvent*)
	{
		device->removeEventReceiver(doomed);
		// From here the device's reference alone keeps the object alive. If the removal released
		// it at once, the walk would go on to a deleted receiver.
		doomed->drop(); // the owner's reference
	};
	device->postEvent(drawEvent().get());
	EXPECT_EQ(Trace({"actor:d", "doomed:d"}), trace);
	EXPECT_EQ(std::vector<std::string>({"actor"}), receiverNames());
}

TEST_F(DeviceTest, SettingsHoldTheSixDefaults)
{
	CPropertyContainer* settings = device->getSettings();
	ASSERT_NE(nullptr, settings);
	// The order counts as well: the loop compares the names by index and the values by name.
	const std::pair<const char*, const char*> expected[] = {{"PublisherName", "Parrowind"},
		{"TitleName", "Ostrel Sample"}, {"TitleCaption", "Ostrel Sample"}, {"ProfilesCryptKey", ""},
		{"AssetsCryptKey", ""}, {"AssetsFolder", "assets"}};
	ASSERT_EQ(6u, settings->getItemCount());
	for (s32 i = 0; i < 6; ++i)
	{
		EXPECT_STREQ(expected[i].first, settings->getNameAt(i).c_str());
		EXPECT_STREQ(expected[i].second, settings->getString(expected[i].first).c_str());
		// The values are held as wide strings, while getString gives them back as narrow ones.
		EXPECT_EQ(PDT_STRINGW, settings->getValueAt(i)->getTypeId());
	}
	EXPECT_STREQ(SETTING_ASSETS_CRYPT_KEY, "AssetsCryptKey");
	settings->setStringW(SETTING_TITLE_CAPTION, L"Quillbrook");
	// Fetches the container again, to show that the device hands out the one that was changed and
	// not a copy.
	EXPECT_STREQ("Quillbrook", device->getSettings()->getString(SETTING_TITLE_CAPTION).c_str());
}

TEST(Device, DriverChoices)
{
	// The lines are those that must be in the log; others may be there too.
	struct SCase
	{
		s32 type;
		bool made;
		std::vector<SLogLine> lines;
	};
	// No window can be made here: only the null driver, asked for, serves.
	const std::string noOpenGL = "Could not create OpenGL driver.";
	const std::string noDirect3D = "Direct3D is not available: the OpenGL driver is used instead.";
	// Types 1 and 2 fall back to OpenGL, so they log the notice and then fail just as type 3 does.
	// 4 and -1 lie outside the known range on either side and fail before any driver is tried.
	const SCase cases[] = {
		{0, true, {}},
		{1, false, {{LOG_INFORMATION, noDirect3D}, {LOG_ERROR, noOpenGL}}},
		{2, false, {{LOG_INFORMATION, noDirect3D}, {LOG_ERROR, noOpenGL}}},
		{3, false, {{LOG_ERROR, noOpenGL}}},
		{4, false, {{LOG_ERROR, "Unable to create video driver of unknown type."}}},
		{-1, false, {{LOG_ERROR, "Unable to create video driver of unknown type."}}},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "driver type " << c.type);
		// Made before the device, so that it also catches what is logged during creation.
		CLogLines log;
		SDeviceCreationParameters params;
		params.VideoDriver = c.type;
		CRefHolder<CSteppedClock> clock = adoptRef(new CSteppedClock);
		testing::internal::CaptureStdout();
		testing::internal::CaptureStderr();
		CRefHolder<CDeviceStub> device = adoptRef(createDevice(params, clock.get()));
		// The engine says nothing of its own.
		EXPECT_EQ("", testing::internal::GetCapturedStdout());
		EXPECT_EQ("", testing::internal::GetCapturedStderr());

		ASSERT_EQ(c.made, device.get() != nullptr);
		if (c.made)
		{
			ASSERT_NE(nullptr, device->getVideoDriver());
			EXPECT_EQ(video::EDT_NULL, device->getVideoDriver()->getDriverType());
			EXPECT_TRUE(device->isWindowActive());
			EXPECT_EQ(c.type, device->getCreationParameters().VideoDriver);
		}
		for (const SLogLine& line : c.lines)
			EXPECT_TRUE(log.has(line.level, line.text)) << line.text;
		EXPECT_TRUE(log.has(LOG_INFORMATION, "Irrlicht Engine version 1.4.2"));
		// A device that could not get its driver is closed before createDevice returns null. One
		// that was made is still open here, so the line must be absent.
		EXPECT_EQ(!c.made, log.has(LOG_INFORMATION, "closeDevice() was called"));
	}
}

TEST(Device, EngineVersionMismatchIsLogged)
{
	CLogLines log;
	SDeviceCreationParameters params;
	// A different version is worth a warning but does not stop the creation; the device then
	// stores the library's own version in its parameters.
	params.EngineVersion = "1.3";
	CRefHolder<CSteppedClock> clock = adoptRef(new CSteppedClock);
	CRefHolder<CDeviceStub> device = adoptRef(createDevice(params, clock.get()));
	EXPECT_TRUE(log.has(LOG_WARNING,
		"Warning: The library version of the Irrlicht Engine (1.4.2) does not match the version the "
		"application was compiled with (1.3). This may cause problems."));
	EXPECT_EQ("1.4.2", std::string(device->getCreationParameters().EngineVersion.c_str()));
}

TEST_F(DeviceTest, ReinitializeReleasesThenCreatesAndKeepsTheClock)
{
	addRecorder("all", 0);
	// Moves the timer away from its starting value, so that a timer reset by the reinitialization
	// would show below.
	clock->now += 1234;
	device->getTimer()->tick();
	const u32 before = device->getTimer()->getTime();
	// Kept for comparison alone: the driver is released during reinitialize and must not be used
	// afterwards.
	video::IVideoDriver* oldDriver = device->getVideoDriver();

	SDeviceCreationParameters params;
	params.WindowSize = core::dimension2d<s32>(1024, 768);
	params.EngineVersion = "other";
	CRefHolder<CRecorder> watcher = adoptRef(new CRecorder(trace, "watch"));
	watcher->action = [&](CEvent* event)
	{
		if (event->getTypeId() == CEventDeviceVideoDriverCreated::TypeId)
		{
			EXPECT_EQ(device->getVideoDriver(), static_cast<CEventDeviceVideoDriverCreated*>(event)->getDriver());
		}
		if (event->getTypeId() == CEventDeviceVideoDriverReleased::TypeId)
		{
			EXPECT_EQ(oldDriver, device->getVideoDriver()); // still there while receivers let go
		}
	};
	device->addEventReceiver(watcher.get(), 1);

	EXPECT_TRUE(device->reinitialize(params));
	// Both receivers hear of the release before either hears of the creation, so everything tied
	// to the old driver can be let go first.
	EXPECT_EQ(Trace({"all:e9", "watch:e9", "all:e10", "watch:e10"}), trace);
	ASSERT_NE(nullptr, device->getVideoDriver());
	EXPECT_EQ(1024, device->getCreationParameters().WindowSize.Width);
	EXPECT_EQ("1.4.2", std::string(device->getCreationParameters().EngineVersion.c_str()));

	clock->now += 10;
	device->getTimer()->tick();
	// Exactly 10 more than before: the timer neither restarted nor lost the clock it was given.
	EXPECT_EQ(before + 10, device->getTimer()->getTime());
}

namespace
{
// Finished means that the child closed its pipe in time and exited with 0. A timeout, a signal or
// another exit code leaves it false, with the output read so far kept for the failure message.
struct SChildOutcome
{
	bool finished = false;
	std::string output;
};

// Runs the body in a child process that writes its findings to the pipe it gets; gives up on a
// child that has not ended within the deadline (a hang is what such tests look for).
SChildOutcome runInChild(const std::function<void(int)>& body, int deadlineMilliseconds)
{
	SChildOutcome outcome;
	int pipeEnds[2];
	if (pipe(pipeEnds) != 0)
		return outcome;
	const pid_t child = fork();
	if (child == 0)
	{
		close(pipeEnds[0]);
		body(pipeEnds[1]);
		// Leaves without static destructors, exit handlers or flushing of the buffers copied from
		// the parent, so the child does not go on as a second test run.
		_exit(0);
	}
	// The parent's own copy of the write end would keep the pipe open, and the read below would
	// not see its end when the child exits.
	close(pipeEnds[1]);
	const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMilliseconds);
	for (;;)
	{
		// Worked out anew in each round, so the deadline covers the whole run. With 10000 ms and a
		// first piece of output after 3000, the next poll waits at most 7000.
		const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
		pollfd entry = {pipeEnds[0], POLLIN, 0};
		if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0)
		{
			kill(child, SIGKILL);
			break;
		}
		char buffer[512];
		const ssize_t count = read(pipeEnds[0], buffer, sizeof(buffer));
		// A count of 0 is the end of the pipe, reached once the child has closed its end or
		// exited.
		if (count <= 0)
		{
			outcome.finished = true;
			break;
		}
		outcome.output.append(buffer, static_cast<size_t>(count));
	}
	close(pipeEnds[0]);
	int status = 0;
	// Collects the child on both ways out of the loop, so that a killed one does not stay behind
	// as a zombie.
	waitpid(child, &status, 0);
	outcome.finished = outcome.finished && WIFEXITED(status) && WEXITSTATUS(status) == 0;
	return outcome;
}
} // namespace

TEST(Device, WithoutADisplayOpenGLFailsAndSaysWhichDisplay)
{
	struct SCase
	{
		const char* display; // null: unset
		const char* line;
	};
	const SCase cases[] = {
		{nullptr, "Can't open the X display: DISPLAY is not set, so no window can be made."},
		{":987", "Can't open the X display \":987\": no window can be made."},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.display ? c.display : "unset");
		// The environment and the window maker belong to the whole process. Changing them in the
		// child leaves the following tests as they were.
		const SChildOutcome outcome = runInChild(
			[&](int out)
			{
				if (c.display)
					setenv("DISPLAY", c.display, 1);
				else
					unsetenv("DISPLAY");
				// The real desktop window, not the stand-in these tests use.
				CDeviceLinux::setWindowMaker(nullptr);
				std::string report;
				{
					CLogLines log;
					SDeviceCreationParameters params;
					params.VideoDriver = DEVICE_DRIVER_OPENGL;
					// No clock is handed over here, unlike in the other tests.
					CRefHolder<CDeviceStub> device = adoptRef(createDevice(params));
					report = device ? "made\n" : "none\n";
					// Errors alone go into the report, so that information lines about the engine
					// or the system do not disturb the exact comparison.
					for (const SLogLine& line : log.lines)
						if (line.level == LOG_ERROR)
							report += line.text + "\n";
				}
				// A short or failed write exits with 1, which the parent reports as not finished.
				if (write(out, report.data(), report.size()) != static_cast<ssize_t>(report.size()))
					_exit(1);
			},
			10000);
		ASSERT_TRUE(outcome.finished) << "no answer: " << outcome.output;
		// The reason about the display has to come before the general error about the driver.
		EXPECT_EQ(std::string("none\n") + c.line + "\nCould not create OpenGL driver.\n", outcome.output);
	}
}

TEST_F(DeviceTest, FailedReinitializeLeavesNoDriverAndNoDraws)
{
	struct SCase
	{
		s32 type;
		const char* line;
	};
	// OpenGL without a window (none can be made here) fails rather than running unseen.
	const SCase cases[] = {
		{9, "Unable to create video driver of unknown type."},
		{DEVICE_DRIVER_OPENGL, "Could not create OpenGL driver."},
	};
	addRecorder("r", 0);
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.line);
		trace.clear();
		SDeviceCreationParameters params;
		params.VideoDriver = c.type;
		{
			CLogLines log;
			EXPECT_FALSE(device->reinitialize(params));
			EXPECT_TRUE(log.has(LOG_ERROR, c.line));
		}
		EXPECT_EQ(nullptr, device->getVideoDriver());
		// The old driver was released and no creation was announced, so receivers do not take up a
		// driver that is not there.
		EXPECT_EQ(Trace({"r:e9"}), trace);

		// The loop keeps updating but draws nothing.
		trace.clear();
		device->setFrameInterval(10);
		device->setUpdateStep(10);
		// The clock as it stands now: the previous case's pass ended by waiting for the next frame.
		device->getTimer()->tick();
		// With the last tick at the present time, the 10 ms added below make exactly one update
		// step and one due frame. The update appears as "u10"; the frame has no driver, so no draw
		// follows it.
		device->setLastTick(device->getTimer()->getTime());
		device->setRunning(true);
		clock->now += 10;
		CMainLoop(device.get()).runPass();
		EXPECT_EQ(Trace({"r:u10"}), trace);

		// Brings the null driver back, so that the next case again has a driver to release.
		params.VideoDriver = 0;
		EXPECT_TRUE(device->reinitialize(params));
		EXPECT_NE(nullptr, device->getVideoDriver());
	}
}

TEST_F(DeviceTest, SleepWithPauseTimerDoesNotCount)
{
	device->getTimer()->setTime(100);
	// The clock sleeps 40 ms, but the timer is stopped meanwhile and stays at 100. The second
	// sleep runs with the timer going and brings it to 140.
	device->sleep(40, true);
	device->getTimer()->tick();
	EXPECT_EQ(100u, device->getTimer()->getTime());
	device->sleep(40, false);
	device->getTimer()->tick();
	EXPECT_EQ(140u, device->getTimer()->getTime());
	EXPECT_EQ(std::vector<u32>({40, 40}), clock->sleeps);
	// The pause must undo itself, or the timer would stand still after the first sleep.
	EXPECT_FALSE(device->getTimer()->isStopped());
}

TEST_F(DeviceTest, RunAndCloseDevice)
{
	EXPECT_FALSE(device->isRunning());
	CDeviceStub* stub = device.get();
	// The qualified name skips virtual dispatch, so the base class's own run() is tested whatever
	// the test device overrides.
	EXPECT_TRUE(stub->CDeviceStub::run());
	EXPECT_TRUE(device->isRunning());
	CLogLines log;
	device->closeDevice();
	EXPECT_FALSE(device->isRunning());
	EXPECT_TRUE(log.has(LOG_INFORMATION, "closeDevice() was called"));
}

// The processors manager is made above the device and handed to it: the device holds it and
// gives it every device event before any other receiver.
TEST(Device, TheProcessorsManagerItIsGivenHearsFirst)
{
	Trace trace;
	CRefHolder<CSteppedClock> clock = adoptRef(new CSteppedClock);
	CRefHolder<CDeviceStub> device = adoptRef(createDevice(SDeviceCreationParameters(), clock.get()));
	EXPECT_EQ(nullptr, device->getProcessorsManager());
	CRefHolder<CTimerManager> timers = adoptRef(device->createTimerManager());
	ASSERT_TRUE(timers);
	// A single reference: the caller owns the new manager, and the device has kept none.
	EXPECT_EQ(1, timers->getReferenceCount());

	const CRefHolder<CRecorder> late = adoptRef(new CRecorder(trace, "late"));
	device->addEventReceiver(late.get(), -5);
	const CRefHolder<CRecorder> first = adoptRef(new CRecorder(trace, "first"));
	const CRefHolder<CRecorder> second = adoptRef(new CRecorder(trace, "second"));
	device->setProcessorsManager(first.get());
	EXPECT_EQ(first.get(), device->getProcessorsManager());
	device->postEvent(CRefHolder<CEvent>::adopted(new CEventSystemFlowDraw).get());
	EXPECT_EQ(Trace({"late:d", "first:d"}), trace) << "priority -1, after a receiver that asked for less";

	// Another one replaces it, null lets it go; the same one again changes nothing.
	device->setProcessorsManager(second.get());
	// A repeated call must not register the manager a second time or take more references; the
	// count of 3 below would show it.
	device->setProcessorsManager(second.get());
	// Back to the test's own reference: both the held one and the one from the registration are
	// gone.
	EXPECT_EQ(1, first->getReferenceCount());
	EXPECT_EQ(3, second->getReferenceCount()) << "held and registered";
	trace.clear();
	device->postEvent(CRefHolder<CEvent>::adopted(new CEventSystemFlowDraw).get());
	EXPECT_EQ(Trace({"late:d", "second:d"}), trace);
	device->setProcessorsManager(nullptr);
	EXPECT_EQ(nullptr, device->getProcessorsManager());
	EXPECT_EQ(1, second->getReferenceCount());
	device->removeEventReceiver(late.get());
}

TEST(Device, ServicesNameTheDeviceOwnParts)
{
	CRefHolder<CSteppedClock> clock = adoptRef(new CSteppedClock);
	CRefHolder<CDeviceStub> device = adoptRef(createDevice(SDeviceCreationParameters(), clock.get()));
	const SServices services = device->getServices();
	EXPECT_EQ(device.get(), services.device);
	EXPECT_EQ(device->getSoundManager(), services.sound);
	EXPECT_EQ(device->getDictionary(), services.dictionary);
	EXPECT_EQ(device->getCursorControl(), services.cursor);
	// The device does not make these four itself, so they stay null until something above it fills
	// them in.
	EXPECT_EQ(nullptr, services.timers);
	EXPECT_EQ(nullptr, services.profiles);
	EXPECT_EQ(nullptr, services.random);
	EXPECT_EQ(nullptr, services.content);
}

namespace
{
// Shared by both creation functions below. A test sets it to 0 before it makes its slot, because
// the constructor already makes an attempt.
int s_attempts = 0;
CDeviceStub* failTwiceThenCreate()
{
	// Counts first, so attempts 1 and 2 give null and the third makes a device, whose reference
	// goes to the caller.
	if (++s_attempts <= 2)
		return nullptr;
	CRefHolder<CSteppedClock> clock = adoptRef(new CSteppedClock);
	return createDevice(SDeviceCreationParameters(), clock.get());
}

CEngineDeviceSlot* s_reentrantSlot = nullptr;
// Asks the slot for its device from within that slot's own creation, once a test has set the
// pointer. While it is null this is just a creation that fails.
CDeviceStub* askWhileCreating()
{
	++s_attempts;
	if (s_reentrantSlot)
		s_reentrantSlot->getDevice();
	return nullptr;
}
} // namespace

TEST(EngineDeviceSingleton, OneDeviceWithTheNullDriver)
{
	CDeviceStub* device = CEngineDeviceSingleton::Instance().getDevice();
	ASSERT_NE(nullptr, device);
	// A second call must give the same device and not make another.
	EXPECT_EQ(device, CEngineDeviceSingleton::Instance().getDevice());
	ASSERT_NE(nullptr, device->getVideoDriver());
	EXPECT_EQ(video::EDT_NULL, device->getVideoDriver()->getDriverType());
	EXPECT_EQ(DEVICE_DRIVER_NULL, device->getCreationParameters().VideoDriver);
	EXPECT_EQ(800, device->getCreationParameters().WindowSize.Width);
	EXPECT_EQ(600, device->getCreationParameters().WindowSize.Height);
	EXPECT_EQ(16, device->getCreationParameters().ColorBits);
	EXPECT_EQ(16, device->getCreationParameters().DepthBits);
}

TEST(EngineDeviceSingleton, SlotRetriesWhileCreationFails)
{
	s_attempts = 0;
	CEngineDeviceSlot slot(&failTwiceThenCreate);
	EXPECT_EQ(1, s_attempts);
	// The second attempt, again a failure. The next call makes the third and succeeds, and from
	// then on the stored device is returned with no further attempt.
	EXPECT_EQ(nullptr, slot.getDevice());
	CDeviceStub* device = slot.getDevice();
	EXPECT_EQ(3, s_attempts);
	ASSERT_NE(nullptr, device);
	EXPECT_EQ(device, slot.getDevice());
	EXPECT_EQ(3, s_attempts);
	EXPECT_EQ(1, device->getReferenceCount()); // the slot's, dropped with the slot
}

TEST(EngineDeviceSingleton, AskingDuringCreationThrows)
{
	s_attempts = 0;
	// With no creation function at all the slot gives null and does not crash.
	CEngineDeviceSlot slot(nullptr);
	EXPECT_EQ(nullptr, slot.getDevice());
	CEngineDeviceSlot reentrant(&askWhileCreating); // first attempt: no slot to ask yet
	s_reentrantSlot = &reentrant;
	EXPECT_THROW(reentrant.getDevice(), std::logic_error);
	// Cleared so that the last call fails in the ordinary way. Had the exception left the slot
	// marked as creating, that call would throw as well. The three attempts are the constructor,
	// the throwing call and this last one.
	s_reentrantSlot = nullptr;
	EXPECT_EQ(nullptr, reentrant.getDevice()); // and it can try again
	EXPECT_EQ(3, s_attempts);
}

namespace fw
{
namespace
{
TEST(DeviceServices, OwnsAFileSystemThatReadsTheLiveSettingsAndADictionary)
{
	// Declared before the device and so destroyed after it, as the device works with a pointer to
	// it.
	devtest::CSteppedClock clock;
	auto device = adoptRef(new devtest::CTestDevice(&clock));
	ASSERT_NE(nullptr, device->getFileSystem());
	ASSERT_NE(nullptr, device->getDictionary());
	// Settings changed after the device exists are the ones the file system uses: without a
	// publisher there is no data folder, rather than one at the root of the disk.
	device->getSettings()->set("PublisherName", createPropertyDataStringW(L""));
	EXPECT_TRUE(device->getFileSystem()->getUserDataFolder().empty());
	const core::stringc name = device->getFileSystem()->createUniqueName(".", "shot");
	EXPECT_EQ(10u, name.size());
}
} // namespace
} // namespace fw
