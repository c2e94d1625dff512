#pragma once

// What the end-to-end tests share: the staged program copied into a folder of the test's own and
// started there, its window found, read (pixels of the 1024 x 768 design screen, however the game
// fitted it) and driven with XTest; the fixtures of the menus, the campaign, a level, the
// mini-games and the panels.
//
// QB_E2E_PROGRAM in the environment names another build of the program (a sanitizer build).

#include <gtest/gtest.h>

#include "support/XServerSupport.h"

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

namespace e2e
{
namespace fs = std::filesystem;

// Long enough for a start under a window on a machine busy with other work: at three times as
// many runnable tasks as cores, the game gets about a third of the time it would have alone.
const std::chrono::seconds DEADLINE(180);

// How many times slower than on an idle machine the game may answer now: the load average of the
// last minute over the cores, at least 1. A wait before an input is given again grows with it, so
// that an input the game took but has not yet answered is not given twice.
inline double machineSlowness()
{
	double load = 0;
	if (std::FILE* file = std::fopen("/proc/loadavg", "r"))
	{
		if (std::fscanf(file, "%lf", &load) != 1)
			load = 0;
		std::fclose(file);
	}
	const long cores = sysconf(_SC_NPROCESSORS_ONLN);
	return std::max(1.0, load / static_cast<double>(cores > 0 ? cores : 1));
}

inline std::string programPath()
{
	const char* other = std::getenv("QB_E2E_PROGRAM");
	return other && *other ? other : QB_GAME_PROGRAM;
}

struct SRgb
{
	int r, g, b;
};

// The colours the test tells the screens apart by (the drawings' own colours, within a margin).
inline bool isLogoOrange(SRgb c)
{
	return c.r > 210 && c.g > 130 && c.g < 180 && c.b < 110;
}
inline bool isLogoBlue(SRgb c)
{
	return c.r < 90 && c.g > 95 && c.g < 150 && c.b > 190;
}
inline bool isIntroNavy(SRgb c)
{
	return c.r < 45 && c.g > 30 && c.g < 55 && c.b > 50 && c.b < 80;
}
inline bool isBarYellow(SRgb c)
{
	return c.r > 220 && c.g > 170 && c.g < 215 && c.b < 110;
}
// The cream paper of the menu's board and of the panels over it.
inline bool isPanelCream(SRgb c)
{
	return c.r > 240 && c.g > 225 && c.b > 190 && c.b < 235;
}
// The teal face of the game's buttons.
inline bool isButtonTeal(SRgb c)
{
	return c.g > c.r + 30 && c.b > c.r + 10;
}

inline bool isFieldWhite(SRgb c)
{
	return c.r > 248 && c.g > 248 && c.b > 248;
}
inline bool isSwitchRed(SRgb c)
{
	return c.r > 170 && c.g < 140 && c.b < 130;
}
inline bool isSwitchGreen(SRgb c)
{
	return c.g > 130 && c.r < 150 && c.b < 130 && c.g > c.r + 30;
}

// Design points of the player list, the name entry and the options, as their scene files lay them.
const int NAME_FIELD_X = 512, NAME_FIELD_Y = 364;
const int NAME_OK_X = 412, NAME_OK_Y = 450;
const int NAME_PANEL_X = 310;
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
		ASSERT_FALSE(xserver.name.empty()) << "no X server of the test's own: is Xvfb installed?";
		display = XOpenDisplay(xserver.name.c_str());
		ASSERT_NE(nullptr, display) << "no connection to the test's X server " << xserver.name;
		// The game's window may go (as the game changes its window, or ends) while the test asks about
		// it: the question then answers failure, and the test goes on.
		previousErrorHandler = XSetErrorHandler(&ignoreGoneWindows);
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

	static int ignoreGoneWindows(Display* display, XErrorEvent* error)
	{
		if (error->error_code == BadWindow)
			return 0;
		return previousErrorHandler ? previousErrorHandler(display, error) : 0;
	}

	void TearDown() override
	{
		XSetErrorHandler(previousErrorHandler);
		for (pid_t pid : started)
			if (waitpid(pid, nullptr, WNOHANG) == 0)
			{
				kill(pid, SIGKILL);
				waitpid(pid, nullptr, 0);
			}
		if (display)
		{
			for (const auto& mapped : keys)
			{
				KeySym none[2] = {NoSymbol, NoSymbol};
				XChangeKeyboardMapping(display, mapped.second, 2, none, 1);
			}
			XCloseDisplay(display);
		}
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

	// A wait that something on the screen takes to finish (a transition, a fade): as long as on an
	// idle machine, times how much slower the game may answer now.
	static void settleFor(int milliseconds) { poll(nullptr, 0, static_cast<int>(milliseconds * machineSlowness())); }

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
			const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(patience * machineSlowness());
			const auto next = std::min(end, std::chrono::steady_clock::now() + waited);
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
		// A point inside both logos' marks, and one of the background. Each wait also takes what can
		// only come after the screen it waits for: a busy machine may look only once it has passed.
		ASSERT_TRUE(waitUntil(
			[&]
			{
				const SRgb mark = designPixel(window, 512, 284);
				return isLogoOrange(mark) || isLogoBlue(mark);
			}))
			<< "first logo";
		ASSERT_TRUE(waitUntil([&] { return isLogoBlue(designPixel(window, 512, 284)); })) << "second logo";
		// Shown for ten minutes unless clicked.
		click(window, 512, 384);
		ASSERT_TRUE(waitUntil([&] { return startUpOrLater(window); })) << "the start-up scene";
		// A game run faster than real time may pass the bar between two looks.
		if (!fasterThanRealTime)
		{
			ASSERT_TRUE(waitUntil([&]
				{ return isBarYellow(designPixel(window, 216, 574)) || !isIntroNavy(designPixel(window, 40, 40)); }))
				<< "the bar moving";
		}
		// The menu, under the player list and the name entry at a first start.
		ASSERT_TRUE(waitUntil([&] { return !isIntroNavy(designPixel(window, 40, 40)); })) << "the next scene";
	}
	// The start-up scene after the second logo, or the menu after it (alone, or under the player
	// list or the name entry), whose boards are the logos' cream only while no logo shows its mark.
	bool startUpOrLater(Window window)
	{
		if (isIntroNavy(designPixel(window, 40, 40)))
			return true;
		const SRgb mark = designPixel(window, 512, 284);
		if (isLogoBlue(mark) || isLogoOrange(mark))
			return false;
		return isPanelCream(designPixel(window, MENU_PANEL_X, MENU_PANEL_Y)) ||
			isPanelCream(designPixel(window, LIST_PANEL_X, LIST_PANEL_Y)) ||
			isPanelCream(designPixel(window, NAME_PANEL_X, NAME_FIELD_Y - 34));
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

	bool isNameOkEnabled(Window window)
	{
		const SRgb c = designPixel(window, NAME_OK_X - 50, NAME_OK_Y);
		return c.g > 140 && c.b > 130 && c.r < 120;
	}
	// The name's first letter, typed again until the entry takes it: a key pressed before the field
	// holds the focus reaches nothing.
	bool typeFirstLetter(Window window, KeySym symbol, bool shift)
	{
		return retryUntil([&] { typeKey(symbol, shift); }, [&] { return isNameOkEnabled(window); },
			std::chrono::milliseconds(5000));
	}
	// The name entry in place: its field shows and OK is off, twice a while apart (while it slides
	// in, its Cancel button passes where OK is read).
	bool nameEntryStands(Window window)
	{
		// The field alone is not enough: a white cloud of the menu's sky can drift over its pixel, so
		// the entry's own board must show on both sides of the field as well.
		const auto look = [&]
		{
			return isFieldWhite(designPixel(window, NAME_FIELD_X, NAME_FIELD_Y)) &&
				isPanelCream(designPixel(window, NAME_PANEL_X, NAME_FIELD_Y - 34)) &&
				isPanelCream(designPixel(window, NAME_PANEL_X, NAME_FIELD_Y + 126)) && !isNameOkEnabled(window);
		};
		if (!look())
			return false;
		poll(nullptr, 0, 200);
		return look();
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
	// Letters no key of the server's keyboard types: each gets a keycode the keyboard leaves unused,
	// bound to the letter's small and capital forms as a player's layout binds them (xmodmap -e
	// "keycode N = oslash Oslash"), before the game starts; the keycodes are freed again when the test
	// ends. Either form names the key to typeKey, which holds Shift for the capital.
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
			KeySym both[2] = {NoSymbol, NoSymbol};
			XConvertCase(*symbol, &both[0], &both[1]);
			XChangeKeyboardMapping(display, code, 2, both, 1);
			keys[both[0]] = static_cast<KeyCode>(code);
			keys[both[1]] = static_cast<KeyCode>(code);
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

	// An X server of the test's own (Xvfb, with Mesa's OpenGL), so that end-to-end tests run side by
	// side: each has its own pointer, focus and keyboard mapping. While it runs, DISPLAY names it, for
	// the test and for the programs the test starts.
	fw::testprocess::CXServer xserver{{}, "1280x1024x24"};
	fw::testprocess::CEnvironmentSetting displayOfTheTest{"DISPLAY", xserver.name};
	Display* display = nullptr;
	static inline XErrorHandler previousErrorHandler = nullptr;
	CGameFolder folder;
	std::map<KeySym, KeyCode> keys;
	std::string stage;
	std::vector<pid_t> started;
	// Set by a test that starts the test build with QB_GAME_SPEED above 1.
	bool fasterThanRealTime = false;
};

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

class NamesProgram : public PlayersProgram
{
protected:
	// How every name's test opens: the game started with those settings and played through to its first
	// start's name entry, standing in place, and the name's first letter typed until the field takes it. The
	// ink the empty field showed before the letter is kept in emptyInk (-1 where it could not be read).
	void beginName(KeySym first, bool shift, const std::vector<std::string>& settings = {})
	{
		game = start(settings);
		ASSERT_GT(game, 0);
		playThrough(window);
		if (HasFatalFailure())
			return;
		ASSERT_TRUE(waitUntil([&] { return nameEntryStands(window); })) << "the name entry in place";
		emptyInk = inkColumns(window);
		ASSERT_TRUE(typeFirstLetter(window, first, shift)) << "typing reaches the field";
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
	// New player pressed on the list until the name entry stands with its field white; empty is the ink
	// the empty field shows.
	void openNameEntryAgain(Window window, int& empty)
	{
		ASSERT_TRUE(retryUntil([&] { click(window, LIST_NEW_X, LIST_NEW_Y); },
			[&] { return isFieldWhite(designPixel(window, NAME_FIELD_X, NAME_FIELD_Y)); },
			std::chrono::milliseconds(3000)))
			<< "the name entry again";
		ASSERT_TRUE(waitUntil([&] { return nameEntryStands(window); }));
		empty = inkColumns(window);
		ASSERT_GE(empty, 0);
	}
	bool isRowPicked(Window window, int row)
	{
		const SRgb c = designPixel(window, LIST_ROWS_X + 8, LIST_ROWS_Y + 44 * row + 22);
		return c.r < 120 && c.g > 170 && c.b > 150;
	}

	// The game and its window, from beginName on.
	pid_t game = -1;
	Window window = 0;
	int emptyInk = -1;
};

// The map's grass, the shop's awning red and the cream of the map's balloons.
inline bool isMapGrass(SRgb c)
{
	return c.g > 170 && c.g > c.r + 15 && c.g > c.b + 30;
}
inline bool isAwningRed(SRgb c)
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

	// The cream paper of the panels over the screen, at a point each of them covers and the screen
	// shows grass (its goal board takes the band under the map's last row).
	bool panelShown(Window window) { return isPanelCream(designPixel(window, 620, 600)); }
	// The loading scene, or the level's objectives panel that comes only after it: a fast load may
	// show the loading scene between two looks of a busy machine. Not the map, whose road may pass
	// for a panel's paper.
	bool loadingOrLater(Window window)
	{
		return isIntroNavy(designPixel(window, 40, 40)) ||
			(!isMapGrass(designPixel(window, 20, 300)) && panelShown(window));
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

// A level from the menu's Play to the map, on the test build of the program, whose F12 completes
// the running level (the shipped program has no such key).
class LevelLoopProgram : public CampaignProgram
{
protected:
	void SetUp() override
	{
		CampaignProgram::SetUp();
		fs::copy_file(QB_HOOKED_PROGRAM, stage + "/quillbrook", fs::copy_options::overwrite_existing);
		// A player who has not played a level yet, without the tutorial or its tips. A tip holds the
		// level's clock until it is answered, and level 1's comes with the street's first dirt, some
		// 45 to 60 seconds of level time in: a loaded machine reaches that time while a test still
		// waits for a work or a delivery, which then never ends.
		std::ofstream(profilePath())
			<< "<?xml version=\"1.0\"?>\n<Profiles>\n\t<CommonProfile>\n\t\t<Properties />\n\t</CommonProfile>\n"
			   "\t<Profile Name=\"Ann\" Active=\"true\">\n\t\t<Parameters>\n"
			   "\t\t\t<bool Name=\"ShowTutorialOn\" Value=\"false\" />\n"
			   "\t\t\t<bool Name=\"ShowTipsOn\" Value=\"false\" />\n"
			   "\t\t</Parameters>\n\t</Profile>\n</Profiles>\n";
	}
	// From the start to the first level running: the menu's Play, the loading scene, and the
	// objectives panel closed with its OK.
	void playFirstLevel(Window& window)
	{
		playThrough(window);
		if (HasFatalFailure())
			return;
		ASSERT_TRUE(waitUntil([&] { return isPanelCream(designPixel(window, 676, 590)); })) << "the menu's board";
		ASSERT_TRUE(retryUntil([&] { click(window, 820, 194); }, [&] { return loadingOrLater(window); },
			std::chrono::milliseconds(3000)))
			<< "no loading scene";
		ASSERT_TRUE(waitUntil([&] { return panelShown(window); })) << "no objectives panel";
		ASSERT_TRUE(retryUntil([&] { click(window, 512, 591); }, [&] { return !panelShown(window); },
			std::chrono::milliseconds(3000)))
			<< "the objectives panel stays";
	}
};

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

inline bool readPair(const std::string& line, const char* property, double& a, double& b)
{
	const std::string key = std::string("Name=\"") + property + "\" Value=\"";
	const size_t at = line.find(key);
	if (at == std::string::npos)
		return false;
	return std::sscanf(line.c_str() + at + key.size(), "%lf;%lf", &a, &b) == 2;
}

inline std::vector<SFileNode> sceneFileNodes(const std::string& path)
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

inline const SFileNode* nodeNamed(const std::vector<SFileNode>& nodes, const std::string& name)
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
inline bool isCurtainRed(SRgb c)
{
	return c.r > 110 && c.g < 60 && c.b < 80;
}
inline bool isBarWood(SRgb c)
{
	return c.r > 95 && c.r < 150 && c.g > 55 && c.g < 95 && c.b > 15 && c.b < 55;
}

// What the test build prints about the mini-game on F11.
struct SMiniGameLine
{
	bool found = false;
	int state = -1, completed = 0, score = 0, turn = -1, winning = -1, left = -1;
	// The score the results panel shows now; -1 without the panel.
	int counted = -1;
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
				"minigame: state=%d completed=%d score=%d turn=%d winning=%d left=%d counted=%d objects=%4095s",
				&parsed.state, &parsed.completed, &parsed.score, &parsed.turn, &parsed.winning, &parsed.left,
				&parsed.counted, objects) >= 7)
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
		// The total counts up from nothing within about a second and a half: it is read at once with
		// the panel's first sight, before the slower screenshot. A busy machine may see it only once it
		// has stopped: the game, asked after that sight, tells whether the count had still to reach
		// the score, and only then must the total shown change.
		std::vector<unsigned long> total;
		ASSERT_TRUE(waitUntil(
			[&]
			{
				if (!isPanelCream(designPixel(window, 320, 520)))
					return false;
				total = designArea(window, 352, 370, 320, 30);
				return true;
			}))
			<< "no results panel";
		const SMiniGameLine after = askMiniGame();
		ASSERT_TRUE(after.found && after.counted >= 0) << "no results panel over the mini-game";
		screenshot(window, "5-results");
		if (after.counted < after.score)
		{
			EXPECT_TRUE(waitUntil([&] { return designArea(window, 352, 370, 320, 30) != total; }))
				<< "the total stands at " << after.counted << " of " << after.score;
		}
		ASSERT_TRUE(retryUntil([&] { click(window, 512, 476); },
			[&] { return isMapGrass(designPixel(window, 20, 300)); }, std::chrono::milliseconds(3000)))
			<< "OK does not return to the map";
		EXPECT_FALSE(askMiniGame().found) << "the mini-game stays on the stack";
		screenshot(window, "6-map");
	}

	std::string output;
	std::string shots;
};

// The walnut plate of the gameplay screen's tooltips.
inline bool isTooltipWalnut(SRgb c)
{
	return c.r > 50 && c.r < 105 && c.g > 30 && c.g < 75 && c.b > 15 && c.b < 55;
}
// A filled star of the building page.
inline bool isStarGold(SRgb c)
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
	// The hotel page's Repair in the bright face of a button that takes a press: its disabled face
	// is a darker teal.
	bool repairTakesAPress(Window window)
	{
		const SRgb c = designPixel(window, 600, 712);
		return isButtonTeal(c) && c.g > 150;
	}
	// The paper of an achievement's pop-up, below its picture and left of its OK.
	bool achievementShown(Window window) { return isPanelCream(designPixel(window, 360, 480)); }
};
} // namespace e2e
