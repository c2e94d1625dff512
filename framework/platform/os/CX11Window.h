#pragma once

#include "platform/os/IWindow.h"
#include "platform/os/InputMethodWatch.h"

#include <X11/Xlib.h>

#include <chrono>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace fw
{
namespace os
{

// A top-level X window on a display connection of its own. The OpenGL driver draws into a child
// window (the surface) made for each driver with the visual the driver asks for, so that a new
// driver with other buffers never needs a new top-level window.
class CX11Window : public IWindow
{
public:
	// Null, after a log line, when there is no display or no window.
	static CX11Window* create(const SWindowDescription& description, WindowProcedure procedure);
	~CX11Window() override;

	WindowId getId() const override { return m_window; }
	bool isExternal() const override { return m_external; }

	bool peekMessage(SWindowMessage& message) override;
	bool waitMessage(SWindowMessage& message) override;
	void translateMessage(const SWindowMessage& message) override;
	LResult dispatchMessage(const SWindowMessage& message) override;
	void postQuitMessage(s32 exitCode) override;
	bool hasWaitingMessages() override;
	s32 getMessageDescriptor() override { return ConnectionNumber(m_display); }
	void removeQuitMessages() override;
	LResult defaultProcedure(u32 message, WParam wParam, LParam lParam) override;

	void setCapture() override;
	void releaseCapture() override;
	bool hasCapture() const override { return m_captured; }

	void readKeyboardState(u8 state[256]) override;
	u16 translateKey(u32 virtualKey, LParam lParam, const u8 state[256]) override;

	bool getClientOrigin(core::position2d<s32>& origin) override;
	bool getWindowRect(core::rect<s32>& rect) override;
	core::dimension2d<s32> getClientSize() override;
	core::dimension2d<s32> getScreenSize() override;
	s32 getScreenDepth() override;
	void place(const core::rect<s32>& client) override;

	void setFullScreen(bool fullScreen) override;
	void setResizable(bool resizable) override;
	void setCaption(const wchar_t* caption) override;
	bool isMinimized() override { return m_minimized; }
	void minimize() override;
	bool isFocused() override;
	void activate() override;
	void destroy() override;

	WindowId createSurface(const SSurfaceFormat& format) override;
	void destroySurface() override;
	bool setSwapInterval(s32 interval) override;

	// Those of the display the window is on.
	bool getDisplayModes(core::array<SDisplayMode>& modes, SDisplayMode& current) override
	{
		return os::getDisplayModes(DisplayString(m_display), modes, current);
	}
	bool switchDisplayMode(const core::dimension2d<s32>& size) override
	{
		return os::switchDisplayMode(DisplayString(m_display), size);
	}
	void restoreDisplayMode() override { os::restoreDisplayMode(DisplayString(m_display)); }
	void restoreGammaRamps() override { os::restoreGammaRamps(DisplayString(m_display)); }
	u32 getGammaRampSize() override { return os::getGammaRampSize(DisplayString(m_display)); }
	bool setGammaRamps(const u16* red, const u16* green, const u16* blue, u32 size) override
	{
		return os::setGammaRamps(DisplayString(m_display), red, green, blue, size);
	}
	bool getGammaRamps(u16* red, u16* green, u16* blue, u32 size) override
	{
		return os::getGammaRamps(DisplayString(m_display), red, green, blue, size);
	}
	void setIcon(const core::array<SIconImage>& images) override;

	bool getCursorPosition(core::position2d<s32>& client) override;
	bool getTrackedCursorPosition(core::position2d<s32>& client) override;
	void setCursorPosition(const core::position2d<s32>& position) override;
	void showCursor(bool show) override;
	bool setCursorImage(const u32* pixels, s32 width, s32 height, s32 hotSpotX, s32 hotSpotY) override;
	void setDefaultCursor() override;
	void endTextInput() override;
	void setTextInputSpot(const core::position2d<s32>& client) override;

	Display* getDisplay() const { return m_display; }

private:
	CX11Window(Display* display, WindowProcedure procedure);
	bool make(const SWindowDescription& description);
	bool attach(WindowId window);
	// The user's method where it opens (unless `userMethod` is false), else Xlib's own.
	void openInputMethod(bool userMethod = true);
	// With the selection of the method's server (None for Xlib's own), watched while it opens.
	bool openInputMethodWith(const char* modifiers, Atom server);
	// Held while the window calls into its method: a call to a server that ends, stops or never
	// answers meanwhile does not wait past the watch's bound.
	CInputMethodWatch::CCall callingMethod();
	// The call was woken without the server's answer: the window leaves the method.
	void noteUnanswered(const CInputMethodWatch::CCall& call);
	// At the text box's caret when the method takes the spot.
	XIC createInputContext();
	bool makeInputFontSet();
	void sendTextInputSpot();
	void closeInputMethod();
	void watchForInputMethod(bool watch);
	void followInputMethod();
	// The method's server ended, or does not answer: the window types through Xlib's own, the keys
	// the server had not answered among them, and waits for the server to answer again.
	void leaveInputMethod(const char* why);
	static void onInputMethodDestroyed(XIM method, XPointer window, XPointer);
	// The server XMODIFIERS names is listed among the root's method servers and holds its selection.
	bool inputMethodServerStands();
	// The user's method has a server, and it no longer stands.
	bool inputMethodServerGone();
	// Asks the method's server a question through the watch; its answer comes after everything the
	// server sent before it.
	// A question asked `rounds` times over, each once the last is answered; the first once `after` has
	// passed.
	void askInputMethod(int rounds = 1, std::chrono::milliseconds after = std::chrono::milliseconds(0));
	void takeInputMethodNews(const XClientMessageEvent& news);

	// The next event to handle, false when none has come (and `wait` is false). While a key the
	// method took is unanswered, the window's own events wait in turn: the method takes one key at a
	// time, and its answers to a key all come before anything it does with the next.
	bool takeEvent(XEvent& event, bool wait);
	bool hasEvent();
	bool waitsForMethod() const;
	// Lets the press that waited for the method's text go on once the text has come and nothing
	// that came with it is left to take; true when it went.
	bool releaseHeldAfterText();
	// Turns one X event into the messages it stands for, appended to the queue.
	void convertEvent(XEvent& event);
	// An event the method did not keep, in its turn: after every event held before it.
	void convertUnfiltered(XEvent& event, bool live);
	// A key press the method's server handed back comes before text the method may still owe for a
	// press sent to it before: the key waits for that text.
	// The key the method's server handed back is answered; true for a press, which waits for text
	// the server may send after it for the same key.
	bool waitsForMethodsText(const XKeyEvent& event);
	// What the method owes for a press it handed back, other than a modifier, while it keeps presses
	// of keys before it: text that comes after the press. Where one of them brought no text while it
	// was with the method, the method surely holds it; where each brought text, the method may hold
	// the last (a composing engine sends each letter as the next comes) or nothing (a dead key's
	// letter came whole).
	enum E_OWED
	{
		OWES_NOTHING,
		OWES_TEXT,
		OWES_HELD_TEXT,
	};
	E_OWED whatTheMethodOwes(XKeyEvent& event);
	// The method sent text: what it held is sent, but for a key it may hold still.
	void forgetKeysKeptForText();
	void releaseHeldEvents();
	// The held events up to the first press that may still be owed text for a key sent before it.
	void releaseHeldEventsOwedNothing();
	// The method's context is new: nothing sent to it is answered now, and the events held for its
	// answers go on.
	void forgetKeysWithMethod();
	// The keys sent up to the one numbered have been answered: a release the method kept ends its
	// key's press all the same.
	void forgetKeysWithMethodUpTo(unsigned long number);
	void convertKey(XKeyEvent& event, bool press);
	void convertText(XKeyEvent& event);
	void queueText(const std::u32string& text);
	std::u32string textOfPress(XKeyEvent& event);
	std::u32string textOfRelease(const XKeyEvent& event) const;
	std::u32string lookUpText(XKeyEvent& event, KeySym& keysym);
	void syncHeldKeys(const char keys[32]);
	void convertButton(XButtonEvent& event, bool press);
	void convertFocus(bool focused);
	void queue(u32 message, WParam wParam, LParam lParam);
	void trackPointer(s32 x, s32 y);
	bool takeQueued(SWindowMessage& message);
	LResult sendMessage(u32 message, WParam wParam, LParam lParam);

	std::u32string textOf(LParam lParam) const;
	// The key message's parameter with the text it types.
	LParam withText(LParam lParam, const std::u32string& text);
	void findModifierMasks();
	void updateSizeHints();
	void defineCursor();
	void requestFocus();

	Display* m_display;
	WindowProcedure m_procedure;
	Window m_window = 0;
	Window m_surface = 0;
	Colormap m_surfaceColormap = 0;
	bool m_external = false;
	bool m_destroyed = false;

	std::deque<SWindowMessage> m_queue;
	// The keys the window has seen go down, for the key messages' bookkeeping (repeats, Alt,
	// left and right); the characters never come from it.
	u8 m_keyState[256] = {};
	// By key code: the keys whose press reached the procedure and whose release has not.
	bool m_keyHeld[256] = {};
	// Whether the X server's last event for each key was its press.
	bool m_keyDownAsSent[256] = {};
	u32 m_numLockMask = 0;

	// The text of each key message, read from its X event when it came (an input method's text
	// given on its own, one character a message, with key code 0), kept for the latest messages:
	// more than the queue ever holds at once.
	static constexpr size_t KEY_TEXTS = 1024;
	static constexpr int KEY_TEXT_SHIFT = 32;
	static_assert(sizeof(LParam) * 8 > KEY_TEXT_SHIFT + 10, "a key message's parameter holds its text's place");
	std::vector<std::u32string> m_keyTexts = std::vector<std::u32string>(KEY_TEXTS);
	size_t m_nextKeyText = 0;
	// The modifiers and layout group of the latest key press: a key up types what its key types
	// with them, as a key up does on Windows.
	unsigned m_latestPressState = 0;

	// The user's input method (or Xlib's own, which composes dead keys and Compose sequences); none
	// when neither could be opened. While Xlib's own stands in for the user's, the window waits for
	// the user's server to come; the callbacks only note what happened.
	XIM m_inputMethod = nullptr;
	XIC m_inputContext = nullptr;
	XIMStyle m_inputStyle = 0;
	XFontSet m_inputFontSet = nullptr;
	// Where the text box's caret stands, for the method's own showing of what it composes; told the
	// method once nothing sent to it is unanswered.
	core::position2d<s32> m_textInputSpot;
	bool m_textInputSpotSent = true;
	bool m_userInputMethod = false;
	// The method has a server of its own, which answers keys after they went to it.
	bool m_inputMethodAnswersLater = false;
	bool m_watchingForInputMethod = false;
	bool m_inputMethodEnded = false;
	// The server has not answered within the watch's bound: the window leaves it.
	bool m_inputMethodUnanswered = false;
	bool m_inputMethodCame = false;
	// The user's method did not open though its server stands: it is asked again now and then.
	bool m_inputMethodRefused = false;
	Atom m_inputMethodServers = None;
	Atom m_inputMethodServer = None;
	Atom m_inputMethodNews = None;
	// The window through which the server owned its selection as the method opened.
	Window m_inputMethodServerOwner = None;
	std::unique_ptr<CInputMethodWatch> m_methodWatch;
	// The question the window waits on (0 for none), and the key events sent to the method before it.
	unsigned long m_methodQuestion = 0;
	unsigned long m_methodQuestionCovers = 0;
	int m_methodQuestionRounds = 0;
	// A key event sent to the method, or held for its text, numbered in the order the keys went.
	struct SMethodEvent
	{
		XEvent event;
		unsigned long number;
		// The method sent text while the key was with it.
		bool textCame = false;
	};
	// The key events the method's server took and has not answered yet (by handing them back, with
	// text, or by answering a question asked after them), oldest first; the events that wait for its
	// text, in the order they came, since the first held, each numbered after the keys sent before it.
	std::deque<SMethodEvent> m_keysWithMethod;
	std::deque<SMethodEvent> m_heldEvents;
	// The presses the method answered by keeping them, since it last sent text or handed a key back:
	// what it holds for the text box (a letter a composing engine may yet change), typed all the same
	// if the window leaves the method before the method sends it.
	std::deque<SMethodEvent> m_keysKeptByMethod;
	// The question in progress is the one a press the method handed back waits on: the method's text,
	// when it comes first, ends the wait.
	bool m_heldForText = false;
	// That text has come: the press goes on once the events that came with it are taken.
	bool m_textCameForHeld = false;
	unsigned long m_keysSent = 0;
	// The window's events that came while a key was with the method, in order, not yet filtered; and
	// whether Xlib may just have put back an answer of the method's at the head of its queue.
	std::deque<XEvent> m_incoming;
	bool m_afterMethodMessage = false;

	core::dimension2d<s32> m_clientSize;
	bool m_fullScreen = false;
	bool m_resizable = false;
	bool m_mapped = false;
	bool m_minimized = false;
	bool m_focused = false;
	bool m_focusWanted = false;
	bool m_captured = false;

	// The pointer in client pixels as the last pointer or crossing event gave it.
	core::position2d<s32> m_pointer;
	bool m_pointerKnown = false;

	Cursor m_blankCursor = 0;
	Cursor m_arrowCursor = 0;
	Cursor m_imageCursor = 0;
	bool m_cursorShown = true;

	Atom m_wmProtocols;
	Atom m_wmDeleteWindow;
	Atom m_netWmPing;
	Atom m_netWmState;
	Atom m_netWmStateFullScreen;
	Atom m_netActiveWindow;
	Atom m_netWmName;
	Atom m_netWmIcon;
	Atom m_utf8String;
};
} // namespace os
} // namespace fw
