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
	ASSERT_TRUE(pumpUntil([&] { return std::count(s_received.begin(), s_received.end(), "up:69") >= 2; }))
		<< testing::PrintToString(s_received);
	EXPECT_EQ((std::vector<std::string>{"down:" + DIAERESIS + ":0", "up:" + DIAERESIS, "down:69:235", "char:235",
				  "up:69", "down:" + COMPOSE + ":0", "up:" + COMPOSE, "down:65:0", "up:65", "down:69:230", "char:230",
				  "up:69"}),
		s_received);
}
