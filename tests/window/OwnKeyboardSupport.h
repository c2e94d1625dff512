#pragma once

// An X server of a test's own, whose keyboard the test sets as a user does (setxkbmap) without
// touching the one the other window tests share, and a window on it whose procedure records what
// it receives. Keys are pressed as a keyboard presses them, through XTest.

// GoogleTest before Xlib, whose macros (None) would break it.
#include <gtest/gtest.h>

#include "support/XServerSupport.h"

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
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fw
{
namespace keytest
{
using namespace fw::os;

using namespace fw::testprocess;

// What the window procedure receives: "down:<virtual key>:<the unit translateKey gives>" with
// "R" behind for a repeat, "char:<UTF-16 unit>", "up:<virtual key>", "active". Beside it, for each
// key down, whether the keyboard state it read held Shift.
inline std::vector<std::string> s_received;
inline std::vector<bool> s_shiftOnKeyDown;

inline LResult recordMessage(IWindow* window, u32 message, WParam wParam, LParam lParam)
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
		s_shiftOnKeyDown.push_back((state[VK_SHIFT] & KEY_STATE_DOWN) != 0);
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

// Handles the window's messages as a main loop does until the condition holds; false after the
// deadline (a busy machine takes its time, a fault takes forever).
inline bool pumpWindowUntil(IWindow* window, const std::function<bool()>& condition)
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

// Handles the window's messages as a main loop does for that long.
inline void pumpWindowFor(IWindow* window, std::chrono::milliseconds time)
{
	const auto end = std::chrono::steady_clock::now() + time;
	pumpWindowUntil(window, [&] { return std::chrono::steady_clock::now() >= end; });
}

// A window that has the keyboard, on the test's own server with the keyboard the fixture sets.
class OwnKeyboardTest : public testing::Test
{
protected:
	// The setxkbmap arguments after the display: the layout and its options.
	virtual std::vector<std::string> keyboard() const = 0;

	void SetUp() override
	{
		ASSERT_FALSE(server.name.empty()) << "no X server of the test's own: is Xvfb installed?";
		std::vector<std::string> arguments = {"setxkbmap", "-display", server.name};
		for (const std::string& argument : keyboard())
			arguments.push_back(argument);
		ASSERT_EQ(0, runProgram(arguments)) << "setxkbmap could not set the keyboard (x11-xkb-utils, xkb-data)";
		input = XOpenDisplay(server.name.c_str());
		ASSERT_NE(nullptr, input);
		s_received.clear();
		s_shiftOnKeyDown.clear();
		SWindowDescription description;
		description.Caption = L"Keys";
		description.Size = core::dimension2d<s32>(200, 100);
		// The program never sets a locale; a window made before may have left one behind.
		setlocale(LC_ALL, "C");
		window = createWindow(description, &recordMessage);
		ASSERT_NE(nullptr, window);
		ASSERT_TRUE(pumpUntil([this] { return window->isFocused() && received("active"); }))
			<< "the window never got the keyboard";
		s_received.clear();
		s_shiftOnKeyDown.clear();
	}

	void TearDown() override
	{
		if (window)
			window->drop();
		if (input)
			XCloseDisplay(input);
	}

	bool pumpUntil(const std::function<bool()>& condition) { return pumpWindowUntil(window, condition); }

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
} // namespace keytest
} // namespace fw
