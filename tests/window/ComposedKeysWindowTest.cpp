#include "OwnKeyboardSupport.h"

using namespace fw;
using namespace fw::os;
using namespace fw::keytest;

namespace
{
// A Swedish keyboard, whose dead keys put accents on the letter typed next, with Compose on the
// right Alt key.
class ComposedKeysTest : public OwnKeyboardTest
{
protected:
	std::vector<std::string> keyboard() const override { return {"-layout", "se", "-option", "compose:ralt"}; }
};

struct STypingCase
{
	const char* name;
	std::vector<KeySym> keys;
	std::vector<std::string> received;
};
} // namespace

TEST_F(ComposedKeysTest, DeadKeysAndComposeSequencesTypeTheirCharacters)
{
	const STypingCase cases[] = {
		// The keys of a sequence are the method's: its text comes as a key of its own.
		{"diaeresis, e", {XK_dead_diaeresis, XK_e}, {"down:0:235", "char:235", "up:0"}},
		{"acute, e", {XK_dead_acute, XK_e}, {"down:0:233", "char:233", "up:0"}},
		{"a key of its own", {XK_aring}, {"down:219:229", "char:229", "up:219"}},
		{"plain letters", {XK_e, XK_x}, {"down:69:101", "char:101", "up:69", "down:88:120", "char:120", "up:88"}},
		// A character beyond the first plane: no single unit for the key, a surrogate pair of messages.
		{"Compose, p, o, o", {XK_Multi_key, XK_p, XK_o, XK_o}, {"down:0:0", "char:55357", "char:56489", "up:0"}},
		// A letter and a combining accent: a key of its own for each, as a method's text of several
		// characters comes.
		{"acute, j", {XK_dead_acute, XK_j}, {"down:0:106", "char:106", "up:0", "down:0:769", "char:769", "up:0"}},
		// A key that is no part of a sequence ends it and goes with it, as in every X client.
		{"diaeresis, Left, acute, Backspace, e", {XK_dead_diaeresis, XK_Left, XK_dead_acute, XK_BackSpace, XK_e},
			{"down:69:101", "char:101", "up:69"}},
		{"Backspace, Left", {XK_BackSpace, XK_Left}, {"down:8:8", "char:8", "up:8", "down:37:0", "up:37"}},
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

// A held dead key repeats through the method, as every key does: each second repeat completes the
// sequence of the key twice over and types the accent alone, as in every X client.
TEST_F(ComposedKeysTest, AHeldDeadKeyRepeatsThroughTheMethod)
{
	XAutoRepeatOn(input);
	ASSERT_TRUE(XkbSetAutoRepeatRate(input, XkbUseCoreKbd, 100, 20));
	XSync(input, False);
	const auto accents = [&] { return std::count(s_received.begin(), s_received.end(), "up:0"); };
	key(XK_dead_diaeresis, true);
	const bool repeated = pumpUntil([&] { return accents() >= 2; });
	key(XK_dead_diaeresis, false);
	ASSERT_TRUE(repeated) << testing::PrintToString(s_received);
	const std::vector<std::string> twice{"down:0:168", "char:168", "up:0", "down:0:168", "char:168", "up:0"};
	EXPECT_EQ(twice, std::vector<std::string>(s_received.begin(), s_received.begin() + 6));
}

// The input method opens in a UTF-8 locale, which the process does not keep: its character
// classes, number formats and file names stay as they were.
TEST_F(ComposedKeysTest, TheProcessKeepsItsLocale)
{
	EXPECT_STREQ("C", setlocale(LC_ALL, nullptr));
}

namespace
{
// The user's input method is named but does not run on this display.
class ComposedKeysWithAnAbsentInputMethodTest : public ComposedKeysTest
{
protected:
	CEnvironmentSetting modifiers{"XMODIFIERS", "@im=quillbrook-absent"};
};
} // namespace

// The window falls back to Xlib's own method, and dead keys and Compose type as before.
TEST_F(ComposedKeysWithAnAbsentInputMethodTest, DeadKeysAndComposeStillType)
{
	for (const KeySym keysym : {XK_dead_diaeresis, XK_e, XK_Multi_key, XK_a, XK_e})
	{
		key(keysym, true);
		key(keysym, false);
	}
	ASSERT_TRUE(pumpUntil([&] { return std::count(s_received.begin(), s_received.end(), "up:0") >= 2; }))
		<< testing::PrintToString(s_received);
	EXPECT_EQ((std::vector<std::string>{"down:0:235", "char:235", "up:0", "down:0:230", "char:230", "up:0"}),
		s_received);
}
