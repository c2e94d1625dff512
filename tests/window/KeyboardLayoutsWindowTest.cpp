#include "OwnKeyboardSupport.h"

using namespace fw;
using namespace fw::os;
using namespace fw::keytest;

namespace
{
// Two layouts, US and Russian, switched by locking a group as a layout switch does: the keys type
// what the X server maps them to for the layout in use, as every X client reads them.
class KeyboardLayoutsTest : public OwnKeyboardTest
{
protected:
	std::vector<std::string> keyboard() const override { return {"-layout", "us,ru"}; }

	// Locks the layout of that index (0 US, 1 Russian) for the keys pressed after it.
	void lockLayout(unsigned group)
	{
		ASSERT_TRUE(XkbLockGroup(input, XkbUseCoreKbd, group));
		XSync(input, False);
	}

	void tap(KeySym keysym)
	{
		key(keysym, true);
		key(keysym, false);
	}
};
} // namespace

TEST_F(KeyboardLayoutsTest, AKeyTypesTheLetterOfTheLockedLayout)
{
	const struct
	{
		const char* name;
		unsigned group;
		bool shift;
		std::vector<std::string> received;
	} cases[] = {
		{"Russian", 1, false, {"down:65:1092", "char:1092", "up:65"}},
		{"Russian with Shift", 1, true, {"down:16:0", "down:65:1060", "char:1060", "up:65", "up:16"}},
		{"US", 0, false, {"down:65:97", "char:97", "up:65"}},
		{"US with Shift", 0, true, {"down:16:0", "down:65:65", "char:65", "up:65", "up:16"}},
		{"Russian again", 1, false, {"down:65:1092", "char:1092", "up:65"}},
	};
	for (const auto& typing : cases)
	{
		SCOPED_TRACE(typing.name);
		s_received.clear();
		ASSERT_NO_FATAL_FAILURE(lockLayout(typing.group));
		if (typing.shift)
			key(XK_Shift_L, true);
		tap(XK_a);
		if (typing.shift)
			key(XK_Shift_L, false);
		EXPECT_TRUE(pumpUntil([&] { return received(typing.received.back()); })) << testing::PrintToString(s_received);
		EXPECT_EQ(typing.received, s_received);
	}
}

// Shift pressed while another window has the keyboard, and still held when the keyboard comes back:
// the letter typed next is a capital, and the key down tells that Shift is held.
TEST_F(KeyboardLayoutsTest, ShiftHeldAcrossAFocusChangeTypesACapital)
{
	const Window other = XCreateSimpleWindow(input, DefaultRootWindow(input), 0, 0, 50, 50, 0, 0, 0);
	XMapRaised(input, other);
	XSync(input, False);
	XSetInputFocus(input, other, RevertToParent, CurrentTime);
	XSync(input, False);
	ASSERT_TRUE(pumpUntil([&] { return !window->isFocused(); })) << "the other window never got the keyboard";
	key(XK_Shift_L, true);
	XSync(input, False);
	s_received.clear();
	XSetInputFocus(input, static_cast<Window>(window->getId()), RevertToParent, CurrentTime);
	XSync(input, False);
	ASSERT_TRUE(pumpUntil([&] { return window->isFocused() && received("active"); })) << "the keyboard never came back";
	s_received.clear();
	s_shiftOnKeyDown.clear();
	tap(XK_a);
	key(XK_Shift_L, false);
	tap(XK_a);
	ASSERT_TRUE(pumpUntil([&] { return std::count(s_received.begin(), s_received.end(), "up:65") >= 2; }))
		<< testing::PrintToString(s_received);
	EXPECT_EQ((std::vector<std::string>{"down:65:65", "char:65", "up:65", "up:16", "down:65:97", "char:97", "up:65"}),
		s_received);
	EXPECT_EQ((std::vector<bool>{true, false}), s_shiftOnKeyDown);
	XDestroyWindow(input, other);
	XSync(input, False);
}
