// The game's own memory on its main menu. Two programs run one after the other in the current X
// display (run under xvfb-run): the framework's bare device (bench/programs/BareDeviceMain.cpp: its
// OpenGL window, its sound driver, empty frames) and the staged game, started in fresh data folders
// with a player, so that it goes from its logos and start-up to the main menu on its own. Each is
// read from outside in the same way once it has settled: the resident anonymous memory
// (/proc/PID/status RssAnon) and the heap in use, taken as the resident size of the [heap] mapping
// and of the anonymous mappings (/proc/PID/smaps), which is where malloc puts large blocks. The
// counters are in MiB; "game - bare" is what the game adds to the device, driver and sound
// library it shares with every program of the framework.
//
// QB_SOUND in the environment is given to both programs as ALSOFT_DRIVERS (null by default).
// QB_GAME_PROGRAM names another build of the game to measure (an older one, to compare), run
// beside the staged assets.

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;

const std::chrono::seconds START_DEADLINE(120);
// After the menu shows: its music starts, its street fills, the start-up's last pictures go.
const std::chrono::seconds SETTLE(8);

struct SMemory
{
	double rssAnon = 0; // MiB
	double heap = 0;
	double rss = 0;
};

// Resident kB of a "Name:   123 kB" line of /proc/PID/status.
double statusValue(pid_t pid, const char* name)
{
	std::ifstream status("/proc/" + std::to_string(pid) + "/status");
	std::string line;
	const std::string prefix = std::string(name) + ":";
	while (std::getline(status, line))
		if (line.compare(0, prefix.size(), prefix) == 0)
			return std::strtod(line.c_str() + prefix.size(), nullptr);
	return 0;
}

SMemory readMemory(pid_t pid)
{
	SMemory memory;
	memory.rssAnon = statusValue(pid, "RssAnon") / 1024;
	memory.rss = statusValue(pid, "VmRSS") / 1024;
	// A mapping's header line has an address range first; its Rss line follows.
	std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
	std::string line;
	bool counted = false;
	double kB = 0;
	while (std::getline(smaps, line))
	{
		const size_t dash = line.find('-');
		const size_t space = line.find(' ');
		if (dash != std::string::npos && space != std::string::npos && dash < space &&
			line.find_first_not_of("0123456789abcdef") == dash)
		{
			std::istringstream fields(line);
			std::string range, permissions, offset, device, inode, path;
			fields >> range >> permissions >> offset >> device >> inode;
			std::getline(fields, path);
			path.erase(0, path.find_first_not_of(' '));
			counted = (path.empty() && inode == "0") || path == "[heap]";
		}
		else if (counted && line.compare(0, 4, "Rss:") == 0)
			kB += std::strtod(line.c_str() + 4, nullptr);
	}
	memory.heap = kB / 1024;
	return memory;
}

// Reads memory until two reads a second apart agree within 1%: the program has settled.
SMemory settledMemory(pid_t pid)
{
	SMemory last = readMemory(pid);
	for (int i = 0; i < 20; ++i)
	{
		std::this_thread::sleep_for(std::chrono::seconds(1));
		const SMemory now = readMemory(pid);
		const bool settled = std::abs(now.rssAnon - last.rssAnon) <= last.rssAnon / 100;
		last = now;
		if (settled)
			break;
	}
	return last;
}

pid_t spawn(const std::string& program, const std::vector<std::string>& settings, int outputFd)
{
	std::vector<std::string> environment;
	for (char** entry = environ; *entry; ++entry)
	{
		const std::string text = *entry;
		const std::string name = text.substr(0, text.find('='));
		bool replaced = false;
		for (const std::string& own : settings)
			replaced = replaced || own.substr(0, own.find('=')) == name;
		if (!replaced)
			environment.push_back(text);
	}
	environment.insert(environment.end(), settings.begin(), settings.end());
	std::vector<char*> envp;
	for (std::string& entry : environment)
		envp.push_back(&entry[0]);
	envp.push_back(nullptr);
	std::string path = program;
	char* argv[] = {&path[0], nullptr};
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	if (outputFd >= 0)
		posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
	pid_t pid = -1;
	if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data()) != 0)
		pid = -1;
	posix_spawn_file_actions_destroy(&actions);
	return pid;
}

void stop(pid_t pid)
{
	if (pid <= 0)
		return;
	kill(pid, SIGKILL);
	waitpid(pid, nullptr, 0);
}

bool waitFor(const std::function<bool()>& condition, pid_t pid)
{
	const auto end = std::chrono::steady_clock::now() + START_DEADLINE;
	while (std::chrono::steady_clock::now() < end)
	{
		if (condition())
			return true;
		if (waitpid(pid, nullptr, WNOHANG) != 0)
			return false;
		poll(nullptr, 0, 100);
	}
	return false;
}

std::string soundSetting()
{
	const char* sound = std::getenv("QB_SOUND");
	return std::string("ALSOFT_DRIVERS=") + (sound && *sound ? sound : "null");
}

bool measureBareDevice(SMemory& memory)
{
	int pipeFds[2];
	if (pipe(pipeFds) != 0)
		return false;
	const pid_t pid = spawn(QB_BARE_DEVICE, {soundSetting()}, pipeFds[1]);
	close(pipeFds[1]);
	bool ready = false;
	if (pid > 0)
	{
		pollfd wait = {pipeFds[0], POLLIN, 0};
		char text[16] = {};
		ready = poll(&wait, 1, static_cast<int>(START_DEADLINE.count() * 1000)) > 0 &&
			read(pipeFds[0], text, sizeof text - 1) > 0 && std::strncmp(text, "ready", 5) == 0;
	}
	if (ready)
	{
		std::this_thread::sleep_for(SETTLE);
		memory = settledMemory(pid);
	}
	close(pipeFds[0]);
	stop(pid);
	return ready;
}

// The game's window: viewable, named "Quillbrook".
Window findWindow(Display* display)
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

// A point of the 1024 x 768 design screen as the window shows it (stretched over a screen of about
// the design's shape, else scaled whole between bars), as red, green and blue.
bool designPixel(Display* display, Window window, int x, int y, int rgb[3])
{
	XWindowAttributes attributes;
	if (!XGetWindowAttributes(display, window, &attributes))
		return false;
	const double design = 1024.0 / 768.0;
	const double shape = static_cast<double>(attributes.width) / attributes.height;
	int windowX = 0, windowY = 0;
	if (std::abs(shape - design) / design < 0.1)
	{
		windowX = static_cast<int>(x * attributes.width / 1024.0);
		windowY = static_cast<int>(y * attributes.height / 768.0);
	}
	else
	{
		const double scale = std::min(attributes.width / 1024.0, attributes.height / 768.0);
		windowX = static_cast<int>((attributes.width - 1024.0 * scale) / 2 + x * scale);
		windowY = static_cast<int>((attributes.height - 768.0 * scale) / 2 + y * scale);
	}
	XImage* image = XGetImage(display, window, windowX, windowY, 1, 1, AllPlanes, ZPixmap);
	if (!image)
		return false;
	const unsigned long value = XGetPixel(image, 0, 0);
	XDestroyImage(image);
	rgb[0] = static_cast<int>((value >> 16) & 0xFF);
	rgb[1] = static_cast<int>((value >> 8) & 0xFF);
	rgb[2] = static_cast<int>(value & 0xFF);
	return true;
}

// The main menu: the cream paper of its board and the teal of its Options button.
bool showsMainMenu(Display* display, Window window)
{
	int paper[3], button[3];
	if (!designPixel(display, window, 700, 200, paper) || !designPixel(display, window, 820, 336, button))
		return false;
	const bool cream = paper[0] > 240 && paper[1] > 225 && paper[2] > 190 && paper[2] < 235;
	const bool teal = button[1] > button[0] + 30 && button[2] > button[0] + 10;
	return cream && teal;
}

// The staged program copied into a folder of its own with fresh data folders and one player whose
// tutorials are off, as a returning player starts it.
bool measureGame(Display* display, const fs::path& root, SMemory& memory)
{
	const fs::path stage = root / "stage";
	const fs::path profiles = root / "data" / "Fennlark" / "Quillbrook";
	fs::create_directories(stage);
	fs::create_directories(profiles);
	fs::create_directories(root / "state");
	fs::create_directories(root / "runtime");
	fs::permissions(root / "runtime", fs::perms::owner_all);
	const fs::path staged = QB_STAGE_DIR;
	const char* other = std::getenv("QB_GAME_PROGRAM");
	fs::copy_file(other && *other ? fs::path(other) : staged / "quillbrook", stage / "quillbrook");
	fs::copy_file(staged / "assets.oca", stage / "assets.oca");
	std::error_code noIcon;
	fs::copy_file(staged / "icon.ico", stage / "icon.ico", noIcon);
	fs::create_directory_symlink(staged / "assets", stage / "assets");
	std::ofstream(profiles / "profile.dat")
		<< "<?xml version=\"1.0\"?>\n<Profiles>\n\t<CommonProfile>\n\t\t<Properties />\n\t</CommonProfile>\n"
		   "\t<Profile Name=\"Bench\" Active=\"true\">\n\t\t<Parameters>\n"
		   "\t\t\t<bool Name=\"ShowTutorialOn\" Value=\"false\" />\n\t\t</Parameters>\n\t</Profile>\n"
		   "</Profiles>\n";

	const pid_t pid = spawn((stage / "quillbrook").string(),
		{"XDG_DATA_HOME=" + (root / "data").string(), "XDG_STATE_HOME=" + (root / "state").string(),
			"XDG_RUNTIME_DIR=" + (root / "runtime").string(), soundSetting()},
		-1);
	Window window = 0;
	const bool onMenu = pid > 0 && waitFor([&] { return (window = findWindow(display)) != 0; }, pid) &&
		waitFor([&] { return showsMainMenu(display, window); }, pid);
	if (onMenu)
	{
		std::this_thread::sleep_for(SETTLE);
		memory = settledMemory(pid);
	}
	stop(pid);
	return onMenu;
}

void setCounters(benchmark::State& state, const char* name, double bare, double game)
{
	state.counters[std::string(name) + " bare"] = bare;
	state.counters[std::string(name) + " game"] = game;
	state.counters[std::string(name) + " game-bare"] = game - bare;
}

void BM_MenuMemory(benchmark::State& state)
{
	Display* display = XOpenDisplay(nullptr);
	if (!display)
	{
		state.SkipWithError("no X display: run under xvfb-run");
		return;
	}
	std::string pattern = (fs::temp_directory_path() / "qb menu memory.XXXXXX").string();
	if (!mkdtemp(&pattern[0]))
	{
		XCloseDisplay(display);
		state.SkipWithError("no temporary folder");
		return;
	}
	const fs::path root = pattern;
	SMemory bare, game;
	bool measured = true;
	for (auto _ : state)
		measured = measured && measureBareDevice(bare) && measureGame(display, root, game);
	std::error_code error;
	fs::remove_all(root, error);
	XCloseDisplay(display);
	if (!measured)
	{
		state.SkipWithError("the bare device or the game's main menu never came");
		return;
	}
	setCounters(state, "RssAnon MiB", bare.rssAnon, game.rssAnon);
	setCounters(state, "heap MiB", bare.heap, game.heap);
	setCounters(state, "RSS MiB", bare.rss, game.rss);
}
BENCHMARK(BM_MenuMemory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
} // namespace
