/*
 * Checks a window device against a live X server: which screen modes it lists and switches to, how
 * it sets and restores gamma ramps, and how an icon file becomes its window's icon. The fixture's
 * tests change something through the device, wait for it to handle its events, and then read the
 * result from the server over their own connection, `input`. The tests without RandR start a
 * second server and compare a text report of a device there, made in a forked child or in this
 * process. Tests of what happens at the end release `describer` first, then `device`, and read the
 * server again.
 */
#include "WindowTestSupport.h"

#include "ScreenSupport.h"
#include "content/ContentServices.h"
#include "platform/DeviceTestSupport.h"
#include "platform/os/Folders.h"
#include "support/XServerSupport.h"

#include <IVideoModeList.h>
#include <X11/Xatom.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace fw;
using namespace fw::wintest;

namespace
{
class DisplayWindowTest : public WindowTest
{
protected:
	// The base class goes first, so the saved ramps are the last ones written; putGammaBack opens
	// its own connection and needs nothing that is torn down by then.
	void TearDown() override
	{
		WindowTest::TearDown();
		// Whatever a failed test left, the next one finds the server's ramps as they were.
		if (!originalGamma.empty())
			putGammaBack();
	}

	// Call it before the test's first gamma change: an empty originalGamma tells TearDown there is
	// nothing to restore.
	void keepGamma() { originalGamma = gammaRamps(input); }
	void putGammaBack()
	{
		Display* display = XOpenDisplay(nullptr);
		XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
		// The vector holds red, then green, then blue in equal parts: 768 values give 256 entries
		// a channel.
		const int size = static_cast<int>(originalGamma.size() / 3);
		XRRCrtcGamma* gamma = XRRAllocGamma(size);
		std::copy(originalGamma.begin(), originalGamma.begin() + size, gamma->red);
		std::copy(originalGamma.begin() + size, originalGamma.begin() + 2 * size, gamma->green);
		std::copy(originalGamma.begin() + 2 * size, originalGamma.end(), gamma->blue);
		// Only the first CRTC is written, and the server takes only a ramp of that CRTC's own
		// size.
		XRRSetCrtcGamma(display, resources->crtcs[0], gamma);
		XRRFreeGamma(gamma);
		XRRFreeScreenResources(resources);
		// Closing the connection also sends what is still queued, so the ramps have reached the
		// server on return.
		XCloseDisplay(display);
	}

	// Differs from openGLParameters() only in the full-screen fields, so passing
	// openGLParameters() itself to reinitialize is the way back to a window.
	SDeviceCreationParameters fullScreen(s32 width, s32 height) const
	{
		SDeviceCreationParameters params = openGLParameters();
		params.FullScreen = true;
		params.DesktopResolution = false;
		params.WindowSize = core::dimension2d<s32>(width, height);
		return params;
	}

	// Asks the server, not the device, so a device that misreports its mode is still caught.
	std::pair<int, int> screen() const { return currentScreenSize(input); }

	std::vector<unsigned short> originalGamma;
};

// Size and depth must both match; the position in the list does not matter.
bool hasMode(const video::IVideoModeList* list, u32 width, u32 height, s32 depth)
{
	for (s32 i = 0; i < list->getVideoModeCount(); ++i)
		if (list->getVideoModeResolution(i) == core::dimension2d<u32>(width, height) &&
			list->getVideoModeDepth(i) == depth)
			return true;
	return false;
}
} // namespace

TEST_F(DisplayWindowTest, TheModeListHoldsEveryModeOfTheScreenAndTheDesktops)
{
	CExtraMode extra(input, 800, 600);
	ASSERT_TRUE(extra.isOffered());
	const std::pair<int, int> desktop = screen();
	const s32 depth = DefaultDepth(input, DefaultScreen(input));
	const video::IVideoModeList* list = device->getVideoModeList();
	// The exact count catches a mode listed twice or one too many, which hasMode would not notice.
	EXPECT_EQ(2, list->getVideoModeCount());
	EXPECT_TRUE(hasMode(list, 800, 600, depth));
	EXPECT_TRUE(hasMode(list, static_cast<u32>(desktop.first), static_cast<u32>(desktop.second), depth));
	EXPECT_EQ(core::dimension2d<u32>(static_cast<u32>(desktop.first), static_cast<u32>(desktop.second)),
		list->getDesktopResolution());
	EXPECT_EQ(depth, list->getDesktopDepth());
}

TEST_F(DisplayWindowTest, FullScreenSwitchesTheModeAndTheDesktopsComesBackWheneverTheGameLeaves)
{
	CExtraMode extra(input, 800, 600);
	ASSERT_TRUE(extra.isOffered());
	const std::pair<int, int> desktop = extra.original();
	const std::pair<int, int> switched(800, 600);

	ASSERT_TRUE(device->reinitialize(fullScreen(800, 600)));
	EXPECT_EQ(switched, screen());
	EXPECT_TRUE(device->isFullscreen());
	EXPECT_EQ(core::dimension2d<s32>(800, 600), device->getCreationParameters().WindowSize);
	EXPECT_EQ(core::dimension2d<u32>(800, 600), device->getVideoDriver()->getScreenSize());

	// Another program takes the keyboard: the desktop's mode while the game is away, the game's
	// when it returns.
	const Window other = XCreateSimpleWindow(input, DefaultRootWindow(input), 0, 0, 100, 100, 0, 0, 0);
	// Only a viewable window can take the focus, otherwise the server answers BadMatch, so mapping
	// comes before XSetInputFocus.
	XMapWindow(input, other);
	XSync(input, False);
	XSetInputFocus(input, other, RevertToParent, CurrentTime);
	XFlush(input);
	// The mode changes while the device handles its events; reading the screen before this entry
	// is seen could still find 800 x 600.
	ASSERT_TRUE(pumpUntil([this] { return seen("app:0"); }));
	EXPECT_EQ(desktop, screen());
	XDestroyWindow(input, other);
	// With the other window gone the focus does not come back by itself: the device's window is
	// mapped again if need be, raised and given the focus.
	XMapRaised(input, window());
	XSync(input, False);
	XSetInputFocus(input, window(), RevertToParent, CurrentTime);
	XFlush(input);
	ASSERT_TRUE(pumpUntil([this] { return seen("app:1"); }));
	EXPECT_EQ(switched, screen());

	// Back to a window.
	ASSERT_TRUE(device->reinitialize(openGLParameters()));
	EXPECT_EQ(desktop, screen());
	EXPECT_FALSE(device->isFullscreen());

	// And at the end, from full screen.
	ASSERT_TRUE(device->reinitialize(fullScreen(800, 600)));
	EXPECT_EQ(switched, screen());
	// From here the device is gone, and the check relies on `input` alone to read the restored
	// mode.
	describer.release();
	device.release();
	EXPECT_EQ(desktop, screen());
}

TEST_F(DisplayWindowTest, AModeTheScreenDoesNotOfferIsRefusedAndTheGameGoesOnAtTheDesktops)
{
	const std::pair<int, int> desktop = screen();
	devtest::CLogLines log;
	// A refused mode is not a failed call: reinitialize returns true, the device counts as full
	// screen, and its WindowSize becomes the desktop's instead of 640 x 480.
	ASSERT_TRUE(device->reinitialize(fullScreen(640, 480)));
	EXPECT_TRUE(log.has(LOG_ERROR, "Switch to fullscreen: The graphics mode is not supported."));
	EXPECT_EQ(desktop, screen());
	EXPECT_TRUE(device->isFullscreen());
	EXPECT_EQ(core::dimension2d<s32>(desktop.first, desktop.second), device->getCreationParameters().WindowSize);
	// Cleared so that only an entry recorded after the refused switch can end the wait.
	trace.clear();
	ASSERT_TRUE(pumpUntil([this] { return seen("d"); }));
}

TEST_F(DisplayWindowTest, GammaRampsAreSetReadBackAndPutBackAtTheEnd)
{
	// Kept before the first change, so TearDown can restore the ramps even when an assertion below
	// ends the test early.
	keepGamma();
	ASSERT_EQ(3u * 256, originalGamma.size()) << "the screen has no 256-entry gamma ramps";
	ASSERT_TRUE(device->setGammaRamp(2.f, 1.f, 0.5f, 0.f, 0.f));
	const std::vector<unsigned short> ramps = gammaRamps(input);
	ASSERT_EQ(originalGamma.size(), ramps.size());
	// Entry i is (i / 255) ^ (1 / gamma) of the full scale.
	EXPECT_EQ(static_cast<unsigned short>(std::trunc(std::pow(128 / 255.0, 0.5) * 65535 + 0.5)), ramps[128]);
	// A gamma of 1 leaves the ramp straight: 128 / 255 of 65535 is exactly 32896.
	EXPECT_EQ(static_cast<unsigned short>(std::trunc(128 / 255.0 * 65535 + 0.5)), ramps[256 + 128]);
	// A gamma of 0.5 squares the fraction: 16512.502 plus 0.5 truncates to 16513.
	EXPECT_EQ(static_cast<unsigned short>(std::trunc(std::pow(128 / 255.0, 2.0) * 65535 + 0.5)), ramps[512 + 128]);

	// The starting values differ from the expected ones, so each check passes only if the call
	// wrote its result.
	f32 red = 0.f, green = 0.f, blue = 0.f, brightness = 1.f, contrast = 1.f;
	ASSERT_TRUE(device->getGammaRamp(red, green, blue, brightness, contrast));
	EXPECT_NEAR(2.f, red, 0.05f);
	EXPECT_NEAR(1.f, green, 0.05f);
	EXPECT_NEAR(0.5f, blue, 0.05f);
	EXPECT_EQ(0.f, brightness);
	EXPECT_EQ(0.f, contrast);

	describer.release();
	device.release();
	// Compared before TearDown runs, whose own restoring would hide a device that left its ramps
	// behind.
	EXPECT_EQ(originalGamma, gammaRamps(input));
}

namespace
{
// Runs the body in a child process and returns what it wrote to the pipe it gets; empty when it
// did not end within the deadline.
std::string runInChild(const std::function<std::string()>& body)
{
	int pipeEnds[2];
	if (pipe(pipeEnds) != 0)
		return "";
	const pid_t child = fork();
	if (child == 0)
	{
		// Each side closes the end it does not use; the parent's copy of the write end must go
		// too, or its read would never see the end of the data.
		close(pipeEnds[0]);
		const std::string report = body();
		const bool written = write(pipeEnds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
		// _exit skips the exit handlers and static destructors the child inherited, which belong
		// to the parent's run.
		_exit(written ? 0 : 1);
	}
	close(pipeEnds[1]);
	std::string output;
	const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
	for (;;)
	{
		// The poll wakes at least every 100 ms so that the deadline is checked again even when the
		// child writes nothing.
		pollfd entry = {pipeEnds[0], POLLIN, 0};
		if (std::chrono::steady_clock::now() > end || poll(&entry, 1, 100) < 0)
		{
			kill(child, SIGKILL);
			// A partial report is dropped, so a child that hung cannot pass for one that finished.
			output.clear();
			break;
		}
		// A timeout leaves revents at zero. A hang-up alone must go on to read, whose result of 0
		// ends the loop.
		if (!(entry.revents & (POLLIN | POLLHUP)))
			continue;
		char buffer[256];
		const ssize_t count = read(pipeEnds[0], buffer, sizeof(buffer));
		if (count <= 0)
			break;
		output.append(buffer, static_cast<size_t>(count));
	}
	close(pipeEnds[0]);
	// Reaps the child, killed or finished, so that no zombie stays; its exit status is not looked
	// at.
	waitpid(child, nullptr, 0);
	return output;
}

// What a device on the display named by $DISPLAY makes of its modes and gamma, and the lines
// it logs beside information.
std::string describeDevice()
{
	std::string out;
	devtest::CLogLines log;
	CRefHolder<CWindowDevice> device = adoptRef(new CWindowDevice(openGLParameters()));
	if (!device->getVideoDriver())
		return std::string("no driver\n");
	const video::IVideoModeList* modes = device->getVideoModeList();
	out += "modes " + std::to_string(modes->getVideoModeCount()) + " desktop " +
		std::to_string(modes->getDesktopResolution().Width) + "x" +
		std::to_string(modes->getDesktopResolution().Height) + "\n";
	// Lines logged while the device was created are dropped: the report holds only those of the
	// gamma and mode calls below.
	log.lines.clear();
	out += std::string("gamma set ") + (device->setGammaRamp(2.f, 2.f, 2.f, 0.f, 0.f) ? "yes" : "no") + "\n";
	// Left unset because only the call's success goes into the report.
	f32 r, g, b, brightness, contrast;
	out += std::string("gamma read ") + (device->getGammaRamp(r, g, b, brightness, contrast) ? "yes" : "no") + "\n";
	SDeviceCreationParameters params = openGLParameters();
	params.FullScreen = true;
	params.WindowSize = core::dimension2d<s32>(800, 600);
	// The size is read back after the switch, so the report shows what the device settled on
	// rather than the 800 x 600 asked for.
	out += std::string("full screen ") + (device->reinitialize(params) ? "yes" : "no") + " " +
		std::to_string(device->getCreationParameters().WindowSize.Width) + "x" +
		std::to_string(device->getCreationParameters().WindowSize.Height) + "\n";
	for (const devtest::SLogLine& line : log.lines)
		if (line.level != LOG_INFORMATION)
			out += line.text + "\n";
	return out;
}

// Both gamma calls are refused but only one gamma line is logged, and full screen succeeds at the
// server's own 1024 x 768.
const char* const WITHOUT_RANDR = "modes 1 desktop 1024x768\n"
								  "gamma set no\n"
								  "gamma read no\n"
								  "full screen yes 1024x768\n"
								  "The display has no gamma ramps: the gamma stays as it is.\n"
								  "Switch to fullscreen: The graphics mode is not supported.\n";

bool hasGamma(CWindowDevice* device)
{
	f32 r, g, b, brightness, contrast;
	return device->getGammaRamp(r, g, b, brightness, contrast);
}
} // namespace

// Where the X server cannot change modes or gamma, each such call says so once and the game runs on.
TEST(DisplayWithoutRandr, ModesAndGammaAreRefusedWithOneLineEachAndTheGameGoesOn)
{
	const testprocess::CXServer server({"-extension", "RANDR"}, "1024x768x24");
	ASSERT_FALSE(server.name.empty()) << "no second X server could be started";
	const std::string report = runInChild(
		[&]
		{
			// Set after the fork, so the parent's DISPLAY stays as it was.
			setenv("DISPLAY", server.name.c_str(), 1);
			return describeDevice();
		});
	EXPECT_EQ(WITHOUT_RANDR, report);
}

// Modes and gamma are those of the display the device's window is on, even after a device of
// this process, or of the parent that forked it, asked another display for theirs.
TEST(DisplayWithoutRandr, EachDeviceAsksTheDisplayItsWindowIsOn)
{
	const testprocess::CXServer server({"-extension", "RANDR"}, "1024x768x24");
	ASSERT_FALSE(server.name.empty()) << "no second X server could be started";
	{
		// This device is destroyed at the end of the block, so whatever it could still pass on to
		// the next ones is state of the process, which a forked child inherits as well.
		CRefHolder<CWindowDevice> first = adoptRef(new CWindowDevice(openGLParameters()));
		ASSERT_TRUE(first->getVideoDriver());
		ASSERT_TRUE(hasGamma(first.get())) << "the test's display has no gamma ramps";
	}
	EXPECT_EQ(WITHOUT_RANDR,
		runInChild(
			[&]
			{
				setenv("DISPLAY", server.name.c_str(), 1);
				return describeDevice();
			}))
		<< "in a forked child";
	{
		testprocess::CEnvironmentSetting display("DISPLAY", server.name);
		EXPECT_EQ(WITHOUT_RANDR, describeDevice()) << "in this process";
	}
	// The reverse direction: having been refused on the other server must not stick to a device on
	// the test's display.
	CRefHolder<CWindowDevice> back = adoptRef(new CWindowDevice(openGLParameters()));
	ASSERT_TRUE(back->getVideoDriver());
	EXPECT_TRUE(hasGamma(back.get())) << "back on the test's display";
}

namespace
{
// Low byte first, as icon files store numbers: 0x0102 becomes 02 01. put32 builds on this, low
// half first.
void put16(std::string& out, u32 value)
{
	out += static_cast<char>(value & 0xFF);
	out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, u32 value)
{
	put16(out, value & 0xFFFF);
	put16(out, value >> 16);
}

// An icon file of one 32-bit image, 2 x 2: pixels top row first.
std::string twoByTwoIcon(const u32 (&pixels)[4])
{
	std::string image;
	put32(image, 40);
	put32(image, 2);
	// The height in an icon's bitmap header counts the colour rows and the mask rows together: 2 +
	// 2.
	put32(image, 4);
	put16(image, 1);
	put16(image, 32);
	// Six zero fields fill the header up to its 40 bytes: 16 are written above, 24 here.
	for (int i = 0; i < 6; ++i)
		put32(image, 0);
	// Bitmap rows are stored bottom up, so pixels 2 and 3 are written before 0 and 1.
	for (int row = 1; row >= 0; --row)
		for (int x = 0; x < 2; ++x)
			put32(image, pixels[row * 2 + x]);
	image += std::string(8, '\0'); // the mask, unused beside the alpha
	std::string file;
	put16(file, 0);
	put16(file, 1);
	put16(file, 1);
	file += std::string(4, '\0');
	put16(file, 1);
	put16(file, 32);
	put32(file, static_cast<u32>(image.size()));
	// Where the image starts: a 6-byte file header plus one 16-byte entry. The size before it is
	// 64: 40 of header, 16 of pixels, 8 of mask.
	put32(file, 22);
	return file + image;
}

// The window's _NET_WM_ICON as 32-bit items; empty when it has none.
std::vector<unsigned long> iconProperty(Display* display, Window window)
{
	Atom type = 0;
	int format = 0;
	unsigned long count = 0;
	unsigned long after = 0;
	unsigned char* data = nullptr;
	std::vector<unsigned long> items;
	// The length is counted in 32-bit units, so up to 65536 items come in one call; the 2 x 2 icon
	// has 6.
	if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 16, False, XA_CARDINAL,
			&type, &format, &count, &after, &data) == Success &&
		data && format == 32)
	{
		// Xlib hands 32-bit items out as longs, sign-extended.
		const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
		// Where a long has 64 bits, 0xFFFF0000 may arrive as 0xFFFFFFFFFFFF0000; the mask makes it
		// comparable again.
		for (unsigned long i = 0; i < count; ++i)
			items.push_back(values[i] & 0xFFFFFFFFul);
	}
	// Outside the condition above, since a property of another format also returns memory to free.
	if (data)
		XFree(data);
	return items;
}
} // namespace

// The program's icon, from the working directory when none lies beside the program, in a folder
// whose path holds dots and spaces.
TEST(WindowIcon, TheIconFileBecomesTheWindowsIconDecodedByTheImageManager)
{
	Display* display = os::openDisplay();
	ASSERT_NE(nullptr, display) << "no X display: run the window tests under xvfb-run";
	registerContentServices();
	// mkdtemp writes the real name over the X's, so this must be a writable array; the cleanup
	// uses it as well.
	char pattern[] = "/tmp/qb icon.XXXXXX";
	ASSERT_NE(nullptr, mkdtemp(pattern));
	const std::string folder = std::string(pattern) + "/my game.1";
	ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
	core::stringc previous;
	ASSERT_TRUE(os::getCurrentFolder(previous));

	for (bool withIcon : {true, false})
	{
		SCOPED_TRACE(withIcon ? "icon.ico" : "none");
		// Four different colours and alphas, so swapped rows, swapped channels or a lost alpha
		// each change the result.
		const u32 pixels[4] = {0xFFFF0000, 0x8000FF00, 0x00000000, 0xFF0000FF};
		if (withIcon)
		{
			// The temporary stream closes at the end of this statement, so the file is complete
			// before the device looks for it.
			std::ofstream(folder + "/icon.ico", std::ios::binary) << twoByTwoIcon(pixels);
		}
		else
			std::remove((folder + "/icon.ico").c_str());
		ASSERT_TRUE(os::setCurrentFolder(folder.c_str()));
		CRefHolder<CWindowDevice> device = adoptRef(new CWindowDevice(openGLParameters()));
		// Restored before the first assertion that could leave the test; the icon is therefore
		// looked for while the device is constructed.
		os::setCurrentFolder(previous);
		ASSERT_NE(nullptr, device->getWindow());
		XSync(display, False);
		const std::vector<unsigned long> icon = iconProperty(display, static_cast<Window>(device->getWindowId()));
		if (withIcon)
			EXPECT_EQ(std::vector<unsigned long>({2, 2, 0xFFFF0000, 0x8000FF00, 0x00000000, 0xFF0000FF}), icon);
		else
			EXPECT_TRUE(icon.empty());
	}
	// The file goes first, then the inner folder, then the outer: rmdir removes only empty ones.
	std::remove((folder + "/icon.ico").c_str());
	rmdir(folder.c_str());
	rmdir(pattern);
	XCloseDisplay(display);
}
