#include "OwnKeyboardSupport.h"
#include "support/InputMethodServer.h"
#include "support/LogCapture.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <set>
#include <thread>

using namespace fw;
using namespace fw::os;
using namespace fw::keytest;

namespace
{
// What a key sequence types, one text a box: the boxes are parted by '|', Backspace takes the
// character before it in its box, Return is a line break; other control characters type nothing.
void typeInto(std::u32string& typed, char32_t character)
{
	if (character == 8)
	{
		if (!typed.empty() && typed.back() != U'|')
			typed.pop_back();
	}
	else if (character == '\r' || character == '\n')
		typed += U'\n';
	else if (character >= 0x20 && character != 0x7F)
		typed += character;
}

std::string utf8Of(const std::u32string& text)
{
	std::string out;
	for (const char32_t c : text)
	{
		if (c < 0x80)
			out += static_cast<char>(c);
		else if (c < 0x800)
		{
			out += static_cast<char>(0xC0 | (c >> 6));
			out += static_cast<char>(0x80 | (c & 0x3F));
		}
		else
		{
			out += static_cast<char>(0xE0 | (c >> 12));
			out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
			out += static_cast<char>(0x80 | (c & 0x3F));
		}
	}
	return out;
}

// Characters of the first plane only, which is all the cases type.
std::u32string codePointsOf(const std::string& text)
{
	std::u32string out;
	for (size_t i = 0; i < text.size();)
	{
		const unsigned char lead = static_cast<unsigned char>(text[i]);
		const size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : 3;
		char32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1F) : (lead & 0x0F);
		for (size_t k = 1; k < length && i + k < text.size(); ++k)
			c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
		out += c;
		i += length;
	}
	return out;
}

// Whether the text's characters all appear in the other, in the same order.
bool isSubsequence(const std::u32string& part, const std::u32string& whole)
{
	size_t next = 0;
	for (const char32_t c : part)
	{
		next = whole.find(c, next);
		if (next == std::u32string::npos)
			return false;
		++next;
	}
	return true;
}

// Whether the text holds every character of the other, as often (in any order).
bool containsAll(const std::u32string& text, const std::u32string& characters)
{
	std::multiset<char32_t> left(text.begin(), text.end());
	for (const char32_t c : characters)
	{
		const auto found = left.find(c);
		if (found == left.end())
			return false;
		left.erase(found);
	}
	return true;
}

// Whether each box of the text (parted by '|') holds only characters of the same box of the other,
// no more often than it.
bool eachBoxHoldsSomeOf(const std::u32string& text, const std::u32string& whole)
{
	size_t from = 0;
	size_t wholeFrom = 0;
	for (;;)
	{
		const size_t end = text.find(U'|', from);
		const size_t wholeEnd = whole.find(U'|', wholeFrom);
		const std::u32string box = text.substr(from, end == std::u32string::npos ? end : end - from);
		const std::u32string wholeBox =
			whole.substr(wholeFrom, wholeEnd == std::u32string::npos ? wholeEnd : wholeEnd - wholeFrom);
		if (!containsAll(wholeBox, box))
			return false;
		if (end == std::u32string::npos)
			return true;
		if (wholeEnd == std::u32string::npos)
			return false;
		from = end + 1;
		wholeFrom = wholeEnd + 1;
	}
}

// An engine that holds each letter until the next key tells what it becomes ("e'" is "é").
const char* const COMPOSING_ENGINE = "m17n:t:latn-post";

// F12 follows every run of keys: once the typist sees it, every key before it has been typed.
const KeySym END_KEY = XK_F12;
const WParam END_VIRTUAL_KEY = VK_F1 + 11;

// The window under test: its characters typed into the box that has the keyboard; a release of the
// first mouse button is a box's OK, which closes it as the edit field does, and the next box opens.
std::u32string s_typed;
// Return ends the box, as the game's name box takes it, rather than typing a line break.
bool s_returnEndsBox = false;
int s_ends = 0;
bool s_active = false;
// The keys down, by virtual key: each is held from its own down to its own up.
std::multiset<WParam> s_held;
// Every key down, in order.
std::vector<WParam> s_downs;

LResult typeMessage(IWindow* window, u32 message, WParam wParam, LParam lParam)
{
	switch (message)
	{
	case WM_KEYDOWN:
	{
		if (wParam == END_VIRTUAL_KEY)
			++s_ends;
		if (!(lParam & KEY_WAS_DOWN))
			s_held.insert(wParam);
		s_downs.push_back(wParam);
		if (wParam == VK_RETURN && s_returnEndsBox)
		{
			window->endTextInput();
			s_typed += U'|';
			return 0;
		}
		// The character the key message types, as the game reads it.
		u8 state[256];
		window->readKeyboardState(state);
		if (const u16 character = window->translateKey(static_cast<u32>(wParam), lParam, state))
			typeInto(s_typed, character);
		return 0;
	}
	case WM_KEYUP:
		if (s_held.count(wParam))
			s_held.erase(s_held.find(wParam));
		return 0;
	case WM_LBUTTONUP:
		window->endTextInput();
		s_typed += U'|';
		return 0;
	case WM_ACTIVATE:
		s_active = s_active || lowWord(wParam) != WA_INACTIVE;
		return 0;
	default:
		return window->defaultProcedure(message, wParam, lParam);
	}
}

// Ends the test program with a message when the window has not come back within the time a busy
// machine needs: a window blocked for good inside Xlib would otherwise hang the run silently.
class CHangWatch
{
public:
	explicit CHangWatch(const char* what) :
		m_thread(
			[this, what]
			{
				std::unique_lock<std::mutex> lock(m_mutex);
				if (!m_woken.wait_for(lock, 4 * DEADLINE, [this] { return m_done; }))
				{
					std::fprintf(stderr, "%s\n", what);
					std::_Exit(1);
				}
			})
	{
	}
	~CHangWatch()
	{
		{
			std::lock_guard<std::mutex> lock(m_mutex);
			m_done = true;
		}
		m_woken.notify_one();
		m_thread.join();
	}
	CHangWatch(const CHangWatch&) = delete;
	CHangWatch& operator=(const CHangWatch&) = delete;

private:
	std::mutex m_mutex;
	std::condition_variable m_woken;
	bool m_done = false;
	std::thread m_thread;
};

// The plain client (window/helpers/InputMethodClient.cpp), started on the display and with the
// XMODIFIERS the test has set; what it types is read from its lines.
class CReferenceClient
{
public:
	CReferenceClient() { m_pid = startProgram({QB_INPUT_METHOD_CLIENT}, &m_output); }
	~CReferenceClient()
	{
		if (m_pid > 0)
		{
			kill(m_pid, SIGKILL);
			waitpid(m_pid, nullptr, 0);
		}
		if (m_output >= 0)
			close(m_output);
	}
	CReferenceClient(const CReferenceClient&) = delete;
	CReferenceClient& operator=(const CReferenceClient&) = delete;

	// Reads its lines until one satisfies the condition; false at the deadline or its end.
	bool readUntil(const std::function<bool(const std::string&)>& condition)
	{
		const auto end = std::chrono::steady_clock::now() + DEADLINE;
		while (std::chrono::steady_clock::now() < end)
		{
			const size_t lineEnd = m_buffer.find('\n');
			if (lineEnd != std::string::npos)
			{
				const std::string line = m_buffer.substr(0, lineEnd);
				m_buffer.erase(0, lineEnd + 1);
				take(line);
				if (condition(line))
					return true;
				continue;
			}
			pollfd entry = {m_output, POLLIN, 0};
			if (m_output < 0 || poll(&entry, 1, 50) < 0)
				return false;
			if (!(entry.revents & (POLLIN | POLLHUP)))
				continue;
			char bytes[256];
			const ssize_t length = read(m_output, bytes, sizeof(bytes));
			if (length <= 0)
				return false;
			m_buffer.append(bytes, static_cast<size_t>(length));
		}
		return false;
	}

	std::u32string typed;

private:
	void take(const std::string& line)
	{
		if (line == "ok")
			typed += U'|';
		else if (line.compare(0, 5, "text ") == 0)
		{
			std::string text;
			for (size_t i = 5; i < line.size(); ++i)
			{
				if (line.compare(i, 2, "\\x") == 0 && i + 3 < line.size())
				{
					text += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
					i += 3;
				}
				else
					text += line[i];
			}
			for (const char32_t c : codePointsOf(text))
				typeInto(typed, c);
		}
	}

	pid_t m_pid = -1;
	int m_output = -1;
	std::string m_buffer;
};

// What happens between two runs of keys.
enum E_STEP
{
	STEP_KEYS,
	// The mouse confirms the box, and the next box opens.
	STEP_OK,
	// The input method's server ends, as when it crashes; later it starts again.
	STEP_SERVER_ENDS,
	STEP_SERVER_STARTS,
};

struct SStep
{
	E_STEP kind;
	std::vector<KeySym> keys;
};

struct SInputMethodCase
{
	const char* name;
	// setxkbmap's arguments after the display, and the engine the method's server types with.
	std::vector<std::string> keyboard;
	const char* engine;
	std::vector<SStep> steps;
	// What the keys type, through the method and through Xlib's own.
	const char* typedThroughTheMethod;
	const char* typedWithoutIt;
	// What a plain client of the method types where it differs: ibus hands back the key that ends
	// a composing engine's sequence before it sends the text the sequence made, and a plain client
	// types the two in the order they came.
	const char* plainClientTypesThroughTheMethod = nullptr;
	// Where the method's server ends mid-name: the most the keys can type through the method (every
	// key the server held when it ended typed after all), and what the keys typed after it ended
	// type. The letters the server held may go with it, or come through Xlib's own, as the server's
	// turn stood when it ended.
	const char* typedAtMost = nullptr;
	const char* typedAfterTheEnd = nullptr;
};

SStep keys(std::vector<KeySym> keysyms)
{
	return SStep{STEP_KEYS, std::move(keysyms)};
}

const SStep OK{STEP_OK, {}};
const SStep SERVER_ENDS{STEP_SERVER_ENDS, {}};
const SStep SERVER_STARTS{STEP_SERVER_STARTS, {}};

// Drops the window it watches as its scope ends, however the test ends: a window a failed assertion
// left open would outlive the test's X server and end the whole program on the broken connection.
class CDropsAtEnd
{
public:
	explicit CDropsAtEnd(IWindow*& window) : m_window(window) {}
	~CDropsAtEnd()
	{
		if (m_window)
			m_window->drop();
	}
	CDropsAtEnd(const CDropsAtEnd&) = delete;
	CDropsAtEnd& operator=(const CDropsAtEnd&) = delete;

private:
	IWindow*& m_window;
};

// The user's input method, ibus, as desktops run it, on a server of the test's own: the window
// types what a plain client of the method types, with the method and with Xlib's own, and in the
// order the keys were typed where the method sends its text after a key that followed it.
class InputMethodTest : public testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_FALSE(server.name.empty()) << "no X server of the test's own: is Xvfb installed?";
		input = XOpenDisplay(server.name.c_str());
		ASSERT_NE(nullptr, input);
		const std::string failure = method.start();
		ASSERT_EQ("", failure);
	}

	void TearDown() override
	{
		if (input)
			XCloseDisplay(input);
		// What the window said of its method (left it, took it back) explains most failures.
		if (HasFailure())
			std::cerr << "The window's log:\n" << log.all();
	}

	// Whether the window left its method since the count was taken: its server answered slower than
	// the window's bound, as a stopped one would.
	size_t leaves() const
	{
		return log.countContaining("The input method does not answer") +
			log.countContaining("did not answer the window in time") +
			log.countContaining("The input method did not open");
	}

	void setKeyboard(const SInputMethodCase& typing)
	{
		// The engine first: the method may set a layout of its own.
		ASSERT_TRUE(method.setEngine(typing.engine))
			<< "ibus did not take the engine " << typing.engine << " (ibus-m17n, m17n-db)";
		ASSERT_NO_FATAL_FAILURE(setLayout(typing.keyboard));
	}

	// The keyboard's layout alone, the method's engine as it is. A connection reads the key map
	// once: the test's own is opened anew to read the new map.
	void setLayout(const std::vector<std::string>& layout)
	{
		std::vector<std::string> arguments = {"setxkbmap", "-display", server.name};
		arguments.insert(arguments.end(), layout.begin(), layout.end());
		ASSERT_EQ(0, runProgram(arguments)) << "setxkbmap could not set the keyboard (x11-xkb-utils, xkb-data)";
		XCloseDisplay(input);
		input = XOpenDisplay(server.name.c_str());
		ASSERT_NE(nullptr, input);
	}

	// The keys as a keyboard sends them: a press and its release back to back, a brief pause
	// between keys as a quick typist leaves, while the typist's program goes on handling its
	// events; Shift around a key whose symbol needs it.
	void press(
		const std::vector<KeySym>& keysyms, const std::function<void()>& pause = [] { poll(nullptr, 0, 40); })
	{
		for (const KeySym keysym : keysyms)
		{
			const KeyCode code = XKeysymToKeycode(input, keysym);
			ASSERT_NE(0, code) << XKeysymToString(keysym) << " has no key";
			const bool shifted = XkbKeycodeToKeysym(input, code, 0, 0) != keysym;
			const KeyCode shift = XKeysymToKeycode(input, XK_Shift_L);
			if (shifted)
				XTestFakeKeyEvent(input, shift, True, CurrentTime);
			XTestFakeKeyEvent(input, code, True, CurrentTime);
			XTestFakeKeyEvent(input, code, False, CurrentTime);
			if (shifted)
				XTestFakeKeyEvent(input, shift, False, CurrentTime);
			XSync(input, False);
			pause();
		}
	}

	void clickAt(s32 x, s32 y)
	{
		XTestFakeMotionEvent(input, -1, x, y, CurrentTime);
		XTestFakeButtonEvent(input, 1, True, CurrentTime);
		XTestFakeButtonEvent(input, 1, False, CurrentTime);
		XSync(input, False);
	}

	void serverStarts(const SInputMethodCase& typing)
	{
		const std::string failure = method.start();
		ASSERT_EQ("", failure);
		ASSERT_TRUE(method.setEngine(typing.engine));
	}

	// The plain client's typing: a client started anew whenever the method's server ends or starts,
	// since a plain client does not follow it.
	void typeInReferenceClient(const SInputMethodCase& typing, std::u32string& typed)
	{
		std::unique_ptr<CReferenceClient> client;
		const auto startClient = [&]
		{
			client.reset(new CReferenceClient);
			ASSERT_TRUE(client->readUntil([](const std::string& line) { return line == "ready"; }))
				<< "the reference client never got the keyboard";
		};
		const auto endClient = [&]
		{
			press({END_KEY});
			ASSERT_TRUE(client->readUntil([](const std::string& line) { return line == "key F12"; }))
				<< utf8Of(client->typed);
			typed += client->typed;
			client.reset();
		};
		ASSERT_NO_FATAL_FAILURE(startClient());
		for (const SStep& step : typing.steps)
		{
			switch (step.kind)
			{
			case STEP_KEYS:
				ASSERT_NO_FATAL_FAILURE(press(step.keys));
				break;
			case STEP_OK:
				clickAt(10, 10);
				ASSERT_TRUE(client->readUntil([](const std::string& line) { return line == "ok"; }));
				break;
			case STEP_SERVER_ENDS:
				ASSERT_NO_FATAL_FAILURE(endClient());
				method.stop();
				ASSERT_NO_FATAL_FAILURE(startClient());
				break;
			case STEP_SERVER_STARTS:
				ASSERT_NO_FATAL_FAILURE(endClient());
				ASSERT_NO_FATAL_FAILURE(serverStarts(typing));
				ASSERT_NO_FATAL_FAILURE(startClient());
				break;
			}
		}
		ASSERT_NO_FATAL_FAILURE(endClient());
	}

	// The composing engine over a US keyboard, and a window for the keys that has the keyboard.
	void openComposingWindow(IWindow*& window)
	{
		const SInputMethodCase composing{"", {"-layout", "us"}, COMPOSING_ENGINE, {}, "", ""};
		ASSERT_NO_FATAL_FAILURE(setKeyboard(composing));
		window = openKeysWindow();
		ASSERT_NE(nullptr, window);
		ASSERT_TRUE(pumpWindowUntil(window, [&] { return window->isFocused() && s_active; }))
			<< "the window never got the keyboard";
	}

	// Types the keys and F12, and gives what they typed once the window has handled F12. F12 comes
	// a moment after the keys where they `settle`: a server that drops keys typed back to back does
	// not drop it then.
	std::string typeAndEnd(IWindow* window, const std::vector<KeySym>& keysyms, const std::function<void()>& pause,
		bool settle = false)
	{
		s_typed.clear();
		const int ends = s_ends + 1;
		press(keysyms, pause);
		if (settle)
			pumpWindowFor(window, std::chrono::milliseconds(200));
		press({END_KEY}, pause);
		CHangWatch watch("the window hung while it typed");
		EXPECT_TRUE(pumpWindowUntil(window, [&] { return s_ends >= ends && !s_held.count(END_VIRTUAL_KEY); }))
			<< "the window stopped typing";
		EXPECT_TRUE(s_held.empty()) << "keys left held: " << testing::PrintToString(s_held);
		return utf8Of(s_typed);
	}

	// Types "e'" and a space until the composing engine makes them "é ", the window taking the method's
	// server as it answers; meanwhile they type through Xlib's own, nothing lost. What they typed last.
	std::string typeUntilTheMethodComposes(IWindow* window)
	{
		const auto pause = [&] { pumpWindowFor(window, std::chrono::milliseconds(40)); };
		const auto end = std::chrono::steady_clock::now() + DEADLINE;
		std::string typed;
		do
			typed = typeAndEnd(window, {XK_e, XK_apostrophe, XK_space}, pause);
		while (typed == "e' " && std::chrono::steady_clock::now() < end);
		return typed;
	}

	// A window for the keys, with nothing typed, ended or held yet.
	static IWindow* openKeysWindow()
	{
		s_typed.clear();
		s_returnEndsBox = false;
		s_ends = 0;
		s_active = false;
		s_held.clear();
		s_downs.clear();
		SWindowDescription description;
		description.Caption = L"Keys";
		description.Size = core::dimension2d<s32>(200, 100);
		return createWindow(description, &typeMessage);
	}

	// The window's typing, one window throughout.
	// A window whose method did not open (Xlib gives up on a server that answers late on a busy machine)
	// takes it once it answers: keys typed for the method wait for that. False if it never does.
	bool waitForTheMethod(IWindow* window, size_t refusedBefore, size_t answeredBefore)
	{
		if (log.countContaining(METHOD_REFUSED) == refusedBefore)
			return true;
		return pumpWindowUntil(window, [&] { return log.countContaining(METHOD_TAKEN) > answeredBefore; });
	}
	static constexpr const char* METHOD_REFUSED = "The input method did not open";
	static constexpr const char* METHOD_TAKEN = "The input method answers";

	void typeInWindow(const SInputMethodCase& typing, std::u32string& typed)
	{
		const size_t refusedBefore = log.countContaining(METHOD_REFUSED);
		const size_t answeredBefore = log.countContaining(METHOD_TAKEN);
		IWindow* window = openKeysWindow();
		ASSERT_NE(nullptr, window);
		// The window's messages are handled all along, as the game's main loop handles them.
		const auto pause = [&] { pumpWindowFor(window, std::chrono::milliseconds(40)); };
		const auto pumpToTheEnd = [&]
		{
			const int ends = s_ends + 1;
			press({END_KEY}, pause);
			return pumpWindowUntil(window, [&] { return s_ends >= ends && !s_held.count(END_VIRTUAL_KEY); });
		};
		bool ok = pumpWindowUntil(window, [&] { return window->isFocused() && s_active; });
		EXPECT_TRUE(ok) << "the window never got the keyboard";
		ok = ok && waitForTheMethod(window, refusedBefore, answeredBefore);
		EXPECT_TRUE(ok) << "the window never took the method that did not open";
		core::position2d<s32> corner;
		ok = ok && window->getClientOrigin(corner);
		for (const SStep& step : typing.steps)
		{
			if (!ok)
				break;
			switch (step.kind)
			{
			case STEP_KEYS:
				press(step.keys, pause);
				break;
			case STEP_OK:
			{
				clickAt(corner.X + 10, corner.Y + 10);
				const size_t boxes = std::count(s_typed.begin(), s_typed.end(), U'|') + 1;
				ok = pumpWindowUntil(window,
					[&] { return static_cast<size_t>(std::count(s_typed.begin(), s_typed.end(), U'|')) >= boxes; });
				EXPECT_TRUE(ok) << "the OK never came";
				break;
			}
			case STEP_SERVER_ENDS:
			{
				// The server ends while the window goes on handling its events, as the game's loop
				// does. Once the window has handled a key pressed after the server ended, it has
				// handled the server's end.
				std::atomic<bool> ended{false};
				std::thread ending(
					[&]
					{
						method.stop();
						ended = true;
					});
				CHangWatch watch("the window hung while the method's server ended");
				ok = pumpWindowUntil(window, [&] { return ended.load(); });
				ending.join();
				ok = ok && pumpToTheEnd();
				EXPECT_TRUE(ok) << "the window stopped typing when the method's server ended";
				break;
			}
			case STEP_SERVER_STARTS:
			{
				serverStarts(typing);
				// A server that has come is taken once it answers, the window handling its events
				// meanwhile; what the window types until then is not the row's.
				if (std::string(std::getenv("XMODIFIERS")) == CInputMethodServer::MODIFIERS)
				{
					const std::u32string before = s_typed;
					EXPECT_EQ("é ", typeUntilTheMethodComposes(window)) << "the window never took the server back";
					s_typed = before;
				}
				ok = pumpToTheEnd();
				EXPECT_TRUE(ok) << "the window stopped typing when the method's server started";
				break;
			}
			}
		}
		if (ok)
		{
			EXPECT_TRUE(pumpToTheEnd()) << "the window never typed the last key";
			// A key the method handed back late is one press, released with its own release.
			EXPECT_TRUE(s_held.empty()) << "keys left held: " << testing::PrintToString(s_held);
		}
		typed = s_typed;
		window->drop();
	}

	CXServer server;
	CEnvironmentSetting display{"DISPLAY", server.name};
	// The locale's sequences, whatever the user running the tests has made their own.
	CEnvironmentSetting composeFile{"XCOMPOSEFILE", QB_FIXTURES_DIR "/input/Compose"};
	test::CLogCapture log;
	Display* input = nullptr;
	CInputMethodServer method{server.name};
};
} // namespace

TEST_F(InputMethodTest, TheWindowTypesWhatAPlainClientOfTheMethodTypesInTheOrderTyped)
{
	const std::vector<std::string> US = {"-layout", "us"};
	const std::vector<std::string> US_DEAD_KEYS = {"-layout", "us", "-variant", "intl"};
	const char* COMPOSING = COMPOSING_ENGINE;
	const char* ENGLISH = "xkb:us::eng";
	const SInputMethodCase cases[] = {
		// The method holds "e'" until the next key tells whether the accent stays.
		{"a composing engine", US, COMPOSING, {keys({XK_R, XK_e, XK_n, XK_e, XK_apostrophe, XK_x})}, "Renéx", "Rene'x",
			"Renxé"},
		{"Return after a composing engine's sequence", US, COMPOSING,
			{keys({XK_R, XK_e, XK_n, XK_e, XK_apostrophe, XK_Return, XK_x})}, "René\nx", "Rene'\nx", "Ren\néx"},
		// The engine holds "ae" (it may become "æ") and gives both letters at once when "'" ends it.
		{"a composing engine's text of two letters", US, COMPOSING,
			{keys({XK_M, XK_a, XK_e, XK_apostrophe, XK_Return})}, "Mae'\n", "Mae'\n", "M'ae\n"},
		{"dead keys", US_DEAD_KEYS, ENGLISH,
			{keys({XK_dead_acute, XK_e, XK_dead_acute, XK_a, XK_n, XK_dead_acute, XK_o})}, "éánó", "éánó"},
		{"Return after a dead key", US_DEAD_KEYS, ENGLISH, {keys({XK_Z, XK_o, XK_dead_acute, XK_e, XK_Return, XK_x})},
			"Zoé\nx", "Zoé\nx"},
		// The keys the end-to-end test types, a stray letter taken back.
		{"the game's name", US_DEAD_KEYS, ENGLISH,
			{keys({XK_Z, XK_o, XK_dead_acute, XK_e, XK_x, XK_BackSpace, XK_Return, XK_y})}, "Zoé\ny", "Zoé\ny"},
		// Return ends the sequence: ibus types the accent alone, Xlib's own method drops the sequence.
		{"Return right after a dead key", US_DEAD_KEYS, ENGLISH, {keys({XK_a, XK_dead_acute, XK_Return, XK_x})}, "a´x",
			"ax"},
		// The method hands Backspace back after its release: one press, one character gone.
		{"a quick Backspace and Return", US, ENGLISH, {keys({XK_a, XK_b, XK_BackSpace, XK_c, XK_Return, XK_d})},
			"ac\nd", "ac\nd"},
		// The letter the method still held when the box closed goes with that box.
		{"a letter pending at a box's OK", US, COMPOSING, {keys({XK_m, XK_e}), OK, keys({XK_x})}, "m|x", "me|x"},
		// The letter the engine held when the server ended is typed as the window leaves it (a plain
		// client loses it); Xlib's own method types meanwhile, and the user's again once its server is
		// back.
		{"the server ending mid-name and starting again", US, COMPOSING,
			{keys({XK_R, XK_e}), SERVER_ENDS, keys({XK_n, XK_e, XK_apostrophe}), SERVER_STARTS,
				keys({XK_a, XK_apostrophe, XK_space})},
			"Rene'á ", "Rene'a' ", "Rne' á", "Rene'á ", "ne'á "},
	};
	for (const char* modifiers : {CInputMethodServer::MODIFIERS, "@im=none"})
	{
		for (const SInputMethodCase& typing : cases)
		{
			const bool throughTheMethod = std::string(modifiers) == CInputMethodServer::MODIFIERS;
			SCOPED_TRACE(std::string(typing.name) + (throughTheMethod ? ", through the method" : ", without it"));
			CEnvironmentSetting chosen("XMODIFIERS", modifiers);
			ASSERT_NO_FATAL_FAILURE(setKeyboard(typing));
			std::u32string reference;
			ASSERT_NO_FATAL_FAILURE(typeInReferenceClient(typing, reference));
			// Xlib's own method types the same at any speed. Through the method's server a plain client
			// misorders and loses what the server sends close together (Xlib keeps the texts it has not
			// handed over yet last first), more of it the busier the machine: what it typed is told
			// beside the window's typing, not held to one timing's string.
			const char* plainClientTypes = !throughTheMethod ? typing.typedWithoutIt
				: typing.plainClientTypesThroughTheMethod    ? typing.plainClientTypesThroughTheMethod
															 : typing.typedThroughTheMethod;
			if (!throughTheMethod)
			{
				EXPECT_EQ(plainClientTypes, utf8Of(reference));
			}
			SCOPED_TRACE("a plain client typed " + utf8Of(reference) + ", on an idle machine " + plainClientTypes);
			std::u32string typed;
			ASSERT_NO_FATAL_FAILURE(typeInWindow(typing, typed));
			const std::string expected = throughTheMethod ? typing.typedThroughTheMethod : typing.typedWithoutIt;
			// On a busy machine the server may send a sequence's text after the key typed next, to every
			// client: the window then types what the plain client typed, nothing lost or doubled.
			const std::string text = utf8Of(typed);
			if (throughTheMethod && typing.typedAtMost && text != expected)
			{
				EXPECT_TRUE(isSubsequence(typed, codePointsOf(typing.typedAtMost)) &&
					text.size() >= std::strlen(typing.typedAfterTheEnd) &&
					text.compare(text.size() - std::strlen(typing.typedAfterTheEnd), std::string::npos,
						typing.typedAfterTheEnd) == 0)
					<< text << " is not part of " << typing.typedAtMost << " ending " << typing.typedAfterTheEnd;
			}
			else if (throughTheMethod && typed == reference && text != expected)
			{
				EXPECT_TRUE(containsAll(typed, codePointsOf(expected)) && containsAll(codePointsOf(expected), typed))
					<< utf8Of(typed) << " is not " << expected << " in another order";
			}
			else
			{
				EXPECT_EQ(expected, utf8Of(typed));
			}
		}
	}
}

// A key the method hands back waits for text the method owes for a key typed before it, but not
// for good: Shift, typed while a composing engine holds a letter, comes without the letter.
TEST_F(InputMethodTest, AKeyWaitingForTheMethodsTextGoesOnWithoutTextThatDoesNotCome)
{
	CEnvironmentSetting chosen("XMODIFIERS", CInputMethodServer::MODIFIERS);
	IWindow* window = nullptr;
	const CDropsAtEnd dropped(window);
	ASSERT_NO_FATAL_FAILURE(openComposingWindow(window));
	// The keys go back to back, the window handling none of them between.
	const auto backToBack = [] {};
	press({XK_e, XK_Shift_L}, backToBack);
	EXPECT_TRUE(pumpWindowUntil(window, [] { return s_downs.size() == 1 && s_held.empty(); }))
		<< "keys down: " << testing::PrintToString(s_downs) << ", held: " << testing::PrintToString(s_held);
	EXPECT_EQ(std::vector<WParam>{VK_SHIFT}, s_downs);
	EXPECT_EQ("", utf8Of(s_typed)) << "the engine still holds the letter";
	// The next key tells the engine what the letter is.
	press({END_KEY}, backToBack);
	EXPECT_TRUE(pumpWindowUntil(window, [] { return s_ends == 1 && s_held.empty() && !s_typed.empty(); }));
	EXPECT_EQ("e", utf8Of(s_typed));
}

// What the method holds shows in the method's own window at the text box's caret, where a desktop
// program's text shows it, and goes along with the caret.
TEST_F(InputMethodTest, WhatTheMethodHoldsShowsAtTheTextBoxsCaret)
{
	method.stop();
	const std::string failure = method.start(true);
	ASSERT_EQ("", failure);
	CEnvironmentSetting chosen("XMODIFIERS", CInputMethodServer::MODIFIERS);
	IWindow* window = nullptr;
	const CDropsAtEnd dropped(window);
	ASSERT_NO_FATAL_FAILURE(openComposingWindow(window));
	// The panel sets an engine of its own as it starts: the test's is set again until "e'" and a
	// space type "é ", the caret where the first step has it.
	// The keys go back to back, the window handling none of them between.
	const auto backToBack = [] {};
	const auto stand = [&] { pumpWindowFor(window, std::chrono::milliseconds(300)); };
	// The method takes the caret's first spot before it types anything.
	const auto takeTheFirstSpot = [&]
	{
		window->setTextInputSpot(core::position2d<s32>(150, 80));
		stand();
	};
	takeTheFirstSpot();
	// Sets the test's engine until it composes.
	const auto composes = [&]
	{
		bool composing = false;
		for (int attempt = 0; attempt < 5 && !composing; ++attempt)
		{
			if (!method.setEngine(COMPOSING_ENGINE))
				return false;
			s_typed.clear();
			const int ends = s_ends + 1;
			press({XK_e, XK_apostrophe, XK_space, END_KEY}, backToBack);
			if (!pumpWindowUntil(window, [&] { return s_ends >= ends; }))
				return false;
			composing = utf8Of(s_typed) == "é ";
		}
		return composing;
	};
	core::position2d<s32> origin;
	ASSERT_TRUE(window->getClientOrigin(origin));
	// The windows another client shows over the others, as a method's panel shows what it holds.
	const auto shownOver = [&]
	{
		std::vector<core::rect<s32>> shown;
		Window root = 0;
		Window parent = 0;
		Window* children = nullptr;
		unsigned count = 0;
		if (!XQueryTree(input, DefaultRootWindow(input), &root, &parent, &children, &count))
			return shown;
		for (unsigned i = 0; i < count; ++i)
		{
			XWindowAttributes attributes;
			if (XGetWindowAttributes(input, children[i], &attributes) && attributes.map_state == IsViewable &&
				attributes.override_redirect)
				shown.emplace_back(attributes.x, attributes.y, attributes.x + attributes.width,
					attributes.y + attributes.height);
		}
		XFree(children);
		return shown;
	};
	const struct
	{
		core::position2d<s32> caret;
		KeySym key;
	} steps[] = {
		// The engine holds the letter until the next key tells what it becomes.
		{{150, 80}, XK_e},
		// The caret moved while the method showed the letter; it holds "é" now.
		{{30, 40}, XK_apostrophe},
	};
	// A panel that starts late on a busy machine sets its engine again after the test's: the letter
	// then goes straight through and nothing is held to show. The test's engine is set again then.
	int restarts = 0;
	for (int round = 1;; ++round)
	{
		SCOPED_TRACE(testing::Message() << "round " << round);
		ASSERT_TRUE(composes()) << "the method's engine typed " << utf8Of(s_typed);
		s_typed.clear();
		std::string missed;
		// A panel still starting on a busy machine shows nothing anywhere yet: nothing to judge by.
		bool nothingShown = false;
		for (const auto& step : steps)
		{
			// The caret stands there a moment, as between a typist's keys; the method takes the spot
			// once no key is on its way to it.
			window->setTextInputSpot(step.caret);
			stand();
			press({step.key}, backToBack);
			const core::position2d<s32> spot = origin + step.caret;
			std::vector<core::rect<s32>> shown;
			// Its top left corner within a few pixels of the caret's foot.
			const auto atTheCaret = [&]
			{
				shown = shownOver();
				return std::any_of(shown.begin(), shown.end(),
					[&](const core::rect<s32>& r) {
						return std::abs(r.UpperLeftCorner.X - spot.X) <= 16 &&
							std::abs(r.UpperLeftCorner.Y - spot.Y) <= 16;
					});
			};
			if (pumpWindowUntil(window, atTheCaret))
				continue;
			std::string where;
			for (const core::rect<s32>& r : shown)
				where += " (" + std::to_string(r.UpperLeftCorner.X) + ", " + std::to_string(r.UpperLeftCorner.Y) + ")";
			missed += "caret at " + std::to_string(step.caret.X) + ", " + std::to_string(step.caret.Y) +
				": the method's windows show at" + where + ", the caret's foot at " + std::to_string(spot.X) + ", " +
				std::to_string(spot.Y) + "; ";
			nothingShown = shown.empty();
			break;
		}
		// What the engine held, it typed only once the box ended.
		const int ends = s_ends + 1;
		const std::string typedBeforeTheEnd = utf8Of(s_typed);
		press({END_KEY}, backToBack);
		ASSERT_TRUE(pumpWindowUntil(window, [&] { return s_ends >= ends; }));
		if (missed.empty())
			break;
		const bool engineLetItThrough = typedBeforeTheEnd.find('e') != std::string::npos;
		// A panel that ended shows nothing again, and the method does not start it again: the method
		// starts again with its panel, and the window opens on it.
		const bool panelEnded = nothingShown && !method.panelRuns();
		if (panelEnded && restarts < 2)
		{
			++restarts;
			std::cerr << "round " << round << ": the method's panel had ended; the method starts again\n";
			window->drop();
			window = nullptr;
			method.stop();
			const std::string again = method.start(true);
			ASSERT_EQ("", again);
			ASSERT_NO_FATAL_FAILURE(openComposingWindow(window));
			ASSERT_TRUE(window->getClientOrigin(origin));
			takeTheFirstSpot();
			continue;
		}
		// A panel far behind on a very busy machine gets longer: a window shown anywhere else is judged
		// at once.
		ASSERT_TRUE((engineLetItThrough && round < 3) || (nothingShown && round < 8))
			<< missed << "typed before the end: " << typedBeforeTheEnd
			<< (panelEnded ? "; the method's panel has ended" : "");
	}
}

// The method's session bus listens in the server's own folder, which goes with the server: a session
// ended as a crash ends it leaves no socket behind among the machine's temporary files.
TEST_F(InputMethodTest, TheMethodsSessionBusListensInTheServersOwnFolder)
{
	std::vector<std::string> sockets;
	if (DIR* folder = opendir(method.folder().c_str()))
	{
		while (const dirent* entry = readdir(folder))
		{
			struct stat info;
			const std::string path = method.folder() + "/" + entry->d_name;
			if (lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
				sockets.push_back(entry->d_name);
		}
		closedir(folder);
	}
	EXPECT_FALSE(sockets.empty()) << "the session's bus listens outside " << method.folder();
}

namespace
{
// A method's server caught as it ends: listed among the root's method servers and holding its
// selection, but answering no client, as a server is between rewriting the list and going. A client
// that opens it then waits for good.
class CEndingServer
{
public:
	explicit CEndingServer(Display* display) : m_display(display)
	{
		const Window root = DefaultRootWindow(display);
		m_servers = XInternAtom(display, "XIM_SERVERS", False);
		m_server = XInternAtom(display, (std::string("@server=") + (CInputMethodServer::MODIFIERS + 4)).c_str(), False);
		m_window = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
		XSetSelectionOwner(display, m_server, m_window, CurrentTime);
		XChangeProperty(display, root, m_servers, XA_ATOM, 32, PropModeAppend,
			reinterpret_cast<const unsigned char*>(&m_server), 1);
		XSync(display, False);
	}
	~CEndingServer()
	{
		// Gone from the list, and its selection with its window.
		const Window root = DefaultRootWindow(m_display);
		Atom type = None;
		int format = 0;
		unsigned long count = 0;
		unsigned long after = 0;
		unsigned char* data = nullptr;
		std::vector<Atom> others;
		if (XGetWindowProperty(m_display, root, m_servers, 0, 1024, False, XA_ATOM, &type, &format, &count, &after,
				&data) == Success &&
			data)
		{
			const Atom* servers = reinterpret_cast<const Atom*>(data);
			for (unsigned long i = 0; i < count && format == 32; ++i)
				if (servers[i] != m_server)
					others.push_back(servers[i]);
			XFree(data);
		}
		XChangeProperty(m_display, root, m_servers, XA_ATOM, 32, PropModeReplace,
			reinterpret_cast<const unsigned char*>(others.data()), static_cast<int>(others.size()));
		XDestroyWindow(m_display, m_window);
		XSync(m_display, False);
	}
	CEndingServer(const CEndingServer&) = delete;
	CEndingServer& operator=(const CEndingServer&) = delete;

private:
	Display* m_display;
	Atom m_servers = None;
	Atom m_server = None;
	Window m_window = 0;
};

// A method's server of the name given that lists itself among the root's method servers as it
// answers a client's question, as a server does that comes while the client opens its method; it
// answers none yet. It counts the questions: each is a client's try at opening it. One that stands
// lists itself once, and refuses every open all the same.
class CStartingServer
{
public:
	explicit CStartingServer(const std::string& displayName, const std::string& name, bool stands = false) :
		m_display(XOpenDisplay(displayName.c_str())), m_stands(stands)
	{
		if (!m_display)
			return;
		const Window root = DefaultRootWindow(m_display);
		m_servers = XInternAtom(m_display, "XIM_SERVERS", False);
		m_server = XInternAtom(m_display, ("@server=" + name).c_str(), False);
		m_window = XCreateSimpleWindow(m_display, root, 0, 0, 1, 1, 0, 0, 0);
		XSetSelectionOwner(m_display, m_server, m_window, CurrentTime);
		list();
		XSync(m_display, False);
		m_thread = std::thread([this] { answer(); });
	}
	~CStartingServer()
	{
		m_stopping = true;
		if (m_thread.joinable())
			m_thread.join();
		if (m_display)
			XCloseDisplay(m_display);
	}
	CStartingServer(const CStartingServer&) = delete;
	CStartingServer& operator=(const CStartingServer&) = delete;

	int questions() const { return m_questions; }

private:
	void list()
	{
		XChangeProperty(m_display, DefaultRootWindow(m_display), m_servers, XA_ATOM, 32, PropModePrepend,
			reinterpret_cast<const unsigned char*>(&m_server), 1);
	}
	void answer()
	{
		while (!m_stopping)
		{
			if (!XPending(m_display))
			{
				pollfd entry = {ConnectionNumber(m_display), POLLIN, 0};
				poll(&entry, 1, 20);
				continue;
			}
			XEvent event;
			XNextEvent(m_display, &event);
			if (event.type != SelectionRequest)
				continue;
			++m_questions;
			if (!m_stands)
				list();
			XEvent refusal = {};
			refusal.xselection.type = SelectionNotify;
			refusal.xselection.requestor = event.xselectionrequest.requestor;
			refusal.xselection.selection = event.xselectionrequest.selection;
			refusal.xselection.target = event.xselectionrequest.target;
			refusal.xselection.property = None;
			refusal.xselection.time = event.xselectionrequest.time;
			XSendEvent(m_display, refusal.xselection.requestor, False, NoEventMask, &refusal);
			XFlush(m_display);
		}
	}

	Display* m_display;
	bool m_stands;
	Atom m_servers = None;
	Atom m_server = None;
	Window m_window = 0;
	std::thread m_thread;
	std::atomic<bool> m_stopping{false};
	std::atomic<int> m_questions{0};
};
} // namespace

// A server that lists itself while the window opens the user's method, after the window found it
// missing, is seen to come: the window tries it again once it has stood a moment.
TEST_F(InputMethodTest, AServerThatComesWhileTheWindowOpensItsMethodIsTriedAgain)
{
	CStartingServer starting(server.name, "starting");
	CEnvironmentSetting chosen("XMODIFIERS", "@im=starting");
	IWindow* window = openKeysWindow();
	ASSERT_NE(nullptr, window);
	ASSERT_GE(starting.questions(), 1) << "the window did not ask the server as it opened";
	EXPECT_TRUE(pumpWindowUntil(window, [&] { return starting.questions() >= 2; }))
		<< "the window did not try the server again";
	window->drop();
}

// A letter the composing engine holds (it may yet become "é") when its server stops or ends is typed
// all the same, before the keys that come after it: the server never sends it now.
TEST_F(InputMethodTest, ALetterTheMethodHoldsWhenItsServerStopsOrEndsIsTypedAllTheSame)
{
	CEnvironmentSetting chosen("XMODIFIERS", CInputMethodServer::MODIFIERS);
	for (const bool ends : {false, true})
	{
		SCOPED_TRACE(ends ? "the server ends" : "the server stops");
		IWindow* window = nullptr;
		const CDropsAtEnd dropped(window);
		ASSERT_NO_FATAL_FAILURE(openComposingWindow(window));
		ASSERT_EQ("é ", typeUntilTheMethodComposes(window)) << "the window did not type through the method";
		const auto pause = [&] { pumpWindowFor(window, std::chrono::milliseconds(40)); };
		s_typed.clear();
		press({XK_R, XK_e}, pause);
		ASSERT_TRUE(pumpWindowUntil(window, [&] { return utf8Of(s_typed) == "R" && !window->hasWaitingMessages(); }));
		pumpWindowFor(window, std::chrono::milliseconds(300));
		ASSERT_EQ("R", utf8Of(s_typed)) << "the engine did not hold the letter";
		if (ends)
			method.stop();
		else
			method.freeze();
		const int boxes = s_ends + 1;
		press({XK_x, END_KEY}, pause);
		{
			CHangWatch watch("the window waited for good on a method's server that had gone");
			EXPECT_TRUE(pumpWindowUntil(window, [&] { return s_ends >= boxes; })) << "the window stopped typing";
		}
		EXPECT_EQ("Rex", utf8Of(s_typed));
		if (!ends)
			method.thaw();
	}
}

// A server that stands and still does not open (as a busy machine's may fail an open) is tried again
// a moment later, and again after that, never in a loop; meanwhile the keys type through Xlib's own.
TEST_F(InputMethodTest, AServerThatStandsButDidNotOpenIsTriedAgainNowAndThen)
{
	CStartingServer refusing(server.name, "refusing", true);
	CEnvironmentSetting chosen("XMODIFIERS", "@im=refusing");
	const size_t refusalsBefore = log.countContaining("The input method did not open");
	IWindow* window = openKeysWindow();
	ASSERT_NE(nullptr, window);
	const int asked = refusing.questions();
	ASSERT_GE(asked, 1) << "the window did not ask the server as it opened";
	EXPECT_EQ(refusalsBefore + 1, log.countContaining("The input method did not open"));
	// Two more tries, each a bound after the last: a try asks the watch's question, then opens.
	const auto began = std::chrono::steady_clock::now();
	EXPECT_TRUE(pumpWindowUntil(window, [&] { return refusing.questions() >= asked + 3; }))
		<< "the window did not try the server again";
	const auto took = std::chrono::steady_clock::now() - began;
	EXPECT_GE(took, std::chrono::milliseconds(2 * 1900)) << "the window tried the server again at once";
	// Said once, not at each try.
	EXPECT_EQ(refusalsBefore + 1, log.countContaining("The input method did not open"));
	ASSERT_TRUE(pumpWindowUntil(window, [&] { return window->isFocused() && s_active; }));
	ASSERT_NO_FATAL_FAILURE(setLayout({"-layout", "us", "-variant", "intl"}));
	EXPECT_EQ("é",
		typeAndEnd(window, {XK_dead_acute, XK_e}, [&] { pumpWindowFor(window, std::chrono::milliseconds(40)); }))
		<< "Xlib's own did not compose meanwhile";
	window->drop();
	ASSERT_NO_FATAL_FAILURE(setLayout({"-layout", "us"}));
}

// The method's server ends while the window stands idle, and starts again later, each step taken
// only once the one before has been handled: the window goes on typing through Xlib's own method
// (dead keys compose, no key stays held), sees a server caught as it ends come and go without
// waiting on it, and types through the user's method again once its server is back.
TEST_F(InputMethodTest, TheWindowFollowsTheMethodsServerAsItEndsAndComesBack)
{
	const std::vector<std::string> US = {"-layout", "us"};
	const std::vector<std::string> US_DEAD_KEYS = {"-layout", "us", "-variant", "intl"};
	const SInputMethodCase composing{"", US, COMPOSING_ENGINE, {}, "", ""};
	CEnvironmentSetting chosen("XMODIFIERS", CInputMethodServer::MODIFIERS);
	ASSERT_NO_FATAL_FAILURE(setKeyboard(composing));
	IWindow* window = openKeysWindow();
	ASSERT_NE(nullptr, window);
	const auto pumpFor = [&](int milliseconds) { pumpWindowFor(window, std::chrono::milliseconds(milliseconds)); };
	const auto pause = [&] { pumpFor(40); };
	const auto type = [&](const std::vector<KeySym>& keysyms) { return typeAndEnd(window, keysyms, pause); };
	ASSERT_TRUE(pumpWindowUntil(window, [&] { return window->isFocused() && s_active; }))
		<< "the window never got the keyboard";
	// The engine composes "e'" into "é"; the space that ends it, handed back before it, follows it.
	EXPECT_EQ("é ", type({XK_e, XK_apostrophe, XK_space})) << "through the user's method";

	// The server ends while the window stands idle; the window hears of it as it next handles its
	// events.
	method.stop();
	{
		CHangWatch watch("the window hung once the method's server had ended");
		pumpFor(200);
	}
	EXPECT_EQ("e' ", type({XK_e, XK_apostrophe, XK_space})) << "through Xlib's own method";
	ASSERT_NO_FATAL_FAILURE(setLayout(US_DEAD_KEYS));
	EXPECT_EQ("éá", type({XK_dead_acute, XK_e, XK_dead_acute, XK_a})) << "dead keys through Xlib's own method";
	ASSERT_NO_FATAL_FAILURE(setLayout(US));

	// A server caught as it ends comes and goes: the window neither waits on it nor takes it, since it
	// answers nothing.
	{
		CEndingServer ending(input);
		CHangWatch watch("the window waited on a method's server that was ending");
		pumpFor(200);
	}
	{
		CHangWatch watch("the window waited on a method's server that had ended");
		pumpFor(1500);
	}
	EXPECT_EQ("e' ", type({XK_e, XK_apostrophe, XK_space})) << "through Xlib's own method, the server gone";

	// The server comes back: once it answers, the window types through it again.
	ASSERT_NO_FATAL_FAILURE(serverStarts(composing));
	EXPECT_EQ("é ", typeUntilTheMethodComposes(window)) << "through the user's method, back";
	window->drop();
}

namespace
{
// A call the window makes into its method that waits for the server's answer; the window is null
// once it has closed.
struct SWaitingCall
{
	const char* call;
	std::function<void(IWindow*&)> ask;
};

const std::vector<SWaitingCall>& callsThatWait()
{
	static const std::vector<SWaitingCall> calls = {
		{"the caret's spot", [](IWindow*& window) { window->setTextInputSpot(core::position2d<s32>(40, 30)); }},
		{"the end of a text box's typing", [](IWindow*& window) { window->endTextInput(); }},
		// Closing the method waits for two answers.
		{"the window's closing",
			[](IWindow*& window)
			{
				window->drop();
				window = nullptr;
			}},
	};
	return calls;
}
} // namespace

// The method's server hangs while the window asks it something, then ends, as a server that crashes
// after it hung: the window's call gives up once the server has ended, and the window goes on typing
// through Xlib's own method. Each row is a call that waits for the server's answer.
TEST_F(InputMethodTest, AWindowAskingAServerThatEndsGoesOnOnceItHasEnded)
{
	CEnvironmentSetting chosen("XMODIFIERS", CInputMethodServer::MODIFIERS);
	const std::vector<SWaitingCall>& calls = callsThatWait();
	for (const auto& call : calls)
	{
		SCOPED_TRACE(call.call);
		if (&call != &calls[0])
		{
			const std::string failure = method.start();
			ASSERT_EQ("", failure);
		}
		IWindow* window = nullptr;
		const CDropsAtEnd dropped(window);
		ASSERT_NO_FATAL_FAILURE(openComposingWindow(window));
		method.freeze();
		ASSERT_TRUE(pumpWindowUntil(window, [&] { return !window->hasWaitingMessages(); }));
		std::atomic<bool> ending(false);
		std::thread crash(
			[&]
			{
				poll(nullptr, 0, 500);
				ending = true;
				method.stop();
			});
		bool askedTheServer = false;
		{
			CHangWatch watch("the window waited for good on a method's server that had ended");
			call.ask(window);
			// A call the server never answered returns only once the server is ending.
			askedTheServer = ending;
		}
		crash.join();
		EXPECT_TRUE(askedTheServer) << "the call did not wait for the server";
		if (!window)
			continue;
		s_typed.clear();
		const int ends = s_ends + 1;
		// Back to back, the window handling none of them between.
		press({XK_e, XK_apostrophe, XK_space, END_KEY}, [] {});
		{
			CHangWatch watch("the window hung once the method's server had ended");
			EXPECT_TRUE(pumpWindowUntil(window, [&] { return s_ends >= ends; }));
		}
		EXPECT_EQ("e' ", utf8Of(s_typed)) << "through Xlib's own method";
	}
}

namespace
{
// Twice as many processes as the machine has cores, each spinning on its own, for as long as it
// stands: a busy machine, on which every process waits its turn.
class CBusyMachine
{
public:
	CBusyMachine()
	{
		const long cores = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
		const pid_t parent = getpid();
		for (long i = 0; i < 2 * cores; ++i)
		{
			const pid_t pid = fork();
			if (pid == 0)
			{
				// Gone with the test, however it ends.
				prctl(PR_SET_PDEATHSIG, SIGKILL);
				if (getppid() != parent)
					_exit(0);
				for (volatile unsigned long spin = 0;; spin = spin + 1)
				{
				}
			}
			if (pid > 0)
				m_spinners.push_back(pid);
		}
	}
	~CBusyMachine()
	{
		for (const pid_t pid : m_spinners)
			kill(pid, SIGKILL);
		for (const pid_t pid : m_spinners)
			waitpid(pid, nullptr, 0);
	}
	CBusyMachine(const CBusyMachine&) = delete;
	CBusyMachine& operator=(const CBusyMachine&) = delete;

private:
	std::vector<pid_t> m_spinners;
};
} // namespace

// A name typed through the method at any speed, on an idle and on a busy machine: every character
// the method makes arrives once, in the order typed, and a box that Return ends closes only after the
// text typed before its Return. However slowly the server answers, the window waits for it.
TEST_F(InputMethodTest, WhatTheMethodTypesArrivesWholeAndInOrderAtAnySpeedOnAnyMachine)
{
	const std::vector<std::string> US = {"-layout", "us"};
	const std::vector<std::string> US_DEAD_KEYS = {"-layout", "us", "-variant", "intl"};
	const char* ENGLISH = "xkb:us::eng";
	const struct
	{
		const char* name;
		std::vector<std::string> keyboard;
		const char* engine;
		std::vector<KeySym> keys;
		const char* typed;
	} cases[] = {
		// The engine holds "e'" until the next key tells whether the accent stays, and hands that key
		// back before it sends the "é".
		{"a composing engine", US, COMPOSING_ENGINE, {XK_R, XK_e, XK_n, XK_e, XK_apostrophe, XK_x}, "Renéx"},
		{"Return after a composing engine's sequence", US, COMPOSING_ENGINE,
			{XK_R, XK_e, XK_n, XK_e, XK_apostrophe, XK_Return, XK_x}, "René|x"},
		{"dead keys", US_DEAD_KEYS, ENGLISH, {XK_dead_acute, XK_e, XK_dead_acute, XK_a, XK_n, XK_dead_acute, XK_o},
			"éánó"},
		// Return ends the sequence: the method types the accent alone, and keeps the Return.
		{"Return right after a dead key", US_DEAD_KEYS, ENGLISH, {XK_a, XK_dead_acute, XK_Return, XK_x}, "a´x"},
		{"a quick Backspace", US, ENGLISH, {XK_a, XK_b, XK_BackSpace, XK_c, XK_Return, XK_d}, "ac|d"},
	};
	CEnvironmentSetting chosen("XMODIFIERS", CInputMethodServer::MODIFIERS);
	for (const bool busy : {false, true})
	{
		std::unique_ptr<CBusyMachine> machine(busy ? new CBusyMachine : nullptr);
		for (const auto& typing : cases)
		{
			for (const int gap : {0, 10, 40, 150})
			{
				SCOPED_TRACE(std::string(typing.name) + ", " + std::to_string(gap) + " ms apart" +
					(busy ? ", on a busy machine" : ""));
				const SInputMethodCase keyboard{"", typing.keyboard, typing.engine, {}, "", ""};
				ASSERT_NO_FATAL_FAILURE(setKeyboard(keyboard));
				// What the method makes of the keys at this speed, as far as a plain client shows it.
				std::string plain;
				{
					CReferenceClient client;
					ASSERT_TRUE(client.readUntil([](const std::string& line) { return line == "ready"; }))
						<< "the reference client never got the keyboard";
					press(typing.keys, [&] { poll(nullptr, 0, gap); });
					poll(nullptr, 0, 200);
					press({END_KEY});
					ASSERT_TRUE(client.readUntil([](const std::string& line) { return line == "key F12"; }));
					plain = utf8Of(client.typed);
				}
				SCOPED_TRACE("a plain client typed " + plain);
				// A server that answers the window slower than its bound is left, as a stopped one is, and
				// the keys type through Xlib's own: what the row asks of the method holds only where the
				// window kept it. A machine busy enough for that is tried again.
				std::u32string typed;
				for (int attempt = 1;; ++attempt)
				{
					const size_t refusedBefore = log.countContaining(METHOD_REFUSED);
					const size_t answeredBefore = log.countContaining(METHOD_TAKEN);
					IWindow* window = openKeysWindow();
					ASSERT_NE(nullptr, window);
					s_returnEndsBox = true;
					ASSERT_TRUE(pumpWindowUntil(window, [&] { return window->isFocused() && s_active; }))
						<< "the window never got the keyboard";
					ASSERT_TRUE(waitForTheMethod(window, refusedBefore, answeredBefore))
						<< "the window never took the method that did not open";
					const size_t leftBefore = leaves();
					// The typist's keys, the window's loop handling its events between them as the game's
					// does (not at all when they come back to back).
					const auto pause = [&]
					{
						if (gap > 0)
							pumpWindowFor(window, std::chrono::milliseconds(gap));
					};
					typed = codePointsOf(typeAndEnd(window, typing.keys, pause, true));
					window->drop();
					if (leaves() == leftBefore)
						break;
					ASSERT_LT(attempt, 3) << "the method's server answered slower than the window's bound each time";
					// The method's server may still be working through what it was sent.
					poll(nullptr, 0, 500);
				}
				// Nothing doubled and each box's text in that box: the window types some of what the
				// keys type. Keys a few milliseconds apart are more than the method's server takes in
				// turn: it sends the text of a sequence after the letter typed next, or not before the
				// box has ended, to every client, and loses keys.
				const std::u32string whole = codePointsOf(typing.typed);
				EXPECT_TRUE(eachBoxHoldsSomeOf(typed, whole)) << utf8Of(typed) << " is not part of " << typing.typed;
				std::u32string plainText = codePointsOf(plain);
				plainText.erase(std::remove(plainText.begin(), plainText.end(), U'\n'), plainText.end());
				// Where it takes them in turn: in the order typed, nothing lost that the plain client
				// got, and all of it where the plain client got every character.
				if (gap >= 10)
				{
					EXPECT_TRUE(isSubsequence(typed, whole))
						<< utf8Of(typed) << " is out of the order of " << typing.typed;
					EXPECT_TRUE(containsAll(typed, plainText)) << utf8Of(typed) << " lacks some of " << plain;
				}
				std::u32string text = whole;
				text.erase(std::remove(text.begin(), text.end(), U'|'), text.end());
				if (gap >= 10 && containsAll(plainText, text))
				{
					EXPECT_EQ(typing.typed, utf8Of(typed)) << "the method took every key";
				}
			}
		}
	}
}

// The method's server stops (SIGSTOP) while the window asks it something: each call returns within
// the bound, long before the server goes on, and the window types through Xlib's own meanwhile;
// closing the window returns too. Once the server goes on, the window takes it back.
TEST_F(InputMethodTest, AWindowAskingAServerThatStopsGoesOnWithoutItAndTakesItBack)
{
	CEnvironmentSetting chosen("XMODIFIERS", CInputMethodServer::MODIFIERS);
	for (const auto& call : callsThatWait())
	{
		SCOPED_TRACE(call.call);
		IWindow* window = nullptr;
		const CDropsAtEnd dropped(window);
		ASSERT_NO_FATAL_FAILURE(openComposingWindow(window));
		ASSERT_EQ("é ", typeUntilTheMethodComposes(window)) << "the window did not type through the method";
		ASSERT_TRUE(pumpWindowUntil(window, [&] { return !window->hasWaitingMessages(); }));
		method.freeze();
		std::atomic<bool> stopped(true);
		std::thread thaw(
			[&]
			{
				poll(nullptr, 0, 10000);
				stopped = false;
				method.thaw();
			});
		{
			CHangWatch watch("the window waited for good on a method's server that had stopped");
			call.ask(window);
		}
		EXPECT_TRUE(stopped) << "the call waited for the server to go on";
		if (window)
		{
			// Back to back, the window handling none of them between.
			EXPECT_EQ("e' ", typeAndEnd(window, {XK_e, XK_apostrophe, XK_space}, [] {})) << "through Xlib's own";
			EXPECT_TRUE(stopped) << "the window typed only once the server went on";
		}
		thaw.join();
		if (!window)
			continue;
		EXPECT_EQ("é ", typeUntilTheMethodComposes(window)) << "the window did not take the server back";
	}
}
