// The staged program itself under the X server: its window is found and read from outside, as a
// player sees it. The test focuses the window as a window manager would (the game's clock stands
// still while it is in the background), clicks with XTest and closes it with WM_DELETE_WINDOW.
//
// QB_E2E_PROGRAM in the environment names another build of the program (a sanitizer build).

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;

// Long enough for a start under a window on a machine busy with other work.
const std::chrono::seconds DEADLINE(60);

std::string programPath()
{
	const char* other = std::getenv("QB_E2E_PROGRAM");
	return other && *other ? other : QB_GAME_PROGRAM;
}

struct SRgb
{
	int r, g, b;
};

// The colours the test tells the screens apart by (the drawings' own colours, within a margin).
bool isLogoOrange(SRgb c)
{
	return c.r > 210 && c.g > 130 && c.g < 180 && c.b < 110;
}
bool isLogoBlue(SRgb c)
{
	return c.r < 90 && c.g > 95 && c.g < 150 && c.b > 190;
}
bool isIntroNavy(SRgb c)
{
	return c.r < 45 && c.g > 30 && c.g < 55 && c.b > 50 && c.b < 80;
}
bool isBarYellow(SRgb c)
{
	return c.r > 220 && c.g > 170 && c.g < 215 && c.b < 110;
}
// The cream paper of the menu's board and of the panels over it.
bool isPanelCream(SRgb c)
{
	return c.r > 240 && c.g > 225 && c.b > 190 && c.b < 235;
}
// The teal face of the game's buttons.
bool isButtonTeal(SRgb c)
{
	return c.g > c.r + 30 && c.b > c.r + 10;
}

// A folder of the test's own holding the program and what it needs; removed with the object.
class CGameFolder
{
public:
	CGameFolder()
	{
		std::string pattern = (fs::temp_directory_path() / "qb e2e.XXXXXX").string();
		root = mkdtemp(&pattern[0]) ? pattern : std::string();
	}
	~CGameFolder()
	{
		std::error_code error;
		fs::remove_all(root, error);
	}
	CGameFolder(const CGameFolder&) = delete;
	CGameFolder& operator=(const CGameFolder&) = delete;

	std::string root;
};

class GameProgram : public ::testing::Test
{
protected:
	void SetUp() override
	{
		display = XOpenDisplay(nullptr);
		ASSERT_NE(nullptr, display) << "no X display: run the e2e tests under xvfb-run";
		ASSERT_FALSE(folder.root.empty());
		stage = folder.root + "/stage";
		fs::create_directories(stage + "/logos");
		fs::create_directories(folder.root + "/runtime");
		fs::permissions(folder.root + "/runtime", fs::perms::owner_all);
		const fs::path program = programPath();
		const fs::path staged = program.parent_path();
		// A copy of the program: it finds its files beside its own path, which a link would not move.
		fs::copy_file(program, stage + "/quillbrook");
		fs::copy_file(staged / "assets.oca", stage + "/assets.oca");
		// The window's icon; a build that staged none is caught where the icon is checked.
		std::error_code noIcon;
		fs::copy_file(staged / "icon.ico", stage + "/icon.ico", noIcon);
		fs::create_directory_symlink(staged / "assets", stage + "/assets");
		// The second logo stays until it is clicked: a file on disk beside the program comes before
		// the staged one.
		std::ofstream(stage + "/logos/Logos.xml") << "<?xml version=\"1.0\"?>\n<Logos>\n"
													 "\t<Logo Image=\"logos/Fennlark.png\" Time=\"1500\" />\n"
													 "\t<Logo Image=\"logos/Quillbrook.png\" Time=\"600000\" "
													 "Skippable=\"true\" />\n</Logos>\n";
	}

	void TearDown() override
	{
		for (pid_t pid : started)
			if (waitpid(pid, nullptr, WNOHANG) == 0)
			{
				kill(pid, SIGKILL);
				waitpid(pid, nullptr, 0);
			}
		if (display)
			XCloseDisplay(display);
	}

	// The environment's "NAME=value" entries in settings replace or add to the test's; a name
	// without "=" takes the variable away. With an output file, what the program prints goes there.
	pid_t start(const std::vector<std::string>& settings = {}, const std::string& output = "")
	{
		std::vector<std::string> own = {"XDG_DATA_HOME=" + folder.root + "/data",
			"XDG_STATE_HOME=" + folder.root + "/state", "XDG_RUNTIME_DIR=" + folder.root + "/runtime"};
		own.insert(own.end(), settings.begin(), settings.end());
		const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
		std::vector<std::string> environment;
		for (char** entry = environ; *entry; ++entry)
		{
			const std::string text = *entry;
			if (std::none_of(own.begin(), own.end(), [&](const std::string& o) { return nameOf(o) == nameOf(text); }))
				environment.push_back(text);
		}
		for (const std::string& entry : own)
			if (entry.find('=') != std::string::npos)
				environment.push_back(entry);
		std::vector<char*> envp;
		for (std::string& entry : environment)
			envp.push_back(&entry[0]);
		envp.push_back(nullptr);
		std::string path = stage + "/quillbrook";
		char* argv[] = {&path[0], nullptr};
		pid_t pid = -1;
		// Started from another folder than its own.
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		if (!output.empty())
		{
			posix_spawn_file_actions_addopen(&actions, 2, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
			posix_spawn_file_actions_adddup2(&actions, 2, 1);
		}
		if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data()) != 0)
			pid = -1;
		posix_spawn_file_actions_destroy(&actions);
		if (pid > 0)
			started.push_back(pid);
		return pid;
	}

	// The exit status within the deadline; -1 while it still runs.
	int waitForExit(pid_t pid)
	{
		const auto end = std::chrono::steady_clock::now() + DEADLINE;
		int status = 0;
		while (std::chrono::steady_clock::now() < end)
		{
			const pid_t done = waitpid(pid, &status, WNOHANG);
			if (done == pid)
				return status;
			if (done < 0)
				return -1;
			poll(nullptr, 0, 20);
		}
		return -1;
	}

	// The game's top-level window: viewable, named "Quillbrook".
	Window findWindow()
	{
		Window root = 0, parent = 0, *children = nullptr;
		unsigned int count = 0;
		Window found = 0;
		if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
			return 0;
		for (unsigned int i = 0; i < count && !found; ++i)
		{
			char* name = nullptr;
			XWindowAttributes attributes;
			if (XFetchName(display, children[i], &name) && name && std::string(name) == "Quillbrook" &&
				XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
				found = children[i];
			if (name)
				XFree(name);
		}
		if (children)
			XFree(children);
		return found;
	}

	// Polls until the condition holds; false at the deadline.
	bool waitUntil(const std::function<bool()>& condition)
	{
		const auto end = std::chrono::steady_clock::now() + DEADLINE;
		while (std::chrono::steady_clock::now() < end)
		{
			if (condition())
				return true;
			poll(nullptr, 0, 20);
		}
		return false;
	}

	// Does the action, then waits a while for the condition before doing it again; false at the
	// deadline. On a busy machine a frame can take long: an input repeated at once would be taken
	// twice, one given while a scene still slides would be lost.
	bool retryUntil(const std::function<void()>& action, const std::function<bool()>& condition,
		std::chrono::milliseconds patience = std::chrono::milliseconds(1500))
	{
		const auto end = std::chrono::steady_clock::now() + DEADLINE;
		while (std::chrono::steady_clock::now() < end)
		{
			if (condition())
				return true;
			action();
			const auto next = std::min(end, std::chrono::steady_clock::now() + patience);
			while (std::chrono::steady_clock::now() < next)
			{
				if (condition())
					return true;
				poll(nullptr, 0, 20);
			}
		}
		return false;
	}

	SRgb pixel(Window window, int x, int y)
	{
		XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
		if (!image)
			return {-1, -1, -1};
		const unsigned long value = XGetPixel(image, 0, 0);
		XDestroyImage(image);
		return {static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
			static_cast<int>(value & 0xFF)};
	}

	// Where a point of the 1024 x 768 design screen lies in the window: the game keeps the design's
	// proportions and centres it between two black bars.
	bool toWindow(Window window, double x, double y, int& windowX, int& windowY)
	{
		XWindowAttributes attributes;
		if (!XGetWindowAttributes(display, window, &attributes))
			return false;
		// As the game fits its design: stretched over a screen whose shape is within a tenth of the
		// design's (1280 by 1024 is), else scaled whole between two bars.
		const double design = 1024.0 / 768.0;
		const double shape = static_cast<double>(attributes.width) / attributes.height;
		if (std::abs(shape - design) / design < 0.1)
		{
			windowX = static_cast<int>(x * attributes.width / 1024.0);
			windowY = static_cast<int>(y * attributes.height / 768.0);
			return true;
		}
		const double scale = std::min(attributes.width / 1024.0, attributes.height / 768.0);
		windowX = static_cast<int>((attributes.width - 1024.0 * scale) / 2 + x * scale);
		windowY = static_cast<int>((attributes.height - 768.0 * scale) / 2 + y * scale);
		return true;
	}

	// A point of the design screen in the window, however the game fitted it.
	SRgb designPixel(Window window, int x, int y)
	{
		int windowX = 0, windowY = 0;
		if (!toWindow(window, x, y, windowX, windowY))
			return {-1, -1, -1};
		return pixel(window, windowX, windowY);
	}

	void focus(Window window)
	{
		XRaiseWindow(display, window);
		XSetInputFocus(display, window, RevertToParent, CurrentTime);
		XSync(display, False);
	}

	void click(Window window, int x, int y)
	{
		int windowX = 0, windowY = 0;
		toWindow(window, x, y, windowX, windowY);
		int rootX = 0, rootY = 0;
		Window child;
		XTranslateCoordinates(display, window, DefaultRootWindow(display), windowX, windowY, &rootX, &rootY, &child);
		XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
		XTestFakeButtonEvent(display, 1, True, CurrentTime);
		XTestFakeButtonEvent(display, 1, False, CurrentTime);
		XSync(display, False);
	}

	void closeWindow(Window window)
	{
		XEvent event = {};
		event.xclient.type = ClientMessage;
		event.xclient.window = window;
		event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
		event.xclient.format = 32;
		event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
		event.xclient.data.l[1] = CurrentTime;
		XSendEvent(display, window, False, NoEventMask, &event);
		XSync(display, False);
	}

	void pressKey(KeySym key)
	{
		const KeyCode code = XKeysymToKeycode(display, key);
		XTestFakeKeyEvent(display, code, True, CurrentTime);
		XTestFakeKeyEvent(display, code, False, CurrentTime);
		XSync(display, False);
	}

	// The pixels of a rectangle of the design screen, as the window shows them.
	std::vector<unsigned long> designArea(Window window, int x, int y, int width, int height)
	{
		std::vector<unsigned long> pixels;
		int left = 0, top = 0, right = 0, bottom = 0;
		if (!toWindow(window, x, y, left, top) || !toWindow(window, x + width, y + height, right, bottom))
			return pixels;
		const int w = right - left, h = bottom - top;
		XImage* image = XGetImage(display, window, left, top, w, h, AllPlanes, ZPixmap);
		if (!image)
			return pixels;
		for (int row = 0; row < h; ++row)
			for (int column = 0; column < w; ++column)
				pixels.push_back(XGetPixel(image, column, row));
		XDestroyImage(image);
		return pixels;
	}

	// The run a player makes: logos, a click on the skippable one, the start-up bar, the menu.
	void playThrough(Window& window)
	{
		ASSERT_TRUE(waitUntil([&] { return (window = findWindow()) != 0; })) << "no window";
		focus(window);
		// A point inside both logos' marks, and one of the background.
		ASSERT_TRUE(waitUntil([&] { return isLogoOrange(designPixel(window, 512, 284)); })) << "first logo";
		ASSERT_TRUE(waitUntil([&] { return isLogoBlue(designPixel(window, 512, 284)); })) << "second logo";
		// Shown for ten minutes unless clicked.
		click(window, 512, 384);
		ASSERT_TRUE(waitUntil([&] { return isIntroNavy(designPixel(window, 40, 40)); })) << "the start-up scene";
		ASSERT_TRUE(waitUntil([&] { return isBarYellow(designPixel(window, 216, 574)); })) << "the bar moving";
		// The menu, under the player list and the name entry at a first start.
		ASSERT_TRUE(waitUntil([&] { return !isIntroNavy(designPixel(window, 40, 40)); })) << "the next scene";
	}

	// The sides of the square images in the window's _NET_WM_ICON, in order; empty without one.
	std::vector<unsigned long> iconSizes(Window window)
	{
		Atom type = 0;
		int format = 0;
		unsigned long count = 0, after = 0;
		unsigned char* data = nullptr;
		std::vector<unsigned long> sides;
		if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20, False,
				XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
			data && format == 32)
		{
			// Width, height, then the pixels; Xlib hands 32-bit items out as longs.
			const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
			for (unsigned long at = 0; at + 2 <= count;)
			{
				const unsigned long width = items[at] & 0xFFFFFFFFul, height = items[at + 1] & 0xFFFFFFFFul;
				if (width != height || width == 0 || width * height > count - at - 2)
				{
					sides.push_back(0);
					break;
				}
				sides.push_back(width);
				at += 2 + width * height;
			}
		}
		if (data)
			XFree(data);
		return sides;
	}

	// The lines the program printed: only its own ("quillbrook: ..."), or all of them.
	static std::vector<std::string> printed(const std::string& path, bool ownOnly)
	{
		std::ifstream in(path);
		std::vector<std::string> lines;
		for (std::string line; std::getline(in, line);)
			if (!ownOnly || line.compare(0, 12, "quillbrook: ") == 0)
				lines.push_back(line);
		return lines;
	}

	Display* display = nullptr;
	CGameFolder folder;
	std::string stage;
	std::vector<pid_t> started;
};

TEST_F(GameProgram, StartsShowsItsScenesKeepsOneInstanceAndClosesWithZero)
{
	const pid_t first = start();
	ASSERT_GT(first, 0);
	Window window = 0;
	playThrough(window);
	if (HasFatalFailure())
		return;

	// The window wears the program's icon, every size of it.
	EXPECT_EQ((std::vector<unsigned long>{256, 48, 32, 16}), iconSizes(window));

	// Something else has the keyboard; a second start raises the first and ends at once.
	XSetInputFocus(display, PointerRoot, RevertToParent, CurrentTime);
	XSync(display, False);
	const pid_t second = start();
	ASSERT_GT(second, 0);
	const int secondStatus = waitForExit(second);
	ASSERT_TRUE(WIFEXITED(secondStatus)) << "the second start did not end";
	EXPECT_EQ(0, WEXITSTATUS(secondStatus));
	Window focused = 0;
	int revert = 0;
	ASSERT_TRUE(waitUntil(
		[&]
		{
			XGetInputFocus(display, &focused, &revert);
			return focused == window;
		}))
		<< "the first window was not raised";

	closeWindow(window);
	const int status = waitForExit(first);
	ASSERT_TRUE(WIFEXITED(status)) << "the game did not end when its window was closed";
	EXPECT_EQ(0, WEXITSTATUS(status));
	// The profile folder was made under the publisher's and the title's names.
	EXPECT_TRUE(fs::is_directory(folder.root + "/data/Fennlark/Quillbrook"));
}

TEST_F(GameProgram, RunsFromTheArchiveAlone)
{
	fs::remove(stage + "/assets");
	const pid_t game = start();
	ASSERT_GT(game, 0);
	Window window = 0;
	playThrough(window);
	if (HasFatalFailure())
		return;
	closeWindow(window);
	const int status = waitForExit(game);
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(0, WEXITSTATUS(status));
}

TEST_F(GameProgram, WithoutADisplayItSaysSoAndEndsWithOne)
{
	const std::string output = folder.root + "/printed.txt";
	const pid_t game = start({"DISPLAY", "ALSOFT_DRIVERS=null"}, output);
	ASSERT_GT(game, 0);
	const int status = waitForExit(game);
	ASSERT_TRUE(WIFEXITED(status)) << "a game without a window must not run on unseen";
	EXPECT_EQ(1, WEXITSTATUS(status));
	EXPECT_EQ((std::vector<std::string>{
				  "quillbrook: error: Can't open the X display: DISPLAY is not set, so no window can be made.",
				  "quillbrook: error: Could not create OpenGL driver: there is no window to draw into",
				  "quillbrook: error: Failed to initialize game",
			  }),
		printed(output, true));
}

// No sound card: ALSA finds none for the default device (a configuration of the test's own, so
// that the machine's sound cards do not matter). The game says once that it runs without sound;
// the libraries' own lines show only when the player asks OpenAL Soft for a log level. (Without
// a display the start ends there, which is all this needs.)
TEST_F(GameProgram, WithoutASoundCardItSaysSoOnceAndTheLibrariesKeepQuiet)
{
	const std::string alsa = folder.root + "/asound.conf";
	std::ofstream(alsa) << "pcm.!default { type hw card \"QbNoSuchCard\" }\n";
	const struct
	{
		const char* logLevel;
		bool libraryLines;
	} cases[] = {{"ALSOFT_LOGLEVEL", false}, {"ALSOFT_LOGLEVEL=1", true}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.logLevel);
		const std::string output = folder.root + "/printed.txt";
		const pid_t game =
			start({"DISPLAY", "ALSOFT_DRIVERS=alsa", "ALSOFT_LOGFILE", "ALSA_CONFIG_PATH=" + alsa, c.logLevel}, output);
		ASSERT_GT(game, 0);
		const int status = waitForExit(game);
		ASSERT_TRUE(WIFEXITED(status));
		EXPECT_EQ(1, WEXITSTATUS(status));
		const std::vector<std::string> all = printed(output, false);
		std::vector<std::string> sound, library;
		for (const std::string& line : all)
		{
			if (line.compare(0, 12, "quillbrook: ") == 0 &&
				(line.find("sound") != std::string::npos || line.find("audio") != std::string::npos ||
					line.find("Audio") != std::string::npos))
				sound.push_back(line);
			if (line.compare(0, 7, "AL lib:") == 0 || line.compare(0, 8, "ALSA lib") == 0)
				library.push_back(line);
		}
		EXPECT_EQ(std::vector<std::string>{"quillbrook: No sound device could be opened: the game runs without sound."},
			sound);
		EXPECT_EQ(c.libraryLines, !library.empty()) << library.size() << " lines of the libraries";
	}
}
} // namespace

namespace
{
// The 16-bit samples of a WAV file written by OpenAL Soft's wave backend; empty when unreadable.
std::vector<short> waveSamples(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	std::vector<short> samples;
	if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
		return samples;
	size_t at = 12;
	while (at + 8 <= bytes.size())
	{
		const unsigned size = static_cast<unsigned char>(bytes[at + 4]) |
			static_cast<unsigned char>(bytes[at + 5]) << 8 | static_cast<unsigned char>(bytes[at + 6]) << 16 |
			static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 7])) << 24;
		if (bytes.compare(at, 4, "data") == 0)
		{
			// A file cut short (or sized 0 while written) keeps what is there.
			const size_t end = std::min(bytes.size(), size ? at + 8 + size : bytes.size());
			for (size_t i = at + 8; i + 1 < end; i += 2)
				samples.push_back(static_cast<short>(static_cast<unsigned char>(bytes[i]) | bytes[i + 1] << 8));
			return samples;
		}
		at += 8 + size + (size & 1);
	}
	return samples;
}

class MenuProgram : public GameProgram
{
protected:
	void SetUp() override
	{
		GameProgram::SetUp();
		// A player who has been here before: the menu greets Ann, with no first-start dialogs.
		fs::create_directories(folder.root + "/data/Fennlark/Quillbrook");
		std::ofstream(folder.root + "/data/Fennlark/Quillbrook/profile.dat")
			<< "<?xml version=\"1.0\"?>\n<Profiles>\n\t<CommonProfile>\n\t\t<Properties />\n\t</CommonProfile>\n"
			   "\t<Profile Name=\"Ann\" Active=\"true\">\n\t\t<Properties />\n\t</Profile>\n</Profiles>\n";
		// What the game mixes goes into a file.
		wave = folder.root + "/out.wav";
		const std::string conf = folder.root + "/alsoft.conf";
		std::ofstream(conf) << "[general]\nfrequency = 22050\nchannels = stereo\nsample-type = int16\n"
							   "hrtf = false\n[wave]\nfile = "
							<< wave << "\n";
		const char* drivers = std::getenv("ALSOFT_DRIVERS");
		savedDrivers = drivers ? drivers : "";
		hadDrivers = drivers != nullptr;
		setenv("ALSOFT_CONF", conf.c_str(), 1);
		setenv("ALSOFT_DRIVERS", "wave", 1);
	}
	void TearDown() override
	{
		unsetenv("ALSOFT_CONF");
		if (hadDrivers)
			setenv("ALSOFT_DRIVERS", savedDrivers.c_str(), 1);
		else
			unsetenv("ALSOFT_DRIVERS");
		GameProgram::TearDown();
	}

	// Escape, again now and then while a scene's transition may still hold the keys back, until the
	// condition holds; false at the deadline.
	bool closeWithEscape(Window, const std::function<bool()>& closed)
	{
		int polls = 0;
		return waitUntil(
			[&]
			{
				if (polls++ % 25 == 0)
					pressKey(XK_Escape);
				return closed();
			});
	}

	bool panelOver(Window window) { return isPanelCream(designPixel(window, 300, 400)); }

	std::string wave;
	std::string savedDrivers;
	bool hadDrivers = false;
};
} // namespace

TEST_F(MenuProgram, TheMenuLivesOpensItsScenesAndQuitsWithZeroAfterAsking)
{
	const pid_t game = start();
	ASSERT_GT(game, 0);
	Window window = 0;
	playThrough(window);
	if (HasFatalFailure())
		return;

	// The board has slid all the way in.
	ASSERT_TRUE(waitUntil([&] { return isPanelCream(designPixel(window, 676, 590)); })) << "the board in place";

	// The street moves between frames.
	const std::vector<unsigned long> street = designArea(window, 0, 680, 1024, 88);
	ASSERT_FALSE(street.empty());
	EXPECT_TRUE(waitUntil([&] { return designArea(window, 0, 680, 1024, 88) != street; })) << "a still street";

	// Credits and achievements slide over the menu and close with Escape.
	const struct
	{
		int x, y;
		const char* scene;
	} overlays[] = {{820, 476, "credits"}, {820, 406, "achievements"}};
	for (const auto& overlay : overlays)
	{
		ASSERT_FALSE(panelOver(window));
		// Clicks count once the menu's own transition has ended: the board all the way in.
		ASSERT_TRUE(waitUntil([&] { return isPanelCream(designPixel(window, 676, 590)); }));
		ASSERT_TRUE(retryUntil([&] { click(window, overlay.x, overlay.y); }, [&] { return panelOver(window); },
			std::chrono::milliseconds(3000)))
			<< overlay.scene << " did not open";
		// Keys count once the overlay's entrance has ended; the board's far edge arrives last.
		ASSERT_TRUE(waitUntil([&] { return isPanelCream(designPixel(window, 130, 400)); }));
		EXPECT_TRUE(
			closeWithEscape(window, [&] { return !panelOver(window) && isPanelCream(designPixel(window, 820, 590)); }))
			<< overlay.scene << " did not close";
	}

	// Quitting asks first; Escape keeps the game, "Yes" ends it with 0.
	ASSERT_TRUE(waitUntil([&] { return isPanelCream(designPixel(window, 676, 590)); }));
	ASSERT_TRUE(retryUntil([&] { click(window, 820, 546); },
		[&] { return isPanelCream(designPixel(window, 400, 480)); }, std::chrono::milliseconds(3000)))
		<< "no quit confirmation";
	ASSERT_TRUE(closeWithEscape(window, [&] { return !isPanelCream(designPixel(window, 400, 480)); }))
		<< "Escape did not close it";
	EXPECT_EQ(0, waitpid(game, nullptr, WNOHANG)) << "still running";
	ASSERT_TRUE(waitUntil([&] { return isPanelCream(designPixel(window, 676, 590)); }));
	ASSERT_TRUE(retryUntil([&] { click(window, 820, 546); },
		[&] { return isPanelCream(designPixel(window, 400, 480)); }, std::chrono::milliseconds(3000)));
	// "Yes" again only while the game still runs after a long while (a click lost to the entrance).
	int status = 0;
	const bool ended = retryUntil([&] { click(window, 412, 440); },
		[&] { return waitpid(game, &status, WNOHANG) == game; }, std::chrono::milliseconds(5000));
	ASSERT_TRUE(ended) << "the game did not end on Yes";
	ASSERT_TRUE(WIFEXITED(status)) << "the game did not end on Yes";
	EXPECT_EQ(0, WEXITSTATUS(status));

	// The menu music sounded: the mixed file is not silent.
	const std::vector<short> samples = waveSamples(wave);
	ASSERT_GT(samples.size(), 22050u) << "less than half a second mixed";
	int loudest = 0;
	for (short sample : samples)
		loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
	EXPECT_GT(loudest, 1000) << "silence in " << wave;
}

namespace
{
bool isFieldWhite(SRgb c)
{
	return c.r > 248 && c.g > 248 && c.b > 248;
}
bool isSwitchRed(SRgb c)
{
	return c.r > 170 && c.g < 140 && c.b < 130;
}
bool isSwitchGreen(SRgb c)
{
	return c.g > 130 && c.r < 150 && c.b < 130 && c.g > c.r + 30;
}

// Design points of the player list, the name entry and the options, as their scene files lay them.
const int NAME_FIELD_X = 512, NAME_FIELD_Y = 364;
const int NAME_OK_X = 412, NAME_OK_Y = 450;
const int LIST_PANEL_X = 250, LIST_PANEL_Y = 70;
const int LIST_PLAY_X = 512, LIST_PLAY_Y = 626;
const int LIST_NEW_X = 336, LIST_NEW_Y = 626;
const int LIST_ROWS_X = 322, LIST_ROWS_Y = 124;
const int MENU_OPTIONS_X = 820, MENU_OPTIONS_Y = 336;
const int MENU_PANEL_X = 700, MENU_PANEL_Y = 200;
const int OPTIONS_PANEL_X = 260, OPTIONS_PANEL_Y = 130;
const int SOUND_SWITCH_X = 630, SOUND_SWITCH_Y = 353;
const int MUSIC_SLIDER_X = 560, MUSIC_SLIDER_Y = 284;
const int OPTIONS_BACK_X = 512, OPTIONS_BACK_Y = 606;

class PlayersProgram : public GameProgram
{
protected:
	bool areOptionsShown(Window window)
	{
		const SRgb c = designPixel(window, SOUND_SWITCH_X, SOUND_SWITCH_Y);
		return isSwitchGreen(c) || isSwitchRed(c);
	}
	// Once the menu stands still (its panel free of any shade), a click on its Options button,
	// repeated while the options do not show: a click taken while a scene slides is lost.
	void openOptions(Window window)
	{
		ASSERT_TRUE(waitUntil(
			[&]
			{
				const SRgb a = designPixel(window, MENU_PANEL_X, MENU_PANEL_Y);
				poll(nullptr, 0, 100);
				const SRgb b = designPixel(window, MENU_PANEL_X, MENU_PANEL_Y);
				return isPanelCream(a) && isPanelCream(b);
			}))
			<< "the menu";
		ASSERT_TRUE(retryUntil([&] { click(window, MENU_OPTIONS_X, MENU_OPTIONS_Y); },
			[&] { return areOptionsShown(window); }, std::chrono::milliseconds(3000)))
			<< "the options";
	}
	bool isNameOkEnabled(Window window)
	{
		const SRgb c = designPixel(window, NAME_OK_X - 50, NAME_OK_Y);
		return c.g > 140 && c.b > 130 && c.r < 120;
	}
	void typeText(const char* text)
	{
		for (const char* c = text; *c; ++c)
		{
			const char name[2] = {*c, 0};
			const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(name));
			XTestFakeKeyEvent(display, code, True, CurrentTime);
			XTestFakeKeyEvent(display, code, False, CurrentTime);
		}
		XSync(display, False);
	}
	// The text of the profile file: UTF-16LE with a byte-order mark, keys in ASCII.
	std::string profileText()
	{
		std::ifstream in(folder.root + "/data/Fennlark/Quillbrook/profile.dat", std::ios::binary);
		const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		std::string text;
		for (size_t i = raw.compare(0, 2, "\xFF\xFE") == 0 ? 2 : 0; i + 1 < raw.size(); i += 2)
			text += raw[i];
		return text;
	}
	void closeAndExpectZero(pid_t pid, Window window)
	{
		closeWindow(window);
		const int status = waitForExit(pid);
		ASSERT_TRUE(WIFEXITED(status)) << "the game did not end";
		EXPECT_EQ(0, WEXITSTATUS(status));
	}
};

// Letters no key of the server's keyboard types: each gets a keycode the keyboard leaves unused
// (as a player's layout would give them a key), mapped before the game starts so that it reads
// the map with them; the keycodes are freed again afterwards.
class NamesProgram : public PlayersProgram
{
protected:
	void TearDown() override
	{
		for (const auto& mapped : keys)
		{
			KeySym none = NoSymbol;
			XChangeKeyboardMapping(display, mapped.second, 1, &none, 1);
		}
		if (display)
			XSync(display, False);
		PlayersProgram::TearDown();
	}
	bool mapKeys(std::initializer_list<KeySym> symbols)
	{
		int first = 0, last = 0, perCode = 0;
		XDisplayKeycodes(display, &first, &last);
		KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &perCode);
		if (!map)
			return false;
		auto symbol = symbols.begin();
		for (int code = first; code <= last && symbol != symbols.end(); ++code)
		{
			bool unused = true;
			for (int level = 0; level < perCode; ++level)
				unused = unused && map[(code - first) * perCode + level] == NoSymbol;
			if (!unused)
				continue;
			KeySym both[2] = {*symbol, *symbol};
			XChangeKeyboardMapping(display, code, 2, both, 1);
			keys[*symbol] = static_cast<KeyCode>(code);
			++symbol;
		}
		XFree(map);
		XSync(display, False);
		return symbol == symbols.end();
	}
	// A key typed: a mapped letter on its own key, a capital with Shift.
	void typeKey(KeySym symbol, bool shift = false)
	{
		const auto mapped = keys.find(symbol);
		const KeyCode code = mapped != keys.end() ? mapped->second : XKeysymToKeycode(display, symbol);
		const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
		if (shift)
			XTestFakeKeyEvent(display, shiftCode, True, CurrentTime);
		XTestFakeKeyEvent(display, code, True, CurrentTime);
		XTestFakeKeyEvent(display, code, False, CurrentTime);
		if (shift)
			XTestFakeKeyEvent(display, shiftCode, False, CurrentTime);
		XSync(display, False);
	}
	// The players' names in the profile file (UTF-16LE), as written, entities and all.
	std::vector<std::u16string> profileNames()
	{
		std::ifstream in(folder.root + "/data/Fennlark/Quillbrook/profile.dat", std::ios::binary);
		const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		std::u16string text;
		for (size_t i = raw.compare(0, 2, "\xFF\xFE") == 0 ? 2 : 0; i + 1 < raw.size(); i += 2)
			text +=
				static_cast<char16_t>(static_cast<unsigned char>(raw[i]) | static_cast<unsigned char>(raw[i + 1]) << 8);
		std::vector<std::u16string> names;
		const std::u16string key = u"<Profile Name=\"";
		for (size_t at = text.find(key); at != std::u16string::npos; at = text.find(key, at + 1))
		{
			const size_t start = at + key.size();
			names.push_back(text.substr(start, text.find(u'"', start) - start));
		}
		return names;
	}
	// Columns of the name field holding the ink of its text.
	int inkColumns(Window window)
	{
		int left = 0, top = 0, right = 0, bottom = 0;
		if (!toWindow(window, NAME_FIELD_X - 164, NAME_FIELD_Y - 20, left, top) ||
			!toWindow(window, NAME_FIELD_X + 164, NAME_FIELD_Y + 20, right, bottom))
			return -1;
		XImage* image = XGetImage(display, window, left, top, right - left, bottom - top, AllPlanes, ZPixmap);
		if (!image)
			return -1;
		int columns = 0;
		for (int x = 0; x < right - left; ++x)
		{
			bool ink = false;
			for (int y = 0; y < bottom - top && !ink; ++y)
			{
				// The text's brown, not the caret's blue.
				const unsigned long value = XGetPixel(image, x, y);
				const int r = (value >> 16) & 0xFF, g = (value >> 8) & 0xFF, b = value & 0xFF;
				ink = r < 160 && g < 140 && b < 80 && r > b + 15;
			}
			columns += ink ? 1 : 0;
		}
		XDestroyImage(image);
		return columns;
	}
	bool isRowPicked(Window window, int row)
	{
		const SRgb c = designPixel(window, LIST_ROWS_X + 8, LIST_ROWS_Y + 44 * row + 22);
		return c.r < 120 && c.g > 170 && c.b > 150;
	}
	// The name entry in place: its field shows and OK is off, twice a while apart (while it slides
	// in, its Cancel button passes where OK is read).
	bool nameEntryStands(Window window)
	{
		const auto look = [&]
		{ return isFieldWhite(designPixel(window, NAME_FIELD_X, NAME_FIELD_Y)) && !isNameOkEnabled(window); };
		if (!look())
			return false;
		poll(nullptr, 0, 200);
		return look();
	}

	std::map<KeySym, KeyCode> keys;
};

TEST_F(PlayersProgram, AFirstStartNamesThePlayerAndTheOptionsLastAcrossARestart)
{
	pid_t game = start();
	ASSERT_GT(game, 0);
	Window window = 0;
	playThrough(window);
	if (HasFatalFailure())
		return;

	// No player yet: the name entry opens over the list; a typed name is created and picked.
	ASSERT_TRUE(waitUntil([&] { return isFieldWhite(designPixel(window, NAME_FIELD_X, NAME_FIELD_Y)); }))
		<< "the name entry";
	// The field is empty: a name typed now is the player's (the field ignores keys right after it
	// was cleared, so the typing is repeated until it shows).
	// The entry must stand still first: while it slides in, its Cancel button passes where OK is
	// read and would look like an enabled OK. Each look is read twice, a frame or more apart.
	const auto steady = [&](const std::function<bool()>& look)
	{
		if (!look())
			return false;
		poll(nullptr, 0, 200);
		return look();
	};
	ASSERT_TRUE(waitUntil(
		[&]
		{
			return steady([&]
				{ return isFieldWhite(designPixel(window, NAME_FIELD_X, NAME_FIELD_Y)) && !isNameOkEnabled(window); });
		}))
		<< "the name entry in place";
	EXPECT_TRUE(retryUntil([&] { typeText("q"); }, [&] { return steady([&] { return isNameOkEnabled(window); }); }))
		<< "typing reaches the field";
	typeText("uill");
	// The list again, without the name entry's shade over it; its new player picked, not chosen.
	EXPECT_TRUE(retryUntil(
		[&]
		{
			if (isFieldWhite(designPixel(window, NAME_FIELD_X, NAME_FIELD_Y)))
				click(window, NAME_OK_X, NAME_OK_Y);
		},
		[&] { return isPanelCream(designPixel(window, LIST_PANEL_X, LIST_PANEL_Y)); }, std::chrono::milliseconds(3000)))
		<< "back to the list";
	std::string saved = profileText();
	EXPECT_NE(std::string::npos, saved.find("quill\"")) << saved;
	EXPECT_EQ(std::string::npos, saved.find("Active=")) << "nobody plays yet";
	// Play makes the player active and saves; the list then slides away.
	ASSERT_TRUE(retryUntil([&] { click(window, LIST_PLAY_X, LIST_PLAY_Y); },
		[&] { return profileText().find("Active=") != std::string::npos; }, std::chrono::milliseconds(3000)))
		<< "the player chosen";

	// Sound off and the music slider moved in the options, each saved at once.
	// Clicks while a scene slides are not taken: the menu's button is clicked until the options show.
	openOptions(window);
	ASSERT_TRUE(waitUntil([&] { return isSwitchGreen(designPixel(window, SOUND_SWITCH_X, SOUND_SWITCH_Y)); }))
		<< "the options, sound on";
	// The switch is clicked again only when neither its look nor the saved profile changed for a
	// long while (a click taken as the options still slid in).
	ASSERT_TRUE(retryUntil([&] { click(window, SOUND_SWITCH_X, SOUND_SWITCH_Y); },
		[&]
		{
			return isSwitchRed(designPixel(window, SOUND_SWITCH_X, SOUND_SWITCH_Y)) ||
				profileText().find("<bool Name=\"SoundOn\" Value=\"false\"") != std::string::npos;
		},
		std::chrono::milliseconds(5000)))
		<< "the sound switch turned off";
	ASSERT_TRUE(waitUntil([&] { return isSwitchRed(designPixel(window, SOUND_SWITCH_X, SOUND_SWITCH_Y)); }))
		<< "the sound switch shows off";
	ASSERT_TRUE(retryUntil([&] { click(window, MUSIC_SLIDER_X, MUSIC_SLIDER_Y); },
		[&] { return profileText().find("Name=\"MusicVolume\" Value=\"50.000000\"") == std::string::npos; },
		std::chrono::milliseconds(3000)))
		<< "the music volume saved";
	ASSERT_TRUE(retryUntil([&] { click(window, OPTIONS_BACK_X, OPTIONS_BACK_Y); },
		[&] { return !isPanelCream(designPixel(window, OPTIONS_PANEL_X, OPTIONS_PANEL_Y)); },
		std::chrono::milliseconds(3000)));
	closeAndExpectZero(game, window);
	if (HasFatalFailure())
		return;

	// The profile file holds the common defaults and every player default, with the changes.
	saved = profileText();
	for (const char* key : {"FullScreen", "WindowsCursor", "VSync", "AntiAlias", "VideoDriver", "SoundOn", "MusicOn",
			 "SoundVolume", "MusicVolume", "MaxUnlockedLevelIndex", "LevelIndex", "LevelProgressFilename", "Scores",
			 "Times", "BoughtUpgrades", "ShowTutorialOn", "ShowTipsOn", "ShowTutorialMap1", "ShowTutorialMap2",
			 "ShowTutorialShop1", "ShowTutorialShop2", "ShowTutorialLevel", "AchievementsProgress", "ShowFinalCredits"})
		EXPECT_NE(std::string::npos, saved.find(std::string("Name=\"") + key + "\"")) << key;
	EXPECT_NE(std::string::npos, saved.find("<bool Name=\"SoundOn\" Value=\"false\"")) << saved;
	EXPECT_NE(std::string::npos, saved.find("quill\"")) << saved;

	// A restart: the same player without asking, and the options as they were left.
	game = start();
	ASSERT_GT(game, 0);
	playThrough(window);
	if (HasFatalFailure())
		return;
	openOptions(window);
	EXPECT_TRUE(waitUntil([&] { return isSwitchRed(designPixel(window, SOUND_SWITCH_X, SOUND_SWITCH_Y)); }))
		<< "the options, sound still off: no name entry was in the way";
	closeAndExpectZero(game, window);
}
TEST_F(NamesProgram, ANameIsOneLineOfLettersTheFontDrawsAndTheListPicksOneRow)
{
	ASSERT_TRUE(mapKeys({XK_ediaeresis, XK_Zabovedot, XK_oacute, XK_lstroke, XK_cacute})) << "no free keycodes";
	const pid_t game = start();
	ASSERT_GT(game, 0);
	Window window = 0;
	playThrough(window);
	if (HasFatalFailure())
		return;
	ASSERT_TRUE(waitUntil([&] { return nameEntryStands(window); })) << "the name entry in place";
	EXPECT_TRUE(retryUntil([&] { typeKey(XK_q); }, [&] { return isNameOkEnabled(window); }))
		<< "typing reaches the field";
	ASSERT_TRUE(retryUntil([&] { typeKey(XK_BackSpace); }, [&] { return nameEntryStands(window); }))
		<< "the field empty again";

	// Enter on an empty field: no player, and the entry stays.
	typeKey(XK_Return);
	typeKey(XK_Return);
	poll(nullptr, 0, 500);
	EXPECT_TRUE(nameEntryStands(window)) << "Enter on an empty field left the name entry";

	// "Zoë" and Enter: the name alone is stored, without a line break.
	typeKey(XK_z, true);
	typeKey(XK_o);
	typeKey(XK_ediaeresis);
	ASSERT_TRUE(waitUntil([&] { return isNameOkEnabled(window); }));
	typeKey(XK_Return);
	ASSERT_TRUE(waitUntil([&] { return isPanelCream(designPixel(window, LIST_PANEL_X, LIST_PANEL_Y)); }))
		<< "back to the list";
	ASSERT_TRUE(waitUntil([&] { return !profileNames().empty(); })) << "saved";
	EXPECT_EQ(std::vector<std::u16string>{u"Zo\u00EB"}, profileNames());

	// Another player, "Żółć": each letter shows in the field as it is typed.
	ASSERT_TRUE(retryUntil([&] { click(window, LIST_NEW_X, LIST_NEW_Y); },
		[&] { return isFieldWhite(designPixel(window, NAME_FIELD_X, NAME_FIELD_Y)); }, std::chrono::milliseconds(3000)))
		<< "the name entry again";
	ASSERT_TRUE(waitUntil([&] { return nameEntryStands(window); }));
	const int empty = inkColumns(window);
	ASSERT_GE(empty, 0);
	// The first letter again only after a long while without it (lost to the entrance).
	ASSERT_TRUE(retryUntil([&] { typeKey(XK_Zabovedot); }, [&] { return inkColumns(window) > empty; },
		std::chrono::milliseconds(5000)))
		<< "\u017B does not show";
	int before = inkColumns(window);
	for (const KeySym letter : {XK_oacute, XK_lstroke, XK_cacute})
	{
		typeKey(letter);
		EXPECT_TRUE(waitUntil([&] { return inkColumns(window) > before; })) << "letter " << letter << " does not show";
		before = inkColumns(window);
	}
	ASSERT_TRUE(waitUntil([&] { return isNameOkEnabled(window); }));
	typeKey(XK_Return);
	ASSERT_TRUE(waitUntil([&] { return profileNames().size() == 2; })) << "the second player saved";
	EXPECT_EQ((std::vector<std::u16string>{u"Zo\u00EB", u"\u017B\u00F3\u0142\u0107"}), profileNames());

	// Back in the list the new player's row alone is picked.
	ASSERT_TRUE(waitUntil([&] { return isRowPicked(window, 1); })) << "the new player picked";
	poll(nullptr, 0, 300);
	EXPECT_TRUE(isRowPicked(window, 1));
	EXPECT_FALSE(isRowPicked(window, 0)) << "two rows picked";
	closeAndExpectZero(game, window);
}
} // namespace

namespace
{
// The map's grass, the shop's awning red and the cream of the map's balloons.
bool isMapGrass(SRgb c)
{
	return c.g > 170 && c.g > c.r + 15 && c.g > c.b + 30;
}
bool isAwningRed(SRgb c)
{
	return c.r > 200 && c.g > 100 && c.g < 145 && c.b > 70 && c.b < 115;
}

// A player who finished the third level and has points for the street parade.
class CampaignProgram : public GameProgram
{
protected:
	void SetUp() override
	{
		GameProgram::SetUp();
		fs::create_directories(folder.root + "/data/Fennlark/Quillbrook");
		std::ofstream(profilePath())
			<< "<?xml version=\"1.0\"?>\n<Profiles>\n\t<CommonProfile>\n\t\t<Properties />\n\t</CommonProfile>\n"
			   "\t<Profile Name=\"Ann\" Active=\"true\">\n\t\t<Parameters>\n"
			   "\t\t\t<int Name=\"MaxUnlockedLevelIndex\" Value=\"2\" />\n"
			   "\t\t\t<int Name=\"LevelIndex\" Value=\"3\" />\n"
			   "\t\t\t<string Name=\"Scores\" Value=\"9000;8000;7000\" />\n"
			   "\t\t\t<string Name=\"Times\" Value=\"250000;400000;500000\" />\n"
			   "\t\t\t<bool Name=\"ShowTutorialOn\" Value=\"false\" />\n"
			   "\t\t</Parameters>\n\t</Profile>\n</Profiles>\n";
	}

	std::string profilePath() const { return folder.root + "/data/Fennlark/Quillbrook/profile.dat"; }
	// The profile file as text: UTF-16 with a byte-order mark as the game writes it, ASCII keys.
	std::string profileText() const
	{
		std::ifstream in(profilePath(), std::ios::binary);
		const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		if (raw.compare(0, 2, "\xFF\xFE") != 0)
			return raw;
		std::string text;
		for (size_t i = 2; i + 1 < raw.size(); i += 2)
			text += raw[i];
		return text;
	}

	void moveTo(Window window, int x, int y)
	{
		int windowX = 0, windowY = 0, rootX = 0, rootY = 0;
		toWindow(window, x, y, windowX, windowY);
		Window child;
		XTranslateCoordinates(display, window, DefaultRootWindow(display), windowX, windowY, &rootX, &rootY, &child);
		XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
		XSync(display, False);
	}
};
} // namespace

TEST_F(CampaignProgram, TheMapShowsABalloonTheShopSellsAnUpgradeAndPlayOpensTheLoadingScene)
{
	const pid_t game = start({"ALSOFT_DRIVERS=null"});
	ASSERT_GT(game, 0);
	Window window = 0;
	playThrough(window);
	if (HasFatalFailure())
		return;
	ASSERT_TRUE(waitUntil([&] { return isPanelCream(designPixel(window, 676, 590)); })) << "the menu's board";

	// The menu's Play opens the map of a player who has played before.
	ASSERT_TRUE(retryUntil([&] { click(window, 820, 194); }, [&] { return isMapGrass(designPixel(window, 20, 300)); },
		std::chrono::milliseconds(3000)))
		<< "no map";
	// Over the third stop its balloon shows to the right of it.
	ASSERT_FALSE(isPanelCream(designPixel(window, 430, 110)));
	ASSERT_TRUE(retryUntil(
		[&]
		{
			moveTo(window, 260, 150);
			moveTo(window, 272, 148);
		},
		[&] { return isPanelCream(designPixel(window, 430, 110)); }))
		<< "no balloon";
	moveTo(window, 600, 620);
	ASSERT_TRUE(waitUntil([&] { return !isPanelCream(designPixel(window, 430, 110)); })) << "the balloon stays";

	// The shop; the street parade costs 20,000 of the 24,000 points.
	ASSERT_TRUE(retryUntil([&] { click(window, 512, 722); }, [&] { return isAwningRed(designPixel(window, 32, 20)); },
		std::chrono::milliseconds(3000)))
		<< "no shop";
	// The upgrades that come free count as bought: the achievements they reach pop up first, one
	// after the other, each closed with its OK.
	const auto achievementShown = [&] { return isButtonTeal(designPixel(window, 445, 463)); };
	for (int shown = 0; shown < 4; ++shown)
	{
		const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
		while (!achievementShown() && std::chrono::steady_clock::now() < end)
			poll(nullptr, 0, 20);
		if (!achievementShown())
			break;
		ASSERT_TRUE(retryUntil([&] { click(window, 512, 463); }, [&] { return !achievementShown(); },
			std::chrono::milliseconds(3000)))
			<< "an achievement stays";
	}
	const std::vector<unsigned long> points = designArea(window, 436, 700, 220, 36);
	ASSERT_EQ(std::string::npos, profileText().find("StreetParade"));
	ASSERT_TRUE(retryUntil([&] { click(window, 328, 170); },
		[&] { return profileText().find("Name=\"BoughtUpgrades\" Value=\"StreetParade\"") != std::string::npos; },
		std::chrono::milliseconds(3000)))
		<< "the purchase is not in profile.dat";
	EXPECT_TRUE(waitUntil([&] { return designArea(window, 436, 700, 220, 36) != points; })) << "the points stay";

	// Back to the map, and Play opens the level loading scene.
	ASSERT_TRUE(retryUntil([&] { click(window, 120, 722); }, [&] { return isMapGrass(designPixel(window, 20, 300)); },
		std::chrono::milliseconds(3000)))
		<< "not back on the map";
	ASSERT_TRUE(retryUntil([&] { click(window, 904, 722); }, [&] { return isIntroNavy(designPixel(window, 40, 40)); },
		std::chrono::milliseconds(3000)))
		<< "no loading scene";
	EXPECT_NE(std::string::npos, profileText().find("Name=\"LevelName\" Value=\"level4\""));

	closeWindow(window);
	const int status = waitForExit(game);
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(0, WEXITSTATUS(status));
}

namespace
{
// A level from the menu's Play to the map, on the test build of the program, whose F12 completes
// the running level (the shipped program has no such key).
class LevelLoopProgram : public CampaignProgram
{
protected:
	void SetUp() override
	{
		CampaignProgram::SetUp();
		fs::copy_file(QB_HOOKED_PROGRAM, stage + "/quillbrook", fs::copy_options::overwrite_existing);
		// A player who has not played a level yet, without the tutorial.
		std::ofstream(profilePath())
			<< "<?xml version=\"1.0\"?>\n<Profiles>\n\t<CommonProfile>\n\t\t<Properties />\n\t</CommonProfile>\n"
			   "\t<Profile Name=\"Ann\" Active=\"true\">\n\t\t<Parameters>\n"
			   "\t\t\t<bool Name=\"ShowTutorialOn\" Value=\"false\" />\n"
			   "\t\t</Parameters>\n\t</Profile>\n</Profiles>\n";
	}
	// The cream paper of the panels over the screen, at a point each of them covers and the screen
	// shows grass (its goal board takes the band under the map's last row).
	bool panelShown(Window window) { return isPanelCream(designPixel(window, 620, 600)); }

	// From the start to the first level running: the menu's Play, the loading scene, and the
	// objectives panel closed with its OK.
	void playFirstLevel(Window& window)
	{
		playThrough(window);
		if (HasFatalFailure())
			return;
		ASSERT_TRUE(waitUntil([&] { return isPanelCream(designPixel(window, 676, 590)); })) << "the menu's board";
		ASSERT_TRUE(retryUntil([&] { click(window, 820, 194); },
			[&] { return isIntroNavy(designPixel(window, 40, 40)); }, std::chrono::milliseconds(3000)))
			<< "no loading scene";
		ASSERT_TRUE(waitUntil([&] { return panelShown(window); })) << "no objectives panel";
		ASSERT_TRUE(retryUntil([&] { click(window, 512, 591); }, [&] { return !panelShown(window); },
			std::chrono::milliseconds(3000)))
			<< "the objectives panel stays";
	}
};
} // namespace

TEST_F(LevelLoopProgram, PlayLoadsTheLevelTheClockRunsTheMenuPausesAndACompletedLevelLeadsToTheComicAndTheMap)
{
	const pid_t game = start({"ALSOFT_DRIVERS=null"});
	ASSERT_GT(game, 0);
	Window window = 0;
	playFirstLevel(window);
	if (HasFatalFailure())
		return;

	// The clock runs: its face and time differ a few seconds apart.
	const std::vector<unsigned long> clock = designArea(window, 612, 4, 120, 60);
	EXPECT_TRUE(waitUntil([&] { return designArea(window, 612, 4, 120, 60) != clock; })) << "the clock stands";

	// Escape pauses the level under the in-game menu; Resume returns.
	ASSERT_TRUE(
		retryUntil([&] { pressKey(XK_Escape); }, [&] { return panelShown(window); }, std::chrono::milliseconds(3000)))
		<< "no in-game menu";
	ASSERT_TRUE(retryUntil([&] { click(window, 512, 227); }, [&] { return !panelShown(window); },
		std::chrono::milliseconds(3000)))
		<< "the in-game menu stays";

	// The level completed: the results panel, and the player's progress on disk.
	ASSERT_TRUE(
		retryUntil([&] { pressKey(XK_F12); }, [&] { return panelShown(window); }, std::chrono::milliseconds(3000)))
		<< "no results panel";
	const std::string profile = profileText();
	EXPECT_NE(std::string::npos, profile.find("Name=\"MaxUnlockedLevelIndex\" Value=\"0\"")) << profile;
	EXPECT_NE(std::string::npos, profile.find("Name=\"LevelIndex\" Value=\"1\"")) << profile;
	EXPECT_NE(std::string::npos, profile.find("Name=\"Scores\" Value=\"1500\"")) << profile;

	// OK: the first comic over the map, its picture on its navy page; Escape leaves it for the map.
	ASSERT_TRUE(retryUntil([&] { click(window, 512, 571); },
		[&] { return isIntroNavy(designPixel(window, 40, 40)) && !isIntroNavy(designPixel(window, 512, 100)); },
		std::chrono::milliseconds(3000)))
		<< "no comic";
	ASSERT_TRUE(retryUntil([&] { pressKey(XK_Escape); }, [&] { return isMapGrass(designPixel(window, 20, 300)); },
		std::chrono::milliseconds(3000)))
		<< "no map";

	closeWindow(window);
	const int status = waitForExit(game);
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(0, WEXITSTATUS(status));
}

namespace
{
// The nodes of a scene file where the window shows them: each node's rectangle on the design
// screen (its parents' positions added, its pivot taken off), by name. What the states' animators
// set is not read: the rectangles are those of the file.
struct SFileNode
{
	std::string name;
	std::string parent;
	double x = 0, y = 0, width = 0, height = 0;
	double centreX() const { return x + width / 2; }
	double centreY() const { return y + height / 2; }
};

bool readPair(const std::string& line, const char* property, double& a, double& b)
{
	const std::string key = std::string("Name=\"") + property + "\" Value=\"";
	const size_t at = line.find(key);
	if (at == std::string::npos)
		return false;
	return std::sscanf(line.c_str() + at + key.size(), "%lf;%lf", &a, &b) == 2;
}

std::vector<SFileNode> sceneFileNodes(const std::string& path)
{
	struct SOpen
	{
		SFileNode node;
		double originX, originY, pivotX, pivotY;
	};
	std::vector<SFileNode> nodes;
	std::vector<SOpen> open;
	std::ifstream in(path);
	int statesDepth = 0;
	for (std::string line; std::getline(in, line);)
	{
		if (line.find("<States>") != std::string::npos)
			++statesDepth;
		if (line.find("</States>") != std::string::npos)
		{
			--statesDepth;
			continue;
		}
		if (statesDepth > 0)
			continue;
		if (line.find("<SceneNode") != std::string::npos)
		{
			SOpen node = {};
			if (!open.empty())
			{
				node.node.parent = open.back().node.name;
				// A child's position is measured from its parent's origin.
				node.originX = open.back().originX;
				node.originY = open.back().originY;
			}
			open.push_back(node);
			if (line.find("/>") == std::string::npos)
				continue;
		}
		if (open.empty())
			continue;
		SOpen& current = open.back();
		const size_t name = line.find("Name=\"Name\" Value=\"");
		if (name != std::string::npos)
		{
			const size_t from = name + 19;
			current.node.name = line.substr(from, line.find('"', from) - from);
		}
		double a = 0, b = 0;
		if (readPair(line, "Position", a, b))
		{
			current.originX += a;
			current.originY += b;
		}
		if (readPair(line, "Bounds", a, b))
		{
			current.node.width = a;
			current.node.height = b;
		}
		if (readPair(line, "PivotPoint", a, b))
		{
			current.pivotX = a;
			current.pivotY = b;
		}
		if (line.find("</SceneNode>") != std::string::npos ||
			(line.find("/>") != std::string::npos && line.find("<SceneNode") != std::string::npos))
		{
			current.node.x = current.originX - current.pivotX;
			current.node.y = current.originY - current.pivotY;
			nodes.push_back(current.node);
			open.pop_back();
		}
	}
	return nodes;
}

const SFileNode* nodeNamed(const std::vector<SFileNode>& nodes, const std::string& name)
{
	for (const SFileNode& node : nodes)
		if (node.name == name)
			return &node;
	return nullptr;
}

// A PNG of 8-bit RGB rows, its image data in stored (uncompressed) deflate blocks: enough for a
// screenshot a person opens, without a library.
class CPngWriter
{
public:
	static bool write(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb)
	{
		std::string raw;
		for (int row = 0; row < height; ++row)
		{
			raw += '\0';
			raw.append(reinterpret_cast<const char*>(&rgb[static_cast<size_t>(row) * width * 3]),
				static_cast<size_t>(width) * 3);
		}
		std::string zlib = "\x78\x01";
		for (size_t at = 0; at < raw.size() || at == 0; at += 65535)
		{
			const size_t length = std::min<size_t>(65535, raw.size() - at);
			const bool last = at + length >= raw.size();
			zlib += static_cast<char>(last ? 1 : 0);
			zlib += static_cast<char>(length & 0xFF);
			zlib += static_cast<char>(length >> 8);
			zlib += static_cast<char>(~length & 0xFF);
			zlib += static_cast<char>((~length >> 8) & 0xFF);
			zlib.append(raw, at, length);
			if (raw.empty())
				break;
		}
		unsigned long a = 1, b = 0;
		for (unsigned char c : raw)
		{
			a = (a + c) % 65521;
			b = (b + a) % 65521;
		}
		appendBig(zlib, (b << 16) | a);
		std::string header;
		appendBig(header, static_cast<unsigned long>(width));
		appendBig(header, static_cast<unsigned long>(height));
		header += std::string("\x08\x02\x00\x00\x00", 5);
		std::ofstream out(path, std::ios::binary);
		out << "\x89PNG\r\n\x1a\n";
		chunk(out, "IHDR", header);
		chunk(out, "IDAT", zlib);
		chunk(out, "IEND", "");
		return static_cast<bool>(out);
	}

private:
	static void appendBig(std::string& to, unsigned long value)
	{
		for (int shift = 24; shift >= 0; shift -= 8)
			to += static_cast<char>((value >> shift) & 0xFF);
	}
	static unsigned long crc(const std::string& bytes)
	{
		unsigned long c = 0xFFFFFFFFul;
		for (unsigned char byte : bytes)
		{
			c ^= byte;
			for (int k = 0; k < 8; ++k)
				c = (c & 1) ? 0xEDB88320ul ^ (c >> 1) : c >> 1;
		}
		return c ^ 0xFFFFFFFFul;
	}
	static void chunk(std::ofstream& out, const char* type, const std::string& data)
	{
		std::string length, sum;
		appendBig(length, static_cast<unsigned long>(data.size()));
		const std::string body = type + data;
		appendBig(sum, crc(body));
		out << length << body << sum;
	}
};

// The auction's red curtains, the wood of the hidden-object game's bar.
bool isCurtainRed(SRgb c)
{
	return c.r > 110 && c.g < 60 && c.b < 80;
}
bool isBarWood(SRgb c)
{
	return c.r > 95 && c.r < 150 && c.g > 55 && c.g < 95 && c.b > 15 && c.b < 55;
}

// What the test build prints about the mini-game on F11.
struct SMiniGameLine
{
	bool found = false;
	int state = -1, completed = 0, score = 0, turn = -1, winning = -1, left = -1;
	std::vector<std::string> objects;
};

// The mini-games opened from the map through the loading scene and played with real clicks, on the
// test build, whose F11 tells the auction's winning pile and the objects still hidden.
class MiniGameProgram : public LevelLoopProgram
{
protected:
	void SetUp() override
	{
		LevelLoopProgram::SetUp();
		output = folder.root + "/printed.txt";
		shots = folder.root + "/screenshots";
		fs::create_directories(shots);
	}

	void TearDown() override
	{
		// The screenshots of a failed run outlive the test's folder; QB_E2E_SHOTS names a folder
		// that keeps those of every run.
		const char* keep = std::getenv("QB_E2E_SHOTS");
		std::string kept;
		if (keep && *keep)
			kept = std::string(keep) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
		else if (HasFailure())
		{
			std::string pattern = (fs::temp_directory_path() / "qb e2e shots.XXXXXX").string();
			if (mkdtemp(&pattern[0]))
				kept = pattern;
		}
		if (!kept.empty())
		{
			std::error_code error;
			fs::create_directories(kept, error);
			fs::copy(shots, kept, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
			fs::copy_file(output, kept + "/printed.txt", fs::copy_options::overwrite_existing, error);
			std::printf("screenshots kept in %s\n", kept.c_str());
		}
		LevelLoopProgram::TearDown();
	}

	// A player whose progress has reached a location: every location before it done.
	void writeProfile(int location)
	{
		std::string scores, times;
		for (int i = 0; i < location; ++i)
		{
			scores += (i ? ";" : "") + std::to_string(1000 + i);
			times += (i ? ";" : "") + std::to_string(200000 + i);
		}
		std::ofstream(profilePath())
			<< "<?xml version=\"1.0\"?>\n<Profiles>\n\t<CommonProfile>\n\t\t<Properties />\n"
			   "\t</CommonProfile>\n\t<Profile Name=\"Ann\" Active=\"true\">\n\t\t<Parameters>\n"
			   "\t\t\t<int Name=\"MaxUnlockedLevelIndex\" Value=\""
			<< location - 1 << "\" />\n\t\t\t<int Name=\"LevelIndex\" Value=\"" << location
			<< "\" />\n\t\t\t<string Name=\"Scores\" Value=\"" << scores
			<< "\" />\n\t\t\t<string Name=\"Times\" Value=\"" << times
			<< "\" />\n\t\t\t<bool Name=\"ShowTutorialOn\" Value=\"false\" />\n"
			   "\t\t</Parameters>\n\t</Profile>\n</Profiles>\n";
	}

	// A profile entry: the integer at the index of a ";" list.
	std::vector<long> profileList(const std::string& key)
	{
		const std::string text = profileText();
		const std::string prefix = "Name=\"" + key + "\" Value=\"";
		const size_t at = text.find(prefix);
		std::vector<long> values;
		if (at == std::string::npos)
			return values;
		std::string list = text.substr(at + prefix.size());
		list = list.substr(0, list.find('"'));
		for (size_t from = 0; from <= list.size();)
		{
			const size_t end = std::min(list.find(';', from), list.size());
			values.push_back(std::strtol(list.substr(from, end - from).c_str(), nullptr, 10));
			from = end + 1;
		}
		return values;
	}
	long profileInt(const std::string& key)
	{
		const std::vector<long> values = profileList(key);
		return values.empty() ? -1 : values[0];
	}

	// The window as a PNG in the test's folder.
	void screenshot(Window window, const std::string& name)
	{
		XWindowAttributes attributes;
		if (!XGetWindowAttributes(display, window, &attributes))
			return;
		XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
		if (!image)
			return;
		std::vector<unsigned char> rgb;
		rgb.reserve(static_cast<size_t>(attributes.width) * attributes.height * 3);
		for (int y = 0; y < attributes.height; ++y)
			for (int x = 0; x < attributes.width; ++x)
			{
				const unsigned long value = XGetPixel(image, x, y);
				rgb.push_back(static_cast<unsigned char>((value >> 16) & 0xFF));
				rgb.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
				rgb.push_back(static_cast<unsigned char>(value & 0xFF));
			}
		XDestroyImage(image);
		EXPECT_TRUE(CPngWriter::write(shots + "/" + name + ".png", attributes.width, attributes.height, rgb)) << name;
	}

	// The whole lines the test build printed about the mini-game: one still being written is left
	// for the next reading.
	std::vector<std::string> printedMiniGameLines()
	{
		std::ifstream in(output, std::ios::binary);
		const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		std::vector<std::string> lines;
		for (size_t from = 0, end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
			if (text.compare(from, 10, "minigame: ") == 0)
				lines.push_back(text.substr(from, end - from));
		return lines;
	}

	static SMiniGameLine parse(const std::string& line)
	{
		SMiniGameLine parsed;
		char objects[4096] = "";
		if (std::sscanf(line.c_str(),
				"minigame: state=%d completed=%d score=%d turn=%d winning=%d left=%d objects=%4095s", &parsed.state,
				&parsed.completed, &parsed.score, &parsed.turn, &parsed.winning, &parsed.left, objects) >= 6)
		{
			parsed.found = true;
			for (const char* from = objects; *from;)
			{
				const char* end = std::strchr(from, ',');
				parsed.objects.emplace_back(from, end ? end : from + std::strlen(from));
				from = end ? end + 1 : from + std::strlen(from);
			}
		}
		return parsed;
	}

	// F11 and the line it printed; a line with found false when none came within the patience.
	SMiniGameLine askMiniGame()
	{
		const size_t before = printedMiniGameLines().size();
		SMiniGameLine answer;
		retryUntil([&] { pressKey(XK_F11); },
			[&]
			{
				const std::vector<std::string> lines = printedMiniGameLines();
				if (lines.size() <= before)
					return false;
				answer = parse(lines.back());
				if (lines.back() == "minigame: none")
					answer.found = false;
				return true;
			});
		return answer;
	}

	// Asks until the answer satisfies the condition; false at the deadline.
	bool askUntil(const std::function<bool(const SMiniGameLine&)>& condition, SMiniGameLine* last = nullptr)
	{
		SMiniGameLine answer;
		const bool met = waitUntil(
			[&]
			{
				answer = askMiniGame();
				return condition(answer);
			});
		if (last)
			*last = answer;
		return met;
	}

	// Menu, map, the location pressed, Play: the mini-game's scene in front, its guide speaking.
	void openFromTheMap(Window& window, int locationX, int locationY, const std::string& levelName,
		const std::function<bool()>& gameShown)
	{
		playThrough(window);
		if (HasFatalFailure())
			return;
		ASSERT_TRUE(waitUntil([&] { return isPanelCream(designPixel(window, 676, 590)); })) << "the menu's board";
		ASSERT_TRUE(retryUntil([&] { click(window, 820, 194); },
			[&] { return isMapGrass(designPixel(window, 20, 300)); }, std::chrono::milliseconds(3000)))
			<< "no map";
		screenshot(window, "1-map");
		// The location pressed: selected, and saved as the level to play.
		const std::vector<unsigned long> around = designArea(window, locationX - 40, locationY - 40, 80, 80);
		ASSERT_TRUE(retryUntil([&] { click(window, locationX, locationY); },
			[&] { return profileText().find("Name=\"LevelName\" Value=\"" + levelName + "\"") != std::string::npos; },
			std::chrono::milliseconds(3000)))
			<< "the location's level is not in profile.dat";
		EXPECT_TRUE(waitUntil([&] { return designArea(window, locationX - 40, locationY - 40, 80, 80) != around; }))
			<< "the location does not show its selection";
		ASSERT_TRUE(isMapGrass(designPixel(window, 20, 300))) << "the map left before Play";
		screenshot(window, "2-selected");

		// Play: the loading scene, then the mini-game over it, which says what it is.
		bool loadingSeen = false;
		ASSERT_TRUE(retryUntil([&] { click(window, 904, 722); },
			[&]
			{
				loadingSeen = loadingSeen || isIntroNavy(designPixel(window, 40, 40));
				return loadingSeen || !isMapGrass(designPixel(window, 20, 300));
			},
			std::chrono::milliseconds(3000)))
			<< "Play left the map for nothing";
		SMiniGameLine line;
		ASSERT_TRUE(askUntil([](const SMiniGameLine& l) { return l.found && l.state >= 2; }, &line))
			<< "no mini-game whose guide speaks";
		EXPECT_TRUE(waitUntil(gameShown)) << "the game does not show";
		EXPECT_FALSE(isIntroNavy(designPixel(window, 40, 40))) << "the loading scene covers the game";
		EXPECT_FALSE(isMapGrass(designPixel(window, 20, 300))) << "the map covers the game";
		screenshot(window, "3-guide");
	}

	// The results panel over the finished game: its paper, then OK back to the map.
	void leaveTheResults(Window window)
	{
		ASSERT_TRUE(waitUntil([&] { return isPanelCream(designPixel(window, 320, 520)); })) << "no results panel";
		screenshot(window, "5-results");
		// The total counts up from nothing.
		const std::vector<unsigned long> total = designArea(window, 352, 370, 320, 30);
		EXPECT_TRUE(waitUntil([&] { return designArea(window, 352, 370, 320, 30) != total; })) << "the total stands";
		ASSERT_TRUE(retryUntil([&] { click(window, 512, 476); },
			[&] { return isMapGrass(designPixel(window, 20, 300)); }, std::chrono::milliseconds(3000)))
			<< "OK does not return to the map";
		EXPECT_FALSE(askMiniGame().found) << "the mini-game stays on the stack";
		screenshot(window, "6-map");
	}

	std::string output;
	std::string shots;
};
} // namespace

TEST_F(MiniGameProgram, TheAuctionOpensFromTheMapIsWonByPickingTheBiggestPilesAndStoresItsResult)
{
	// The auction is the eighth location; the seven levels before it are done.
	writeProfile(7);
	const std::vector<SFileNode> scene = sceneFileNodes(stage + "/assets/levels/minigame_auction/Level.oscn");
	const SFileNode* zones[3] = {nodeNamed(scene, "Zone1"), nodeNamed(scene, "Zone2"), nodeNamed(scene, "Zone3")};
	for (const SFileNode* zone : zones)
		ASSERT_TRUE(zone && zone->width > 0) << "a zone missing from the auction's scene file";
	const std::vector<SFileNode> map = sceneFileNodes(stage + "/assets/scenes/MapScene.oscn");
	const SFileNode* location = nodeNamed(map, "Location8");
	ASSERT_TRUE(location && location->width > 0);

	const pid_t game = start({"ALSOFT_DRIVERS=null"}, output);
	ASSERT_GT(game, 0);
	Window window = 0;
	openFromTheMap(window, static_cast<int>(location->centreX()), static_cast<int>(location->centreY()),
		"minigame_auction", [&] { return isCurtainRed(designPixel(window, 20, 200)); });
	if (HasFatalFailure())
		return;

	// The first press ends the guide's speech and counts for nothing.
	ASSERT_TRUE(
		retryUntil([&] { click(window, static_cast<int>(zones[1]->centreX()), static_cast<int>(zones[1]->centreY())); },
			[&] { return askMiniGame().state == 3; }, std::chrono::milliseconds(3000)))
		<< "play does not start";
	SMiniGameLine line = askMiniGame();
	ASSERT_EQ(0, line.turn);
	ASSERT_EQ(0, line.score);
	const std::vector<unsigned long> scoreBefore = designArea(window, 780, 720, 160, 34);

	// Every turn the biggest pile, until the clock has run out. The piles shown change with the turn.
	const std::vector<unsigned long> piles = designArea(window, 82, 250, 860, 220);
	int picks = 0;
	const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(4);
	while (!line.completed && std::chrono::steady_clock::now() < end)
	{
		ASSERT_TRUE(line.winning >= 0 && line.winning < 3) << "no winning pile at turn " << line.turn;
		const SFileNode* zone = zones[line.winning];
		click(window, static_cast<int>(zone->centreX()), static_cast<int>(zone->centreY()));
		const int turn = line.turn;
		ASSERT_TRUE(askUntil([&](const SMiniGameLine& l) { return l.turn > turn || l.completed; }, &line))
			<< "the pick of turn " << turn << " was not taken";
		if (line.turn == turn + 1)
		{
			if (picks == 0)
			{
				EXPECT_TRUE(waitUntil([&] { return designArea(window, 82, 250, 860, 220) != piles; }))
					<< "the same piles after a pick";
			}
			++picks;
			ASSERT_EQ(15 * picks, line.score) << "a pick of the biggest pile scored otherwise at turn " << turn;
		}
		if (picks == 2)
		{
			screenshot(window, "4-play");
			EXPECT_TRUE(waitUntil([&] { return designArea(window, 780, 720, 160, 34) != scoreBefore; }))
				<< "the score shown stays";
		}
	}
	ASSERT_TRUE(line.completed) << "the clock never ran out";
	ASSERT_GE(picks, 3);

	// The result is in profile.dat: the auction done, its score and its time at its index.
	ASSERT_TRUE(waitUntil([&] { return profileInt("MaxUnlockedLevelIndex") == 7; })) << profileText();
	EXPECT_EQ(8, profileInt("LevelIndex"));
	const std::vector<long> scores = profileList("Scores");
	ASSERT_EQ(8u, scores.size()) << profileText();
	EXPECT_EQ(line.score, scores[7]);
	EXPECT_EQ(1006, scores[6]) << "an earlier level's score changed";
	const std::vector<long> times = profileList("Times");
	ASSERT_EQ(8u, times.size()) << profileText();
	EXPECT_GE(times[7], 60000) << "the auction lasts its minute";
	EXPECT_LT(times[7], 65000);

	leaveTheResults(window);
	closeWindow(window);
	const int status = waitForExit(game);
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(0, WEXITSTATUS(status));
}

TEST_F(MiniGameProgram, TheHiddenObjectGameOpensFromTheMapIsWonByFindingEveryObjectAndStoresItsResult)
{
	// The hidden-object game is the sixteenth location.
	writeProfile(15);
	const std::vector<SFileNode> scene = sceneFileNodes(stage + "/assets/levels/minigame_hidden/Level.oscn");
	std::map<std::string, SFileNode> objects;
	for (const SFileNode& node : scene)
		if (node.parent == "HitObjects")
			objects[node.name] = node;
	ASSERT_GE(objects.size(), 15u);
	const std::vector<SFileNode> map = sceneFileNodes(stage + "/assets/scenes/MapScene.oscn");
	const SFileNode* location = nodeNamed(map, "Location16");
	ASSERT_TRUE(location && location->width > 0);
	std::ifstream configuration(stage + "/assets/levels/minigame_hidden/MiniGameConfiguration.xml");
	const std::string configured((std::istreambuf_iterator<char>(configuration)), std::istreambuf_iterator<char>());
	const size_t expertAt = configured.find("<ExpertScore Value=\"");
	ASSERT_NE(std::string::npos, expertAt);
	const long expertScore = std::strtol(configured.c_str() + expertAt + 20, nullptr, 10);

	const pid_t game = start({"ALSOFT_DRIVERS=null"}, output);
	ASSERT_GT(game, 0);
	Window window = 0;
	openFromTheMap(window, static_cast<int>(location->centreX()), static_cast<int>(location->centreY()),
		"minigame_hidden", [&] { return isBarWood(designPixel(window, 20, 680)); });
	if (HasFatalFailure())
		return;
	SMiniGameLine line = askMiniGame();
	ASSERT_EQ(objects.size(), static_cast<size_t>(line.left));

	// A click in the picture's sky ends the guide's speech and finds nothing.
	ASSERT_TRUE(retryUntil([&] { click(window, 980, 20); }, [&] { return askMiniGame().state == 3; },
		std::chrono::milliseconds(3000)))
		<< "play does not start";
	line = askMiniGame();
	ASSERT_EQ(objects.size(), static_cast<size_t>(line.left)) << "the click that started play found an object";

	// Each object still hidden, at a point of its rectangle where its picture is: the middle
	// first, then the points around it (a pair of glasses is empty in its middle).
	const double grid[][2] = {{0.5, 0.5}, {0.3, 0.5}, {0.7, 0.5}, {0.5, 0.3}, {0.5, 0.7}, {0.3, 0.3}, {0.7, 0.3},
		{0.3, 0.7}, {0.7, 0.7}, {0.15, 0.5}, {0.85, 0.5}, {0.5, 0.15}, {0.5, 0.85}};
	const std::vector<unsigned long> count = designArea(window, 700, 693, 120, 34);
	while (!line.objects.empty() && !line.completed)
	{
		const std::string wanted = line.objects.front();
		ASSERT_EQ(1u, objects.count(wanted)) << wanted << " is not in the scene file";
		const SFileNode& object = objects[wanted];
		bool found = false;
		for (const auto& point : grid)
		{
			click(window, static_cast<int>(object.x + object.width * point[0]),
				static_cast<int>(object.y + object.height * point[1]));
			// A click that finds nothing changes nothing to wait for: a few seconds, then the next point.
			const auto next = std::chrono::steady_clock::now() + std::chrono::seconds(4);
			while (!found && std::chrono::steady_clock::now() < next)
			{
				const SMiniGameLine answer = askMiniGame();
				if (!answer.found)
					continue;
				line = answer;
				found = std::find(line.objects.begin(), line.objects.end(), wanted) == line.objects.end();
			}
			if (found)
				break;
		}
		ASSERT_TRUE(found) << wanted << " is not found at any point of its rectangle";
		if (line.left == static_cast<int>(objects.size()) - 3)
		{
			screenshot(window, "4-play");
			EXPECT_TRUE(waitUntil([&] { return designArea(window, 700, 693, 120, 34) != count; }))
				<< "the count of objects left stands";
		}
	}
	ASSERT_TRUE(line.completed || askMiniGame().completed) << "the last object found does not finish the game";
	EXPECT_EQ(expertScore, askMiniGame().score);

	ASSERT_TRUE(waitUntil([&] { return profileInt("MaxUnlockedLevelIndex") == 15; })) << profileText();
	EXPECT_EQ(16, profileInt("LevelIndex"));
	const std::vector<long> scores = profileList("Scores");
	ASSERT_EQ(16u, scores.size()) << profileText();
	EXPECT_EQ(expertScore, scores[15]);
	const std::vector<long> times = profileList("Times");
	ASSERT_EQ(16u, times.size()) << profileText();
	EXPECT_GT(times[15], 0);

	leaveTheResults(window);
	closeWindow(window);
	const int status = waitForExit(game);
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(0, WEXITSTATUS(status));
}

namespace
{
// The walnut plate of the gameplay screen's tooltips.
bool isTooltipWalnut(SRgb c)
{
	return c.r > 50 && c.r < 105 && c.g > 30 && c.g < 75 && c.b > 15 && c.b < 55;
}
// A filled star of the building page.
bool isStarGold(SRgb c)
{
	return c.r > 200 && c.g > 140 && c.g < 225 && c.b < 130;
}

// Level 1 played through the gameplay screen's panels with real input, on the test build (F9 gives
// the level a windfall, so that the upgrade does not wait for the inn's earnings).
class PanelsProgram : public MiniGameProgram
{
protected:
	// The building page between two works: the gap between its Upgrade and Demolish buttons shows
	// the panel's paper, which a work's progress bar covers.
	bool workRunning(Window window) { return !isPanelCream(designPixel(window, 700, 668)); }
	bool hotelButtonsShown(Window window)
	{
		return !workRunning(window) && isButtonTeal(designPixel(window, 600, 668));
	}
	// The paper of an achievement's pop-up, below its picture and left of its OK.
	bool achievementShown(Window window) { return isPanelCream(designPixel(window, 360, 480)); }
};
} // namespace

TEST_F(PanelsProgram, APlayerBuildsAnInnOnAnEmptyPlaceUpgradesItAndBuysMaterials)
{
	const pid_t game = start({"ALSOFT_DRIVERS=null"});
	ASSERT_GT(game, 0);
	Window window = 0;
	playFirstLevel(window);
	if (HasFatalFailure())
		return;

	// The empty place beside the fountain: its page offers the three kinds of building.
	ASSERT_TRUE(retryUntil([&] { click(window, 350, 345); },
		[&] { return isButtonTeal(designPixel(window, 872, 697)); }, std::chrono::milliseconds(3000)))
		<< "no page for the empty place";
	ASSERT_TRUE(retryUntil([&] { click(window, 672, 686); },
		[&] { return isButtonTeal(designPixel(window, 930, 632)); }, std::chrono::milliseconds(3000)))
		<< "no hotels' build list";
	screenshot(window, "1-build-list");

	// The pointer on the inn: the place shows it, and its costs stand in the tooltip over the list.
	const std::vector<unsigned long> place = designArea(window, 287, 290, 126, 76);
	ASSERT_FALSE(isTooltipWalnut(designPixel(window, 190, 560)));
	ASSERT_TRUE(retryUntil(
		[&]
		{
			moveTo(window, 60, 690);
			moveTo(window, 70, 700);
		},
		[&] { return isTooltipWalnut(designPixel(window, 190, 560)); }))
		<< "no cost tooltip";
	EXPECT_TRUE(waitUntil([&] { return designArea(window, 287, 290, 126, 76) != place; })) << "no preview";
	screenshot(window, "2-preview-and-tooltip");

	// Built: the work runs, then the hotel's buttons come.
	const bool started = retryUntil([&] { click(window, 70, 700); },
		[&] { return !isButtonTeal(designPixel(window, 930, 632)) && workRunning(window); },
		std::chrono::milliseconds(3000));
	screenshot(window, "3-construction");
	ASSERT_TRUE(started) << "the construction does not start";
	EXPECT_FALSE(isTooltipWalnut(designPixel(window, 190, 560))) << "the tooltip stays after the press";
	// A player's first inn wins an achievement, whose pop-up is closed with its OK.
	ASSERT_TRUE(waitUntil([&] { return hotelButtonsShown(window) || achievementShown(window); }))
		<< "the construction does not end";
	if (achievementShown(window))
	{
		screenshot(window, "3-achievement");
		ASSERT_TRUE(retryUntil([&] { click(window, 512, 466); }, [&] { return !achievementShown(window); },
			std::chrono::milliseconds(3000)))
			<< "the achievement stays";
	}
	ASSERT_TRUE(waitUntil([&] { return hotelButtonsShown(window); })) << "no hotel buttons after the construction";
	EXPECT_FALSE(isStarGold(designPixel(window, 34, 722))) << "a first-level inn has no star";
	screenshot(window, "3-built");

	// Upgraded: the next level's work, then one star.
	const std::vector<unsigned long> money = designArea(window, 60, 10, 120, 22);
	pressKey(XK_F9);
	ASSERT_TRUE(waitUntil([&] { return designArea(window, 60, 10, 120, 22) != money; })) << "no windfall";
	ASSERT_TRUE(retryUntil([&] { click(window, 600, 668); }, [&] { return workRunning(window); },
		std::chrono::milliseconds(3000)))
		<< "the upgrade does not start";
	ASSERT_TRUE(waitUntil([&] { return hotelButtonsShown(window); })) << "the upgrade does not end";
	EXPECT_TRUE(waitUntil([&] { return isStarGold(designPixel(window, 34, 722)); })) << "no star after the upgrade";
	screenshot(window, "4-upgraded");

	// Materials: the smallest offer is delivered after its countdown and the top bar's count grows.
	ASSERT_TRUE(retryUntil([&] { click(window, 736, 594); },
		[&] { return !isButtonTeal(designPixel(window, 600, 668)); }, std::chrono::milliseconds(3000)))
		<< "no materials page";
	const std::vector<unsigned long> materials = designArea(window, 468, 28, 60, 18);
	ASSERT_TRUE(retryUntil([&] { click(window, 430, 670); },
		[&] { return !isPanelCream(designPixel(window, 100, 690)); }, std::chrono::milliseconds(3000)))
		<< "no delivery";
	screenshot(window, "5-delivery");
	EXPECT_TRUE(waitUntil([&] { return designArea(window, 468, 28, 60, 18) != materials; })) << "nothing delivered";
	EXPECT_TRUE(waitUntil([&] { return isPanelCream(designPixel(window, 100, 690)); })) << "the delivery stays";

	closeWindow(window);
	const int status = waitForExit(game);
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(0, WEXITSTATUS(status));
}

namespace
{
// The profile file checked as a whole document: UTF-16LE after a byte-order mark as the game
// writes it (or 8-bit text, as a test writes its first one), an XML declaration, every element
// closed in order and "Profiles" the outermost, nothing but blanks after it. A file cut short
// anywhere fails. The reason goes into why.
bool isWholeProfile(const std::string& raw, std::string& why)
{
	std::string text;
	if (raw.compare(0, 2, "\xFF\xFE") == 0)
	{
		if (raw.size() % 2 != 0)
		{
			why = "half a character at the end: " + std::to_string(raw.size()) + " bytes";
			return false;
		}
		for (size_t i = 2; i + 1 < raw.size(); i += 2)
			text += raw[i + 1] ? '?' : raw[i];
	}
	else
		text = raw;
	if (text.compare(0, 5, "<?xml") != 0)
	{
		why = "no XML declaration in " + std::to_string(raw.size()) + " bytes";
		return false;
	}
	std::vector<std::string> open;
	bool closedProfiles = false;
	for (size_t at = text.find('<', 5); at != std::string::npos; at = text.find('<', at + 1))
	{
		const size_t end = text.find('>', at);
		if (end == std::string::npos)
		{
			why = "a tag cut short at character " + std::to_string(at);
			return false;
		}
		const std::string tag = text.substr(at + 1, end - at - 1);
		if (tag.empty() || tag[0] == '?' || tag[0] == '!')
			continue;
		if (closedProfiles)
		{
			why = "an element after the end of Profiles";
			return false;
		}
		const bool closing = tag[0] == '/';
		const bool empty = tag.back() == '/';
		const size_t nameStart = closing ? 1 : 0;
		const std::string name = tag.substr(nameStart, tag.find_first_of(" \t\r\n/", nameStart) - nameStart);
		if (closing)
		{
			if (open.empty() || open.back() != name)
			{
				why = "</" + name + "> closes " + (open.empty() ? std::string("nothing") : open.back());
				return false;
			}
			open.pop_back();
			closedProfiles = open.empty();
			if (closedProfiles && name != "Profiles")
			{
				why = "the outermost element is " + name;
				return false;
			}
		}
		else if (!empty)
			open.push_back(name);
		at = end;
	}
	if (!closedProfiles)
	{
		why = open.empty() ? "no elements" : "cut short inside " + open.back();
		return false;
	}
	const size_t last = text.rfind('>');
	if (text.find_first_not_of(" \t\r\n", last + 1) != std::string::npos)
	{
		why = "text after the end of Profiles";
		return false;
	}
	return true;
}

TEST(ProfileDocument, TheCheckTakesAWholeFileAndRefusesOneCutShort)
{
	const auto utf16 = [](const std::string& text)
	{
		std::string raw = "\xFF\xFE";
		for (char c : text)
			raw += std::string(1, c) + '\0';
		return raw;
	};
	const std::string whole = "<?xml version=\"1.0\"?>\n<Profiles>\n\t<CommonProfile>\n\t\t<Properties />\n"
							  "\t</CommonProfile>\n\t<Profile Name=\"Ann\">\n\t\t<Properties />\n\t</Profile>\n"
							  "</Profiles>\n";
	std::string why;
	EXPECT_TRUE(isWholeProfile(utf16(whole), why)) << why;
	// Cut anywhere, at a character's edge or inside one.
	for (size_t length = 0; length < utf16(whole).size() - 2; ++length)
		EXPECT_FALSE(isWholeProfile(utf16(whole).substr(0, length), why)) << length;
	EXPECT_FALSE(isWholeProfile(utf16(whole + "<Profiles>"), why));
	EXPECT_TRUE(isWholeProfile(whole, why)) << why;
	EXPECT_FALSE(isWholeProfile(whole.substr(0, whole.size() - 4), why));
}

// The game killed with SIGKILL, again and again, at random moments of play and in the middle of
// saves: each time the profile file on disk is either the one before or the one being written,
// whole. QB_KILL_COUNT sets the number of kills (scripts/soak.sh --kill runs 50), QB_KILL_SEED
// the random draws (printed, so that a failure can be played again).
class KillProgram : public MiniGameProgram
{
protected:
	void SetUp() override
	{
		MiniGameProgram::SetUp();
		// A window the server has not yet taken away after a kill may still be asked about.
		previousHandler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
	}
	void TearDown() override
	{
		XSetErrorHandler(previousHandler);
		MiniGameProgram::TearDown();
	}

	std::string profileBytes() const
	{
		std::ifstream in(profilePath(), std::ios::binary);
		return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	}

	// Until the profile folder reports the new file of a save, the action again and again (a click
	// taken while a scene slides is lost); then SIGKILL after the delay. False when no save came.
	bool killInSave(pid_t pid, const std::function<void()>& action, std::chrono::microseconds delay)
	{
		const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
		if (watch < 0)
			return false;
		const std::string folderPath = fs::path(profilePath()).parent_path().string();
		inotify_add_watch(watch, folderPath.c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_TO | IN_CLOSE_WRITE);
		const auto saving = [&]
		{
			alignas(inotify_event) char buffer[4096];
			bool seen = false;
			for (ssize_t length; (length = read(watch, buffer, sizeof(buffer))) > 0;)
				for (ssize_t at = 0; at < length;)
				{
					const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
					if (event->len && std::string(event->name).compare(0, 11, "profile.dat") == 0)
						seen = true;
					at += sizeof(inotify_event) + event->len;
				}
			return seen;
		};
		bool saved = false;
		const auto end = std::chrono::steady_clock::now() + DEADLINE;
		while (!saved && std::chrono::steady_clock::now() < end)
		{
			action();
			const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
			struct pollfd wait = {watch, POLLIN, 0};
			while (!saved && std::chrono::steady_clock::now() < next)
				saved = poll(&wait, 1, 20) > 0 && saving();
		}
		if (saved)
		{
			const auto until = std::chrono::steady_clock::now() + delay;
			while (std::chrono::steady_clock::now() < until)
			{
			}
		}
		kill(pid, SIGKILL);
		close(watch);
		return saved;
	}

	bool menuStands(Window window)
	{
		const SRgb a = designPixel(window, MENU_PANEL_X, MENU_PANEL_Y);
		poll(nullptr, 0, 100);
		return isPanelCream(a) && isPanelCream(designPixel(window, MENU_PANEL_X, MENU_PANEL_Y));
	}

	// Whether the game still runs, and how it ended if not (the screenshots and its output are kept).
	std::string describe(pid_t game)
	{
		int status = 0;
		if (waitpid(game, &status, WNOHANG) != game)
			return "the game still runs";
		started.erase(std::remove(started.begin(), started.end(), game), started.end());
		return WIFSIGNALED(status) ? "the game died of signal " + std::to_string(WTERMSIG(status))
								   : "the game ended with status " + std::to_string(WEXITSTATUS(status));
	}

	XErrorHandler previousHandler = nullptr;
};
} // namespace

TEST_F(KillProgram, TheProfileIsAlwaysThePreviousOrTheNewOneWhole)
{
	const char* countText = std::getenv("QB_KILL_COUNT");
	const int count = countText && std::atoi(countText) > 0 ? std::atoi(countText) : 10;
	const char* seedText = std::getenv("QB_KILL_SEED");
	const unsigned seed = seedText && *seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10))
												: static_cast<unsigned>(std::random_device()());
	std::printf("kills: %d, QB_KILL_SEED=%u\n", count, seed);
	std::mt19937 random(seed);
	// A delay after the save began: none, inside the write, about the rename, well after it.
	const auto drawDelay = [&]
	{
		static const int ceilings[] = {0, 200, 2000, 20000};
		const int ceiling = ceilings[random() % 4];
		return std::chrono::microseconds(ceiling ? random() % ceiling : 0);
	};

	std::string previous = profileBytes();
	std::string why;
	ASSERT_TRUE(isWholeProfile(previous, why)) << why;
	int kept = 0, replaced = 0, inPlay = 0, inSave = 0, leftOver = 0;
	for (int attempt = 0; attempt < count; ++attempt)
	{
		SCOPED_TRACE("kill " + std::to_string(attempt + 1) + " of " + std::to_string(count) +
			", QB_KILL_SEED=" + std::to_string(seed));
		const pid_t game = start({"ALSOFT_DRIVERS=null"}, output);
		ASSERT_GT(game, 0);
		Window window = 0;
		playThrough(window);
		if (HasFatalFailure())
			return;
		// The first two levels only: the map's Play at the third stop opens no loading scene here.
		int kind = static_cast<int>(random() % 3);
		const std::string text = profileText();
		const std::string key = "Name=\"LevelIndex\" Value=\"";
		const size_t level = text.find(key);
		if (kind == 2 && level != std::string::npos && std::atoi(text.c_str() + level + key.size()) >= 2)
			kind = 1;
		bool saved = false;
		if (kind == 0)
		{
			// Play: the menu, the map, the loading scene or the level, whichever the moment finds.
			if (random() % 2)
				click(window, 820, 194);
			poll(nullptr, 0, static_cast<int>(random() % 4000));
			::kill(game, SIGKILL);
			++inPlay;
		}
		else
		{
			ASSERT_TRUE(waitUntil([&] { return menuStands(window); })) << "the menu";
			if (kind == 1)
			{
				// The sound switch in the options, saved at once.
				ASSERT_TRUE(retryUntil([&] { click(window, MENU_OPTIONS_X, MENU_OPTIONS_Y); },
					[&]
					{
						const SRgb c = designPixel(window, SOUND_SWITCH_X, SOUND_SWITCH_Y);
						return isSwitchGreen(c) || isSwitchRed(c);
					},
					std::chrono::milliseconds(3000)))
					<< "the options";
				poll(nullptr, 0, 500);
				previous = profileBytes();
				saved = killInSave(
					game, [&] { click(window, SOUND_SWITCH_X, SOUND_SWITCH_Y); }, drawDelay());
			}
			else
			{
				// A level completed: the menu's Play opens the level, or the map for a player who has
				// played before, whose Play then opens the next level.
				const bool loading = retryUntil(
					[&]
					{
						if (isMapGrass(designPixel(window, 20, 300)))
							click(window, 904, 722);
						else
							click(window, 820, 194);
					},
					[&] { return isIntroNavy(designPixel(window, 40, 40)); }, std::chrono::milliseconds(3000));
				if (!loading)
					screenshot(window, "no-loading-scene");
				ASSERT_TRUE(loading) << "no loading scene; " << describe(game);
				const bool objectives = waitUntil([&] { return panelShown(window); });
				if (!objectives)
					screenshot(window, "no-objectives");
				ASSERT_TRUE(objectives) << "no objectives panel; " << describe(game);
				ASSERT_TRUE(retryUntil([&] { click(window, 512, 591); }, [&] { return !panelShown(window); },
					std::chrono::milliseconds(3000)))
					<< "the objectives panel stays";
				previous = profileBytes();
				saved = killInSave(
					game, [&] { pressKey(XK_F12); }, drawDelay());
			}
			EXPECT_TRUE(saved) << "no save came";
			++inSave;
		}
		int status = 0;
		ASSERT_EQ(game, waitpid(game, &status, 0));
		started.erase(std::remove(started.begin(), started.end(), game), started.end());
		// The server takes the window away once it sees the connection closed.
		ASSERT_TRUE(waitUntil([&] { return findWindow() == 0; })) << "the killed game's window stays";

		const std::string now = profileBytes();
		ASSERT_TRUE(isWholeProfile(now, why)) << "profile.dat damaged: " << why;
		if (now == previous)
			++kept;
		else
			++replaced;
		if (fs::exists(profilePath() + ".new"))
			++leftOver;
		previous = now;
	}
	std::printf("kills: %d in play, %d in a save; the file was the previous one %d times, the new one %d "
				"times; a half-written new file was left beside it %d times\n",
		inPlay, inSave, kept, replaced, leftOver);
}
