// GoogleTest before Xlib, whose macros (None) would break it.
#include <gtest/gtest.h>

#include "platform/os/IWindow.h"
#include "platform/os/VirtualKeys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace fw;
using namespace fw::os;

namespace
{
const auto DEADLINE = std::chrono::seconds(20);

// Runs a program to its end; its exit status, or -1 when it could not start or did not end in time.
int runProgram(std::vector<std::string> arguments)
{
	std::vector<char*> argv;
	for (std::string& argument : arguments)
		argv.push_back(&argument[0]);
	argv.push_back(nullptr);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
	pid_t pid = -1;
	const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
	posix_spawn_file_actions_destroy(&actions);
	if (!started)
		return -1;
	const auto end = std::chrono::steady_clock::now() + DEADLINE;
	int status = 0;
	while (waitpid(pid, &status, WNOHANG) == 0)
	{
		if (std::chrono::steady_clock::now() > end)
		{
			kill(pid, SIGKILL);
			waitpid(pid, nullptr, 0);
			return -1;
		}
		poll(nullptr, 0, 10);
	}
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An X server of the test's own, whose keyboard layout the test changes without touching the one
// the other window tests share. It does not reset when its last client leaves, which would take
// the layout back.
class CXServer
{
public:
	CXServer()
	{
		int pipeEnds[2];
		if (pipe2(pipeEnds, O_CLOEXEC) != 0)
			return;
		fcntl(pipeEnds[1], F_SETFD, 0);
		std::vector<std::string> arguments = {"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0",
			"640x480x24", "-nolisten", "tcp", "-noreset"};
		std::vector<char*> argv;
		for (std::string& argument : arguments)
			argv.push_back(&argument[0]);
		argv.push_back(nullptr);
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
		posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
		if (posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0)
			m_pid = -1;
		posix_spawn_file_actions_destroy(&actions);
		close(pipeEnds[1]);
		// The server writes its display number when it takes connections.
		std::string number;
		const auto end = std::chrono::steady_clock::now() + DEADLINE;
		while (m_pid > 0 && std::chrono::steady_clock::now() < end)
		{
			pollfd entry = {pipeEnds[0], POLLIN, 0};
			if (poll(&entry, 1, 100) <= 0)
				continue;
			char c = 0;
			if (read(pipeEnds[0], &c, 1) != 1 || c == '\n')
				break;
			number += c;
		}
		close(pipeEnds[0]);
		if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos)
			name = ":" + number;
	}
	~CXServer()
	{
		if (m_pid > 0)
		{
			kill(m_pid, SIGTERM);
			waitpid(m_pid, nullptr, 0);
		}
	}
	CXServer(const CXServer&) = delete;
	CXServer& operator=(const CXServer&) = delete;

	// ":N" once the server takes connections; empty when it could not be started.
	std::string name;

private:
	pid_t m_pid = -1;
};

// An environment variable set for the object's life.
class CEnvironmentSetting
{
public:
	CEnvironmentSetting(const char* name, const std::string& value) : m_name(name)
	{
		const char* previous = std::getenv(name);
		m_had = previous != nullptr;
		if (previous)
			m_previous = previous;
		setenv(name, value.c_str(), 1);
	}
	~CEnvironmentSetting()
	{
		if (m_had)
			setenv(m_name.c_str(), m_previous.c_str(), 1);
		else
			unsetenv(m_name.c_str());
	}
	CEnvironmentSetting(const CEnvironmentSetting&) = delete;
	CEnvironmentSetting& operator=(const CEnvironmentSetting&) = delete;

private:
	std::string m_name;
	std::string m_previous;
	bool m_had = false;
};

// What the window procedure receives: "down:<virtual key>:<the unit translateKey gives>" with
// "R" behind for a repeat, "char:<UTF-16 unit>", "up:<virtual key>", "active".
std::vector<std::string> s_received;

LResult recordMessage(IWindow* window, u32 message, WParam wParam, LParam lParam)
{
	switch (message)
	{
	case WM_KEYDOWN:
	{
		u8 state[KEYBOARD_STATE_SIZE];
		window->readKeyboardState(state);
		const u32 character = window->translateKey(static_cast<u32>(wParam), lParam, state);
		s_received.push_back(
			"down:" + std::to_string(wParam) + ":" + std::to_string(character) + ((lParam & KEY_WAS_DOWN) ? "R" : ""));
		return 0;
	}
	case WM_KEYUP:
		s_received.push_back("up:" + std::to_string(wParam));
		return 0;
	case WM_CHAR:
		s_received.push_back("char:" + std::to_string(wParam));
		return 0;
	case WM_ACTIVATE:
		if (lowWord(wParam) != WA_INACTIVE)
			s_received.push_back("active");
		return 0;
	default:
		return window->defaultProcedure(message, wParam, lParam);
	}
}

// A Swedish keyboard, whose dead keys put accents on the letter typed next, with Compose on the
// right Alt key, and a window that has the keyboard.
class ComposedKeysTest : public testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_FALSE(server.name.empty()) << "no X server of the test's own: is Xvfb installed?";
		ASSERT_EQ(0, runProgram({"setxkbmap", "-display", server.name, "-layout", "se", "-option", "compose:ralt"}))
			<< "setxkbmap could not set the Swedish layout (x11-xkb-utils, xkb-data)";
		input = XOpenDisplay(server.name.c_str());
		ASSERT_NE(nullptr, input);
		s_received.clear();
		SWindowDescription description;
		description.Caption = L"Composed keys";
		description.Size = core::dimension2d<s32>(200, 100);
		// The program never sets a locale; a window made before may have left one behind.
		setlocale(LC_ALL, "C");
		window = createWindow(description, &recordMessage);
		ASSERT_NE(nullptr, window);
		ASSERT_TRUE(pumpUntil([this] { return window->isFocused() && received("active"); }))
			<< "the window never got the keyboard";
		s_received.clear();
	}

	void TearDown() override
	{
		if (window)
			window->drop();
		if (input)
			XCloseDisplay(input);
	}

	// Handles the window's messages as a main loop does until the condition holds; false after the
	// deadline (a busy machine takes its time, a fault takes forever).
	bool pumpUntil(const std::function<bool()>& condition)
	{
		const auto end = std::chrono::steady_clock::now() + DEADLINE;
		while (!condition())
		{
			if (std::chrono::steady_clock::now() > end)
				return false;
			SWindowMessage message;
			if (window->peekMessage(message))
			{
				window->translateMessage(message);
				window->dispatchMessage(message);
				continue;
			}
			if (!window->hasWaitingMessages())
			{
				pollfd entry = {window->getMessageDescriptor(), POLLIN, 0};
				poll(&entry, 1, 20);
			}
		}
		return true;
	}

	bool received(const std::string& entry) const
	{
		return std::find(s_received.begin(), s_received.end(), entry) != s_received.end();
	}

	KeyCode keycodeOf(KeySym keysym) const { return XKeysymToKeycode(input, keysym); }

	void key(KeySym keysym, bool press)
	{
		XTestFakeKeyEvent(input, keycodeOf(keysym), press ? True : False, CurrentTime);
		XFlush(input);
	}

	CXServer server;
	CEnvironmentSetting display{"DISPLAY", server.name};
	// The locale's sequences, whatever the user running the tests has made their own.
	CEnvironmentSetting composeFile{"XCOMPOSEFILE", QB_FIXTURES_DIR "/input/Compose"};
	Display* input = nullptr;
	IWindow* window = nullptr;
};

struct STypingCase
{
	const char* name;
	std::vector<KeySym> keys;
	std::vector<std::string> received;
};

// On the Swedish layout ¨ and ´ are the keys right of Å and of +, where the US layout has ] and =.
const std::string DIAERESIS = std::to_string(VK_OEM_6);
const std::string ACUTE = std::to_string(VK_OEM_PLUS);
// Compose is no key Windows knows.
const std::string COMPOSE = "0";
} // namespace

TEST_F(ComposedKeysTest, DeadKeysAndComposeSequencesTypeTheirCharacters)
{
	const STypingCase cases[] = {
		{"diaeresis, e", {XK_dead_diaeresis, XK_e},
			{"down:" + DIAERESIS + ":0", "up:" + DIAERESIS, "down:69:235", "char:235", "up:69"}},
		{"acute, e", {XK_dead_acute, XK_e},
			{"down:" + ACUTE + ":0", "up:" + ACUTE, "down:69:233", "char:233", "up:69"}},
		{"a key of its own", {XK_aring}, {"down:219:229", "char:229", "up:219"}},
		{"plain letters", {XK_e, XK_x}, {"down:69:101", "char:101", "up:69", "down:88:120", "char:120", "up:88"}},
		// A character beyond the first plane: no single unit for the key, a surrogate pair of messages.
		{"Compose, p, o, o", {XK_Multi_key, XK_p, XK_o, XK_o},
			{"down:" + COMPOSE + ":0", "up:" + COMPOSE, "down:80:0", "up:80", "down:79:0", "up:79", "down:79:0",
				"char:55357", "char:56489", "up:79"}},
		// A letter and a combining accent: no single unit for the key, two character messages.
		{"acute, j", {XK_dead_acute, XK_j},
			{"down:" + ACUTE + ":0", "up:" + ACUTE, "down:74:0", "char:106", "char:769", "up:74"}},
		// Keys that type no text end a sequence and keep their own messages.
		{"diaeresis, Left, acute, Backspace, e", {XK_dead_diaeresis, XK_Left, XK_dead_acute, XK_BackSpace, XK_e},
			{"down:" + DIAERESIS + ":0", "up:" + DIAERESIS, "down:37:0", "up:37", "down:" + ACUTE + ":0", "up:" + ACUTE,
				"down:8:8", "char:8", "up:8", "down:69:101", "char:101", "up:69"}},
	};
	for (const STypingCase& typing : cases)
	{
		SCOPED_TRACE(typing.name);
		for (KeySym keysym : typing.keys)
			ASSERT_NE(0, keycodeOf(keysym)) << XKeysymToString(keysym) << " has no key";
		s_received.clear();
		for (KeySym keysym : typing.keys)
		{
			key(keysym, true);
			key(keysym, false);
		}
		// Until the last key goes up: every key's messages come whatever it types.
		const std::string last = typing.received.back();
		const auto ends = std::count(typing.received.begin(), typing.received.end(), last);
		EXPECT_TRUE(pumpUntil([&] { return std::count(s_received.begin(), s_received.end(), last) >= ends; }))
			<< testing::PrintToString(s_received);
		EXPECT_EQ(typing.received, s_received);
	}
}

// A held dead key repeats its key down and types nothing, as a held key repeats what it types
// alone; the letter after it still takes its accent.
TEST_F(ComposedKeysTest, AHeldDeadKeyRepeatsWithoutText)
{
	XAutoRepeatOn(input);
	ASSERT_TRUE(XkbSetAutoRepeatRate(input, XkbUseCoreKbd, 100, 20));
	XSync(input, False);
	const std::string repeat = "down:" + DIAERESIS + ":0R";
	const auto repeats = [&] { return std::count(s_received.begin(), s_received.end(), repeat); };
	key(XK_dead_diaeresis, true);
	const bool repeated = pumpUntil([&] { return repeats() >= 2; });
	key(XK_dead_diaeresis, false);
	key(XK_e, true);
	key(XK_e, false);
	ASSERT_TRUE(repeated) << testing::PrintToString(s_received);
	ASSERT_TRUE(pumpUntil([&] { return received("up:69"); })) << testing::PrintToString(s_received);
	std::vector<std::string> expected{"down:" + DIAERESIS + ":0"};
	expected.insert(expected.end(), static_cast<size_t>(repeats()), repeat);
	expected.insert(expected.end(), {"up:" + DIAERESIS, "down:69:235", "char:235", "up:69"});
	EXPECT_EQ(expected, s_received);
}

// The input method opens in a UTF-8 locale, which the process does not keep: its character
// classes, number formats and file names stay as they were.
TEST_F(ComposedKeysTest, TheProcessKeepsItsLocale)
{
	EXPECT_STREQ("C", setlocale(LC_ALL, nullptr));
}
