#include "WindowTestSupport.h"

#include "platform/ICursorControl.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace fw;
using namespace fw::wintest;

namespace
{
class WindowInputTest : public WindowTest
{
protected:
	void TearDown() override
	{
		if (spareKeycode && input)
		{
			KeySym none[2] = {NoSymbol, NoSymbol};
			XChangeKeyboardMapping(input, spareKeycode, 2, none, 1);
			XSync(input, False);
		}
		WindowTest::TearDown();
	}

	void key(KeySym keysym, bool press)
	{
		XTestFakeKeyEvent(input, XKeysymToKeycode(input, keysym), press ? True : False, CurrentTime);
		XFlush(input);
	}
	void tap(KeySym keysym)
	{
		key(keysym, true);
		key(keysym, false);
	}

	// A key code that has no symbols, for symbols the keyboard has no key for.
	void findSpareKeycode()
	{
		if (!spareKeycode)
		{
			int first = 0;
			int last = 0;
			XDisplayKeycodes(input, &first, &last);
			int perKeycode = 0;
			KeySym* map = XGetKeyboardMapping(input, static_cast<KeyCode>(first), last - first + 1, &perKeycode);
			for (int code = last; code >= first && !spareKeycode; --code)
			{
				bool empty = true;
				for (int i = 0; i < perKeycode; ++i)
					empty = empty && map[(code - first) * perKeycode + i] == NoSymbol;
				if (empty)
					spareKeycode = code;
			}
			XFree(map);
			ASSERT_NE(0, spareKeycode) << "no free key code";
		}
	}

	// Types a symbol the keyboard has no key for, on the spare key code.
	void typeUnmapped(KeySym keysym)
	{
		ASSERT_NO_FATAL_FAILURE(findSpareKeycode());
		KeySym symbols[2] = {keysym, keysym};
		XChangeKeyboardMapping(input, spareKeycode, 2, symbols, 1);
		XSync(input, False);
		XTestFakeKeyEvent(input, static_cast<unsigned>(spareKeycode), True, CurrentTime);
		XTestFakeKeyEvent(input, static_cast<unsigned>(spareKeycode), False, CurrentTime);
		XFlush(input);
	}

	// Types a symbol the keyboard has no key for as xdotool does: for the press and again for the
	// release, the spare key gets the symbol, the server takes the key, and the key loses the symbol
	// at once, long before the window reads the key.
	void typeOnAMomentaryKey(KeySym keysym) { typeOnAMomentaryKey(keysym, keysym); }
	// The same with the key's two symbols, unshifted and shifted, as another tool may give them.
	void typeOnAMomentaryKey(KeySym keysym, KeySym shifted)
	{
		ASSERT_NO_FATAL_FAILURE(findSpareKeycode());
		for (const Bool press : {True, False})
		{
			KeySym symbols[2] = {keysym, shifted};
			XChangeKeyboardMapping(input, spareKeycode, 2, symbols, 1);
			XSync(input, False);
			XTestFakeKeyEvent(input, static_cast<unsigned>(spareKeycode), press, CurrentTime);
			XSync(input, False);
			KeySym none[2] = {NoSymbol, NoSymbol};
			XChangeKeyboardMapping(input, spareKeycode, 2, none, 1);
			XSync(input, False);
		}
	}

	// Types a letter as this system's xdotool does: the spare key gets the letter alone, one symbol,
	// which the server's map holds as the letter's small and capital forms. Kept, the key holds the
	// letter until the window has read both its press and its release; otherwise the key loses it
	// right after each, long before the window reads them.
	void typeAloneOnASpareKey(KeySym keysym, bool kept)
	{
		ASSERT_NO_FATAL_FAILURE(findSpareKeycode());
		KeySym none = NoSymbol;
		for (const Bool press : {True, False})
		{
			XChangeKeyboardMapping(input, spareKeycode, 1, &keysym, 1);
			XSync(input, False);
			XTestFakeKeyEvent(input, static_cast<unsigned>(spareKeycode), press, CurrentTime);
			XSync(input, False);
			if (kept)
			{
				ASSERT_TRUE(waitForInputs(press ? 1u : 2u)) << testing::PrintToString(inputOnly());
			}
			XChangeKeyboardMapping(input, spareKeycode, 1, &none, 1);
			XSync(input, False);
		}
	}

	// The characters the key downs carried, in order.
	std::u16string typedText() const
	{
		std::u16string text;
		for (const std::string& entry : inputOnly())
		{
			if (entry.compare(0, 5, "down:") != 0)
				continue;
			const size_t from = entry.find(':', 5) + 1;
			const unsigned long character = std::stoul(entry.substr(from, entry.find(':', from) - from));
			if (character != 0)
				text += static_cast<char16_t>(character);
		}
		return text;
	}

	void moveTo(s32 x, s32 y)
	{
		const core::position2d<s32> corner = origin();
		XTestFakeMotionEvent(input, -1, corner.X + x, corner.Y + y, CurrentTime);
		XFlush(input);
	}
	void button(unsigned number, bool press)
	{
		XTestFakeButtonEvent(input, number, press ? True : False, CurrentTime);
		XFlush(input);
	}

	bool waitForInputs(size_t count)
	{
		return pumpUntil([&] { return inputOnly().size() >= count; });
	}

	int spareKeycode = 0;
};
} // namespace

TEST_F(WindowInputTest, KeysArriveWithVirtualKeyCodesAndCharacters)
{
	const KeySym keys[] = {XK_Escape, XK_Return, XK_Left, XK_Up, XK_Right, XK_Down, XK_BackSpace, XK_Delete};
	for (KeySym keysym : keys)
		tap(keysym);
	ASSERT_TRUE(waitForInputs(16)) << testing::PrintToString(trace);
	EXPECT_EQ(Trace({"down:27:27:---", "up:27:27:---", "down:13:13:---", "up:13:13:---", "down:37:0:---", "up:37:0:---",
				  "down:38:0:---", "up:38:0:---", "down:39:0:---", "up:39:0:---", "down:40:0:---", "up:40:0:---",
				  "down:8:8:---", "up:8:8:---", "down:46:0:---", "up:46:0:---"}),
		inputOnly());
}

// A key held down repeats its key down, on the server's own auto-repeat, without key ups between: each
// repeat is marked as one, and one key up ends the press. The server repeats quickly for the test.
TEST_F(WindowInputTest, AHeldKeyRepeatsItsKeyDownMarkedAsARepeat)
{
	unsigned int delay = 0;
	unsigned int interval = 0;
	ASSERT_TRUE(XkbGetAutoRepeatRate(input, XkbUseCoreKbd, &delay, &interval));
	XAutoRepeatOn(input);
	ASSERT_TRUE(XkbSetAutoRepeatRate(input, XkbUseCoreKbd, 100, 20));
	XSync(input, False);
	const auto repeats = [this]
	{
		const Trace keys = inputOnly();
		return std::count(keys.begin(), keys.end(), std::string("down:13:13:---R"));
	};
	key(XK_Return, true);
	const bool repeated = pumpUntil([&] { return repeats() >= 2; });
	key(XK_Return, false);
	tap(XK_Return);
	XkbSetAutoRepeatRate(input, XkbUseCoreKbd, delay, interval);
	XSync(input, False);
	ASSERT_TRUE(repeated) << testing::PrintToString(inputOnly());
	ASSERT_TRUE(pumpUntil([&] { return inputOnly().size() >= static_cast<size_t>(repeats()) + 4; }))
		<< testing::PrintToString(inputOnly());
	Trace expected{"down:13:13:---"};
	expected.insert(expected.end(), static_cast<size_t>(repeats()), "down:13:13:---R");
	expected.insert(expected.end(), {"up:13:13:---", "down:13:13:---", "up:13:13:---"});
	EXPECT_EQ(expected, inputOnly());
}

TEST_F(WindowInputTest, TypedCharactersIncludingShiftedAndNonAscii)
{
	tap(XK_a);
	key(XK_Shift_L, true);
	key(XK_b, true);
	key(XK_Shift_L, false);
	key(XK_b, false); // after Shift: still the state of its key down
	ASSERT_TRUE(waitForInputs(6));
	EXPECT_EQ(Trace(
				  {"down:65:97:---", "up:65:97:---", "down:16:0:S--", "down:66:66:S--", "up:16:0:S--", "up:66:66:S--"}),
		inputOnly());

	trace.clear();
	typeUnmapped(XK_eacute);
	ASSERT_TRUE(waitForInputs(2));
	typeUnmapped(XK_EuroSign);
	ASSERT_TRUE(waitForInputs(4));
	const Trace typed = inputOnly();
	ASSERT_EQ(4u, typed.size());
	EXPECT_NE(std::string::npos, typed[0].find(":233:")) << typed[0];
	EXPECT_EQ("down:", typed[0].substr(0, 5));
	EXPECT_NE(std::string::npos, typed[2].find(":8364:")) << typed[2];
}

// A typing tool puts each letter the keyboard lacks on a spare key for the moment of its press: the
// letter arrives whole, once, however late the window reads the key.
TEST_F(WindowInputTest, LettersTypedOnAKeyRemappedForAMomentArrive)
{
	const struct
	{
		const char* name;
		KeySym keysym;
		char16_t character;
	} cases[] = {
		{"Latin-1 small", XK_ediaeresis, u'\u00EB'},
		{"Latin-1 capital", XK_Aring, u'\u00C5'},
		{"Latin-2", XK_odoubleacute, u'\u0151'},
		{"currency", XK_EuroSign, u'\u20AC'},
		{"Unicode symbol", 0x100263A, u'\u263A'},
	};
	for (const auto& typing : cases)
	{
		SCOPED_TRACE(typing.name);
		trace.clear();
		typeOnAMomentaryKey(typing.keysym);
		ASSERT_TRUE(waitForInputs(2)) << testing::PrintToString(inputOnly());
		EXPECT_EQ(std::u16string(1, typing.character), typedText()) << testing::PrintToString(inputOnly());
		EXPECT_EQ(2u, inputOnly().size()) << testing::PrintToString(inputOnly());
	}
}

// A tool that lacks a capital puts it alone on a spare key, and the server's map holds such a key as
// the small letter unshifted: the window reads the capital the tool typed, whether it reads the key
// while the key still holds it or after the tool took it off.
TEST_F(WindowInputTest, ACapitalPutAloneOnASpareKeyArrivesAsThatCapital)
{
	const struct
	{
		const char* name;
		KeySym keysym;
		char16_t character;
	} cases[] = {
		{"a capital", XK_Aring, u'\u00C5'},
		{"another capital", XK_Ooblique, u'\u00D8'},
		{"a small letter", XK_lstroke, u'\u0142'},
		{"no letter", XK_EuroSign, u'\u20AC'},
	};
	for (const bool kept : {true, false})
		for (const auto& typing : cases)
		{
			SCOPED_TRACE(std::string(typing.name) + (kept ? ", read while the key holds it" : ", read after"));
			trace.clear();
			typeAloneOnASpareKey(typing.keysym, kept);
			ASSERT_TRUE(waitForInputs(2)) << testing::PrintToString(inputOnly());
			EXPECT_EQ(std::u16string(1, typing.character), typedText()) << testing::PrintToString(inputOnly());
		}
}

// A name typed the tool's way: keys of the keyboard and momentary keys mixed, all typed before the
// window reads any, each letter once and in order.
TEST_F(WindowInputTest, ANameMixingKeyboardAndMomentaryKeysArrivesWhole)
{
	key(XK_Shift_L, true);
	tap(XK_z);
	key(XK_Shift_L, false);
	for (KeySym keysym : {XK_o, XK_ediaeresis, XK_space, XK_Aring, XK_n, XK_g, XK_s, XK_t, XK_r, XK_odiaeresis, XK_m})
	{
		if (XKeysymToKeycode(input, keysym) != 0)
			tap(keysym);
		else
			typeOnAMomentaryKey(keysym);
	}
	XSync(input, False);
	ASSERT_TRUE(waitForInputs(26)) << testing::PrintToString(inputOnly());
	EXPECT_EQ(u"Zo\u00EB \u00C5ngstr\u00F6m", typedText()) << testing::PrintToString(inputOnly());
	EXPECT_EQ(26u, inputOnly().size()) << testing::PrintToString(inputOnly());
}

// A momentary key typed with Shift held reads as the server's map reads a key of two symbols: the
// second symbol where the key has one, the first in capitals where it has none.
TEST_F(WindowInputTest, AMomentaryKeyTypedWithShiftGivesItsShiftedSymbol)
{
	const KeyCode shiftKey = XKeysymToKeycode(input, XK_Shift_L);
	ASSERT_NE(0, shiftKey);
	const struct
	{
		const char* name;
		KeySym symbols[2];
		bool shift;
		char16_t character;
	} cases[] = {
		{"a pair, unshifted", {XK_section, XK_degree}, false, u'\u00A7'},
		{"a pair, shifted", {XK_section, XK_degree}, true, u'\u00B0'},
		{"one symbol twice, shifted", {XK_ediaeresis, XK_ediaeresis}, true, u'\u00EB'},
		{"one symbol alone, shifted", {XK_ediaeresis, NoSymbol}, true, u'\u00CB'},
	};
	for (const auto& typing : cases)
	{
		SCOPED_TRACE(typing.name);
		trace.clear();
		if (typing.shift)
			XTestFakeKeyEvent(input, shiftKey, True, CurrentTime);
		typeOnAMomentaryKey(typing.symbols[0], typing.symbols[1]);
		if (typing.shift)
			XTestFakeKeyEvent(input, shiftKey, False, CurrentTime);
		XSync(input, False);
		const size_t inputs = typing.shift ? 4u : 2u;
		ASSERT_TRUE(waitForInputs(inputs)) << testing::PrintToString(inputOnly());
		EXPECT_EQ(std::u16string(1, typing.character), typedText()) << testing::PrintToString(inputOnly());
	}
}

// The tool types faster than the server's clock ticks: presses of the one spare key, each with its own
// letter, share a timestamp and come apart only by their order.
TEST_F(WindowInputTest, MomentaryLettersTypedWithinOneTickComeInTheirOrder)
{
	const std::pair<KeySym, char16_t> letters[] = {{XK_ediaeresis, u'\u00EB'}, {XK_aring, u'\u00E5'},
		{XK_odiaeresis, u'\u00F6'}, {XK_udiaeresis, u'\u00FC'}, {XK_eacute, u'\u00E9'}, {XK_egrave, u'\u00E8'},
		{XK_ccedilla, u'\u00E7'}, {XK_ntilde, u'\u00F1'}, {XK_EuroSign, u'\u20AC'}, {XK_odoubleacute, u'\u0151'}};
	std::u16string expected;
	for (int round = 0; round < 3; ++round)
		for (const auto& letter : letters)
		{
			typeOnAMomentaryKey(letter.first);
			expected += letter.second;
		}
	ASSERT_TRUE(waitForInputs(2 * expected.size())) << testing::PrintToString(inputOnly());
	EXPECT_EQ(expected, typedText()) << testing::PrintToString(inputOnly());
}

TEST_F(WindowInputTest, ClicksAndWheelStepsInClientPixels)
{
	moveTo(100, 200);
	button(1, true);
	button(1, false);
	button(3, true);
	button(3, false);
	button(2, true);
	button(2, false);
	button(4, true);
	button(4, false);
	button(5, true);
	button(5, false);
	ASSERT_TRUE(waitForInputs(8));
	EXPECT_EQ(Trace({"ldown@100,200", "lup@100,200", "rdown@100,200", "rup@100,200", "mdown@100,200", "mup@100,200",
				  "wheel@100,200:1", "wheel@100,200:-1"}),
		inputOnly());
	EXPECT_TRUE(seen("move@100,200"));
}

TEST_F(WindowInputTest, TheMouseIsCapturedWhileAButtonIsHeld)
{
	ASSERT_GE(origin().X, 30) << "the screen is too small for the window to stand off its edge";
	moveTo(100, 200);
	button(1, true);
	ASSERT_TRUE(waitForInputs(1));
	EXPECT_TRUE(device->getWindow()->hasCapture());

	// Dragged out to the left of the window: still ours, with negative client pixels.
	moveTo(-30, 10);
	ASSERT_TRUE(pumpUntil([this] { return seen("move@-30,10"); }));
	button(1, false);
	ASSERT_TRUE(waitForInputs(2));
	EXPECT_EQ(Trace({"ldown@100,200", "lup@-30,10"}), inputOnly());
	EXPECT_FALSE(device->getWindow()->hasCapture());
}

TEST_F(WindowInputTest, FocusLossPausesTheLoopAndItsReturnResumesWithoutAJump)
{
	// Another program's window takes the keyboard.
	const Window other = XCreateSimpleWindow(input, DefaultRootWindow(input), 0, 0, 100, 100, 0, 0, 0);
	XSelectInput(input, other, StructureNotifyMask);
	XMapWindow(input, other);
	XEvent event;
	do
		XNextEvent(input, &event);
	while (event.type != MapNotify);
	XSetInputFocus(input, other, RevertToParent, CurrentTime);
	XFlush(input);
	ASSERT_TRUE(pumpUntil([this] { return seen("app:0"); }));
	EXPECT_EQ(Trace({"activate:0", "app:0"}), inputOnly());
	EXPECT_FALSE(device->isWindowActive());

	// In the background: draws only, and the clock stands still.
	trace.clear();
	ASSERT_TRUE(pumpUntil([this] { return trace.size() >= 2; }));
	EXPECT_EQ(Trace({"d", "d"}), trace);
	EXPECT_TRUE(device->getTimer()->isStopped());
	const u32 pausedAt = device->getTimer()->getTime();

	// Time the clock counted before it stopped but no update has carried yet: it may still come.
	const u32 owed = pausedAt - device->getLastTick();
	trace.clear();
	const auto returned = std::chrono::steady_clock::now();
	XSetInputFocus(input, window(), RevertToParent, CurrentTime);
	XFlush(input);
	ASSERT_TRUE(pumpUntil([this] { return seen("activate:1"); }));
	EXPECT_EQ(Trace({"app:1", "activate:1"}), inputOnly());
	EXPECT_EQ(pausedAt, device->getTimer()->getTime());
	trace.clear();
	ASSERT_TRUE(pumpUntil([this] { return seen("d"); }));
	// The game moved on by no more than the time since the return, however late the passes
	// came on a busy machine: the time away never reaches it.
	const u64 sinceReturn = static_cast<u64>(
		std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - returned).count());
	u64 gameTime = 0;
	for (const std::string& entry : trace)
	{
		if (entry == "d")
			break;
		ASSERT_EQ("u10", entry) << testing::PrintToString(trace);
		gameTime += 10;
	}
	EXPECT_GE(gameTime, 10u);
	EXPECT_LE(gameTime, sinceReturn + owed) << testing::PrintToString(trace);
	XDestroyWindow(input, other);
}

// The loop follows the cursor from the window's own pointer and crossing events, also when the
// pointer leaves the window, and when it comes back.
TEST_F(WindowInputTest, TheCursorFollowsThePointerInAndOutOfTheWindow)
{
	ASSERT_GE(origin().X, 30) << "the screen is too small for the window to stand off its edge";
	ICursorControl* cursor = device->getCursorControl();
	ASSERT_NE(nullptr, cursor);
	const core::position2d<s32> places[] = {{120, 80}, {-30, 10}, {5, 6}};
	for (const core::position2d<s32>& place : places)
	{
		moveTo(place.X, place.Y);
		EXPECT_TRUE(pumpUntil([&] { return cursor->getPosition() == place; }))
			<< place.X << "," << place.Y << " but " << cursor->getPosition().X << "," << cursor->getPosition().Y;
	}
}
