#include "WindowTestSupport.h"

#include "platform/ICursorControl.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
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
		if (input)
		{
			for (const int code : spareKeycodes)
			{
				KeySym none[2] = {NoSymbol, NoSymbol};
				XChangeKeyboardMapping(input, code, 2, none, 1);
			}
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

	// Key codes that have no symbols, for symbols the keyboard has no key for; the test takes them
	// back at its end.
	void findSpareKeycodes(size_t count)
	{
		int first = 0;
		int last = 0;
		XDisplayKeycodes(input, &first, &last);
		int perKeycode = 0;
		KeySym* map = XGetKeyboardMapping(input, static_cast<KeyCode>(first), last - first + 1, &perKeycode);
		for (int code = last; code >= first && spareKeycodes.size() < count; --code)
		{
			bool empty = true;
			for (int i = 0; i < perKeycode; ++i)
				empty = empty && map[(code - first) * perKeycode + i] == NoSymbol;
			if (empty && std::find(spareKeycodes.begin(), spareKeycodes.end(), code) == spareKeycodes.end())
				spareKeycodes.push_back(code);
		}
		XFree(map);
		ASSERT_LE(count, spareKeycodes.size()) << "no free key codes";
	}

	// Binds a spare key to a symbol and its shifted one, as a layout that has the letter does
	// (xmodmap -e "keycode N = oslash Oslash"); the window hears of it before the keys that follow.
	KeyCode bind(size_t spare, KeySym keysym, KeySym shifted)
	{
		KeySym symbols[2] = {keysym, shifted};
		XChangeKeyboardMapping(input, spareKeycodes[spare], 2, symbols, 1);
		XSync(input, False);
		return static_cast<KeyCode>(spareKeycodes[spare]);
	}
	// Binds a spare key to a letter's small and capital forms.
	KeyCode bindLetter(size_t spare, KeySym letter)
	{
		KeySym lower = NoSymbol;
		KeySym upper = NoSymbol;
		XConvertCase(letter, &lower, &upper);
		return bind(spare, lower, upper);
	}

	void press(KeyCode code, bool down)
	{
		XTestFakeKeyEvent(input, code, down ? True : False, CurrentTime);
		XFlush(input);
	}
	// A key typed, with Shift held around it for a capital.
	void typeCode(KeyCode code, bool shift)
	{
		const KeyCode shiftKey = XKeysymToKeycode(input, XK_Shift_L);
		if (shift)
			press(shiftKey, true);
		press(code, true);
		press(code, false);
		if (shift)
			press(shiftKey, false);
	}

	// Types a symbol the keyboard has no key for, on a spare key code bound to it.
	void typeUnmapped(KeySym keysym)
	{
		ASSERT_NO_FATAL_FAILURE(findSpareKeycodes(1));
		typeCode(bind(0, keysym, keysym), false);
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

	std::vector<int> spareKeycodes;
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

// A letter the layout lacks, on a key bound to its small and capital forms: the small one typed alone,
// the capital with Shift held or Caps Lock on, as on a keyboard that has the letter.
TEST_F(WindowInputTest, ALetterOnABoundKeyTypesItsSmallFormAndItsCapitalWithShift)
{
	ASSERT_NO_FATAL_FAILURE(findSpareKeycodes(1));
	const struct
	{
		const char* name;
		KeySym symbols[2];
		char16_t small;
		char16_t shifted;
	} cases[] = {
		{"a Latin-1 letter", {XK_oslash, XK_Ooblique}, u'\u00F8', u'\u00D8'},
		{"a ligature", {XK_ae, XK_AE}, u'\u00E6', u'\u00C6'},
		{"a Latin-2 letter", {XK_lstroke, XK_Lstroke}, u'\u0142', u'\u0141'},
		{"a currency sign on both levels", {XK_EuroSign, XK_EuroSign}, u'\u20AC', u'\u20AC'},
		{"a pair of signs", {XK_section, XK_degree}, u'\u00A7', u'\u00B0'},
		{"a Unicode symbol", {0x100263A, 0x100263A}, u'\u263A', u'\u263A'},
	};
	for (const auto& typing : cases)
	{
		SCOPED_TRACE(typing.name);
		trace.clear();
		const KeyCode code = bind(0, typing.symbols[0], typing.symbols[1]);
		typeCode(code, false);
		typeCode(code, true);
		ASSERT_TRUE(waitForInputs(6)) << testing::PrintToString(inputOnly());
		EXPECT_EQ(std::u16string({typing.small, typing.shifted}), typedText()) << testing::PrintToString(inputOnly());
	}
	// Caps Lock gives a letter's capital, and leaves a sign as it is.
	trace.clear();
	tap(XK_Caps_Lock);
	typeCode(bindLetter(0, XK_oslash), false);
	tap(XK_Caps_Lock);
	ASSERT_TRUE(waitForInputs(6)) << testing::PrintToString(inputOnly());
	EXPECT_EQ(u"\u00D8", typedText()) << testing::PrintToString(inputOnly());
}

// A key bound anew types its new letter from the first press after the change, and a key whose
// binding is taken away types nothing: the window reads the map as it stands, as every client does.
TEST_F(WindowInputTest, AKeyBoundAnewTypesItsNewLetter)
{
	ASSERT_NO_FATAL_FAILURE(findSpareKeycodes(1));
	typeCode(bindLetter(0, XK_oslash), false);
	ASSERT_TRUE(waitForInputs(2)) << testing::PrintToString(inputOnly());
	typeCode(bindLetter(0, XK_ae), true);
	ASSERT_TRUE(waitForInputs(6)) << testing::PrintToString(inputOnly());
	typeCode(bind(0, NoSymbol, NoSymbol), false);
	tap(XK_a);
	ASSERT_TRUE(waitForInputs(10)) << testing::PrintToString(inputOnly());
	EXPECT_EQ(u"\u00F8\u00C6a", typedText()) << testing::PrintToString(inputOnly());
}

// A name typed as fast as the server takes it, keys of the keyboard and keys bound to the letters it
// lacks mixed, capitals with Shift: each letter once and in order.
TEST_F(WindowInputTest, ANameMixingKeyboardAndBoundKeysArrivesWhole)
{
	ASSERT_NO_FATAL_FAILURE(findSpareKeycodes(4));
	const KeyCode e = bindLetter(0, XK_ediaeresis);
	const KeyCode o = bindLetter(1, XK_oslash);
	const KeyCode ae = bindLetter(2, XK_ae);
	const KeyCode aring = bindLetter(3, XK_aring);
	const auto keyOf = [&](KeySym keysym) { return XKeysymToKeycode(input, keysym); };
	const std::pair<KeyCode, bool> keys[] = {{keyOf(XK_z), true}, {keyOf(XK_o), false}, {e, false},
		{keyOf(XK_space), false}, {o, true}, {keyOf(XK_r), false}, {keyOf(XK_n), false}, {keyOf(XK_space), false},
		{ae, true}, {keyOf(XK_r), false}, {o, false}, {keyOf(XK_space), false}, {aring, true}, {aring, false}};
	size_t inputs = 0;
	for (const auto& typed : keys)
	{
		typeCode(typed.first, typed.second);
		inputs += typed.second ? 4 : 2;
	}
	XSync(input, False);
	ASSERT_TRUE(waitForInputs(inputs)) << testing::PrintToString(inputOnly());
	EXPECT_EQ(u"Zo\u00EB \u00D8rn \u00C6r\u00F8 \u00C5\u00E5", typedText()) << testing::PrintToString(inputOnly());
	EXPECT_EQ(inputs, inputOnly().size()) << testing::PrintToString(inputOnly());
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
