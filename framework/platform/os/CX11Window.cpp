#include "platform/os/CX11Window.h"

#include "core/CLogger.h"
#include "platform/os/VirtualKeys.h"

#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

namespace fw
{
namespace os
{
namespace
{
// The crossings place the pointer where it enters and leaves, so that it is followed without
// asking the server.
const long INPUT_EVENTS = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
	EnterWindowMask | LeaveWindowMask;
// The server tells which keys are held whenever the window gets the keyboard, so that a key held
// down while another window had it counts as held here too.
const long WINDOW_EVENTS = INPUT_EVENTS | FocusChangeMask | KeymapStateMask | StructureNotifyMask | ExposureMask;
const long NET_WM_STATE_REMOVE = 0;
const long NET_WM_STATE_ADD = 1;

int logDisplayError(Display* display, XErrorEvent* error)
{
	char text[128] = {};
	XGetErrorText(display, error->error_code, text, sizeof(text));
	logFormat(LOG_INFORMATION, "X error %d (%s) on request %d.%d", error->error_code, text, error->request_code,
		error->minor_code);
	return 0;
}

// UTF-16 units, one per wchar_t, to UTF-8; unpaired surrogates become U+FFFD.
std::string utf8Of(const wchar_t* text)
{
	std::string out;
	for (const wchar_t* p = text; p && *p; ++p)
	{
		u32 c = static_cast<u32>(*p) & 0xFFFF;
		if (c >= 0xD800 && c <= 0xDBFF && (static_cast<u32>(p[1]) & 0xFC00) == 0xDC00)
		{
			c = 0x10000 + ((c - 0xD800) << 10) + ((static_cast<u32>(p[1]) & 0xFFFF) - 0xDC00);
			++p;
		}
		else if (c >= 0xD800 && c <= 0xDFFF)
			c = 0xFFFD;
		if (c < 0x80)
			out += static_cast<char>(c);
		else if (c < 0x800)
		{
			out += static_cast<char>(0xC0 | (c >> 6));
			out += static_cast<char>(0x80 | (c & 0x3F));
		}
		else if (c < 0x10000)
		{
			out += static_cast<char>(0xE0 | (c >> 12));
			out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
			out += static_cast<char>(0x80 | (c & 0x3F));
		}
		else
		{
			out += static_cast<char>(0xF0 | (c >> 18));
			out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
			out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
			out += static_cast<char>(0x80 | (c & 0x3F));
		}
	}
	return out;
}

// UTF-8 to code points; a malformed sequence, an overlong form or a surrogate becomes U+FFFD.
std::u32string codePointsOf(const std::string& text)
{
	static const u32 SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
	std::u32string out;
	size_t i = 0;
	while (i < text.size())
	{
		const u32 lead = static_cast<u8>(text[i]);
		const size_t length = lead < 0x80 ? 1
			: (lead & 0xE0) == 0xC0       ? 2
			: (lead & 0xF0) == 0xE0       ? 3
			: (lead & 0xF8) == 0xF0       ? 4
										  : 0;
		u32 c = length == 1 ? lead : lead & (0xFF >> (length + 1));
		bool valid = length != 0 && i + length <= text.size();
		for (size_t k = 1; valid && k < length; ++k)
		{
			const u32 next = static_cast<u8>(text[i + k]);
			valid = (next & 0xC0) == 0x80;
			c = (c << 6) | (next & 0x3F);
		}
		if (!valid || c < SMALLEST[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
		{
			out += U'\uFFFD';
			++i;
			continue;
		}
		out += static_cast<char32_t>(c);
		i += length;
	}
	return out;
}

// The legacy window name holds Latin-1.
std::string latin1Of(const wchar_t* text)
{
	std::string out;
	for (const wchar_t* p = text; p && *p; ++p)
		out += static_cast<u32>(*p) <= 0xFF ? static_cast<char>(*p) : '?';
	return out;
}

bool isKeypad(KeySym keysym)
{
	return keysym >= XK_KP_Space && keysym <= XK_KP_Equal;
}

// The method with a server of its own that XMODIFIERS names; empty for Xlib's ("@im=none") or
// none named.
std::string methodServerNamed()
{
	const char* modifiers = std::getenv("XMODIFIERS");
	const char* im = modifiers ? std::strstr(modifiers, "@im=") : nullptr;
	if (!im)
		return std::string();
	const std::string name(im + 4, std::strcspn(im + 4, "@"));
	return name == "none" || name == "local" ? std::string() : name;
}

// Keys sent to a method whose server never answers them are forgotten past this many.
const size_t MAX_KEYS_WITH_METHOD = 256;
// How many times over the server answers a question asked once it handed a key back before the key
// goes on without text: when the key may end letters the method holds, and when it ends none.
const int OWED_TEXT_ROUNDS = 3;
const int HANDED_BACK_ROUNDS = 2;

// A method takes its character set and its table of sequences from the locale of LC_CTYPE when it
// opens, and gives UTF-8 whatever the locale later. The program keeps its own locale: the user's
// (a UTF-8 one, else C.UTF-8) holds only while this runs.
template <class Action>
void inMethodLocale(const Action& action)
{
	const char* current = setlocale(LC_CTYPE, nullptr);
	const std::string previous = current ? current : "C";
	if (!setlocale(LC_CTYPE, "") || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
		setlocale(LC_CTYPE, "C.UTF-8");
	action();
	setlocale(LC_CTYPE, previous.c_str());
}

// What a key event types by its own state (modifiers and layout group), as the key's symbol
// gives it: one character or none.
u32 characterOfEvent(const XKeyEvent& event)
{
	XKeyEvent copy = event;
	KeySym keysym = NoSymbol;
	char bytes[16];
	XLookupString(&copy, bytes, sizeof(bytes), &keysym, nullptr);
	return characterOfKeysym(static_cast<u32>(keysym), (event.state & ControlMask) != 0);
}

std::u32string textOfCharacter(u32 character)
{
	return character ? std::u32string(1, static_cast<char32_t>(character)) : std::u32string();
}

void setWindowActive(Display* display, Window window)
{
	const Window root = DefaultRootWindow(display);
	XEvent event = {};
	event.xclient.type = ClientMessage;
	event.xclient.window = window;
	event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
	event.xclient.format = 32;
	event.xclient.data.l[0] = 1; // from an application
	event.xclient.data.l[1] = CurrentTime;
	XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
	XRaiseWindow(display, window);
	// Without a window manager nobody acts on the request: the keyboard is given directly.
	XWindowAttributes attributes;
	if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
		XSetInputFocus(display, window, RevertToParent, CurrentTime);
}
} // namespace

Display* openDisplay(const char* name)
{
	// A busy X server now and then resets a new connection: a few more tries, briefly spaced.
	const int ATTEMPTS = 20;
	for (int attempt = 0; attempt < ATTEMPTS; ++attempt)
	{
		if (Display* display = XOpenDisplay(name))
			return display;
		if (!XDisplayName(name) || !*XDisplayName(name))
			break;
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
	return nullptr;
}

void installDisplayErrorHandler()
{
	XSetErrorHandler(&logDisplayError);
}

void closeDisplay(void* display)
{
	if (display)
		XCloseDisplay(static_cast<Display*>(display));
}

IWindow* createWindow(const SWindowDescription& description, WindowProcedure procedure)
{
	return CX11Window::create(description, procedure);
}

namespace
{
bool s_trappedError = false;
int trapError(Display*, XErrorEvent*)
{
	s_trappedError = true;
	return 0;
}
} // namespace

bool raiseWindow(WindowId window)
{
	Display* display = openDisplay();
	if (!display)
		return false;
	// The id comes from another process and may name a window that is gone.
	s_trappedError = false;
	XErrorHandler previous = XSetErrorHandler(&trapError);
	XWindowAttributes attributes;
	bool raised = XGetWindowAttributes(display, static_cast<Window>(window), &attributes) && !s_trappedError;
	if (raised)
	{
		XMapRaised(display, static_cast<Window>(window));
		XSync(display, False);
		setWindowActive(display, static_cast<Window>(window));
		XSync(display, False);
		raised = !s_trappedError;
	}
	XSetErrorHandler(previous);
	XCloseDisplay(display);
	return raised;
}

bool getDesktopMode(core::dimension2d<s32>& size, s32& depth)
{
	Display* display = openDisplay();
	if (!display)
		return false;
	const int screen = DefaultScreen(display);
	size = core::dimension2d<s32>(DisplayWidth(display, screen), DisplayHeight(display, screen));
	depth = DefaultDepth(display, screen);
	XCloseDisplay(display);
	return true;
}

CX11Window* CX11Window::create(const SWindowDescription& description, WindowProcedure procedure)
{
	Display* display = openDisplay();
	if (!display)
	{
		const char* name = XDisplayName(nullptr);
		if (name && *name)
			logFormat(LOG_ERROR, "Can't open the X display \"%s\": no window can be made.", name);
		else
			logError("Can't open the X display: DISPLAY is not set, so no window can be made.");
		return nullptr;
	}
	installDisplayErrorHandler();
	CX11Window* window = new CX11Window(display, procedure);
	const bool made =
		description.ExistingWindow ? window->attach(description.ExistingWindow) : window->make(description);
	if (!made)
	{
		window->drop();
		return nullptr;
	}
	window->openInputMethod();
	return window;
}

CX11Window::CX11Window(Display* display, WindowProcedure procedure) : m_display(display), m_procedure(procedure)
{
	// Held keys repeat as presses alone, as on Windows, not as release and press pairs.
	XkbSetDetectableAutoRepeat(m_display, True, nullptr);
	m_wmProtocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
	m_wmDeleteWindow = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
	m_netWmPing = XInternAtom(m_display, "_NET_WM_PING", False);
	m_netWmState = XInternAtom(m_display, "_NET_WM_STATE", False);
	m_netWmStateFullScreen = XInternAtom(m_display, "_NET_WM_STATE_FULLSCREEN", False);
	m_netActiveWindow = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
	m_netWmName = XInternAtom(m_display, "_NET_WM_NAME", False);
	m_netWmIcon = XInternAtom(m_display, "_NET_WM_ICON", False);
	m_utf8String = XInternAtom(m_display, "UTF8_STRING", False);
	findModifierMasks();
}

CX11Window::~CX11Window()
{
	closeInputMethod();
	if (m_inputFontSet)
		XFreeFontSet(m_display, m_inputFontSet);
	watchForInputMethod(false);
	releaseCapture();
	destroySurface();
	if (m_window && !m_external)
		XDestroyWindow(m_display, m_window);
	if (m_imageCursor)
		XFreeCursor(m_display, m_imageCursor);
	if (m_blankCursor)
		XFreeCursor(m_display, m_blankCursor);
	if (m_arrowCursor)
		XFreeCursor(m_display, m_arrowCursor);
	XCloseDisplay(m_display);
}

bool CX11Window::make(const SWindowDescription& description)
{
	const int screen = DefaultScreen(m_display);
	const s32 width = description.Size.Width > 0 ? description.Size.Width : 1;
	const s32 height = description.Size.Height > 0 ? description.Size.Height : 1;
	m_clientSize = core::dimension2d<s32>(width, height);
	m_fullScreen = description.FullScreen;
	s32 x = 0;
	s32 y = 0;
	if (!m_fullScreen)
	{
		x = (DisplayWidth(m_display, screen) - width) / 2;
		y = (DisplayHeight(m_display, screen) - height) / 2;
	}

	XSetWindowAttributes attributes = {};
	// No background: the driver paints every pixel, and the server must not clear them first.
	attributes.background_pixmap = None;
	attributes.border_pixel = 0;
	attributes.event_mask = WINDOW_EVENTS;
	m_window = XCreateWindow(m_display, RootWindow(m_display, screen), x, y, static_cast<unsigned>(width),
		static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
		CWBackPixmap | CWBorderPixel | CWEventMask, &attributes);
	if (!m_window)
	{
		logError("Can't create the window.");
		return false;
	}

	Atom protocols[] = {m_wmDeleteWindow, m_netWmPing};
	XSetWMProtocols(m_display, m_window, protocols, 2);
	std::string className = latin1Of(description.Caption.c_str());
	XClassHint classHint;
	classHint.res_name = &className[0];
	classHint.res_class = &className[0];
	XSetClassHint(m_display, m_window, &classHint);
	setCaption(description.Caption.c_str());
	updateSizeHints();
	if (m_fullScreen)
		XChangeProperty(m_display, m_window, m_netWmState, XA_ATOM, 32, PropModeReplace,
			reinterpret_cast<unsigned char*>(&m_netWmStateFullScreen), 1);

	// Shown at once; it takes the keyboard as soon as the server has mapped it.
	m_focusWanted = true;
	XMapRaised(m_display, m_window);
	XFlush(m_display);
	return true;
}

bool CX11Window::attach(WindowId window)
{
	XWindowAttributes attributes;
	s_trappedError = false;
	XErrorHandler previous = XSetErrorHandler(&trapError);
	const bool exists = XGetWindowAttributes(m_display, static_cast<Window>(window), &attributes) && !s_trappedError;
	XSetErrorHandler(previous);
	if (!exists)
	{
		logError("Can't draw into the given window: it does not exist.");
		return false;
	}
	m_window = static_cast<Window>(window);
	m_external = true;
	m_clientSize = core::dimension2d<s32>(attributes.width, attributes.height);
	m_mapped = attributes.map_state == IsViewable;
	// The events another client selects exclusively (button presses) stay with it.
	XSelectInput(m_display, m_window, WINDOW_EVENTS);
	XFlush(m_display);
	return true;
}

void CX11Window::openInputMethod(bool userMethod)
{
	closeInputMethod();
	if (!m_window || m_destroyed)
		return;
	if (!m_methodWatch)
	{
		// The public face of the display hides where the connection's resource ids lie (the third and
		// fourth of its ids): the watch wakes Xlib's waits on windows from there.
		const _XPrivDisplay display = reinterpret_cast<_XPrivDisplay>(m_display);
		m_methodWatch = std::make_unique<CInputMethodWatch>(DisplayString(m_display), m_window, !m_external,
			display->private3, display->private4);
	}
	bool opened = false;
	inMethodLocale(
		[this, &opened, userMethod]
		{
			if (!XSupportsLocale())
				return;
			// The user's method, the one XMODIFIERS names (with none named, the locale's own
			// sequences); Xlib's own when the user's cannot be opened, as when its server is not
			// running, until that server comes and answers.
			const std::string server = methodServerNamed();
			Atom selection = None;
			if (!server.empty())
			{
				m_inputMethodServers = XInternAtom(m_display, "XIM_SERVERS", False);
				m_inputMethodServer = XInternAtom(m_display, ("@server=" + server).c_str(), False);
				m_inputMethodNews = XInternAtom(m_display, CInputMethodWatch::NEWS, False);
				// The list of servers is watched from before the open: a server that lists itself
				// while the open fails, or while Xlib's own opens, is seen to come.
				watchForInputMethod(true);
				m_inputMethodServerOwner = XGetSelectionOwner(m_display, m_inputMethodServer);
				selection = m_inputMethodServer;
			}
			// With no owner of its selection there is no server to open; one that takes it later lists
			// itself and is asked then.
			if (userMethod && (server.empty() || m_inputMethodServerOwner != None))
				m_userInputMethod = openInputMethodWith("", selection);
			// A server that took its selection anew while the method opened is not the one read: its
			// calls would be woken as if it had gone.
			m_inputMethodAnswersLater = m_userInputMethod && selection != None;
			if (m_inputMethodAnswersLater &&
				XGetSelectionOwner(m_display, m_inputMethodServer) != m_inputMethodServerOwner)
			{
				closeInputMethod();
				m_inputMethodCame = true;
			}
			opened = m_userInputMethod || openInputMethodWith("@im=none", None);
			if (!opened || m_userInputMethod)
				watchForInputMethod(false);
		});
	// A server that stands and still did not open (on a busy machine Xlib may give up on a server that
	// answers late) is tried again a moment later, as one that stopped answering is: the window does not
	// type through Xlib's own for good. Never at once: a server that refuses every open is not asked in
	// a loop.
	if (userMethod && !m_userInputMethod && !m_inputMethodCame && m_inputMethodServer != None &&
		m_inputMethodServerOwner != None)
	{
		if (!m_inputMethodRefused)
			logInfo("The input method did not open: keys go through Xlib's own until it opens.");
		m_inputMethodRefused = true;
		askInputMethod(1, CInputMethodWatch::BOUND);
	}
	else if (m_userInputMethod)
		m_inputMethodRefused = false;
	if (!opened)
	{
		logInfo("No input method: keys type what their symbols give, without dead keys or Compose.");
		return;
	}
	const auto call = callingMethod();
	// The method may need events of its own from the window.
	unsigned long filterEvents = 0;
	if (XGetICValues(m_inputContext, XNFilterEvents, &filterEvents, nullptr) == nullptr)
		XSelectInput(m_display, m_window, WINDOW_EVENTS | static_cast<long>(filterEvents));
	// The method filters keys only while its context has the focus, which follows the window's.
	if (m_focused || !m_mapped)
		XSetICFocus(m_inputContext);
	noteUnanswered(call);
}

bool CX11Window::openInputMethodWith(const char* modifiers, Atom server)
{
	if (!XSetLocaleModifiers(modifiers))
		return false;
	bool answered = true;
	{
		const CInputMethodWatch::CCall call(m_methodWatch.get(), server, m_inputMethodServerOwner,
			CInputMethodWatch::CALL_OPENING);
		m_inputMethod = XOpenIM(m_display, nullptr, nullptr, nullptr);
		// Opened on an answer the watch made up, the method is not the server's.
		answered = !call.woken();
	}
	if (m_inputMethod && answered)
	{
		const CInputMethodWatch::CCall call(m_methodWatch.get(), server, m_inputMethodServerOwner);
		// The window draws no text of the method's own: the method shows what it composes itself, at
		// the text box's caret where it takes the spot (with a font set, which Xlib asks for though
		// the method draws with its own), else in a place of its own.
		XIMStyles* styles = nullptr;
		m_inputStyle = 0;
		if (XGetIMValues(m_inputMethod, XNQueryInputStyle, &styles, nullptr) == nullptr && styles)
		{
			for (unsigned short i = 0; i < styles->count_styles; ++i)
			{
				const XIMStyle style = styles->supported_styles[i];
				if (style == (XIMPreeditPosition | XIMStatusNothing) && makeInputFontSet())
					m_inputStyle = style;
				else if (style == (XIMPreeditNothing | XIMStatusNothing) && !(m_inputStyle & XIMPreeditPosition))
					m_inputStyle = style;
			}
			XFree(styles);
		}
		if (m_inputStyle)
			m_inputContext = createInputContext();
		answered = !call.woken();
	}
	if (!m_inputMethod)
		return false;
	if (!m_inputContext || !answered)
	{
		// A server that did not answer is not waited on as the method closes.
		const CInputMethodWatch::CCall call(m_methodWatch.get(), server, m_inputMethodServerOwner,
			answered ? CInputMethodWatch::CALL_ANSWERED : CInputMethodWatch::CALL_LEAVING);
		if (m_inputContext)
			XDestroyIC(m_inputContext);
		m_inputContext = nullptr;
		XCloseIM(m_inputMethod);
		m_inputMethod = nullptr;
		return false;
	}
	// A method whose server ends takes its context with it.
	XIMCallback destroyed;
	destroyed.client_data = reinterpret_cast<XPointer>(this);
	destroyed.callback = reinterpret_cast<XIMProc>(&CX11Window::onInputMethodDestroyed);
	XSetIMValues(m_inputMethod, XNDestroyCallback, &destroyed, nullptr);
	return true;
}

bool CX11Window::makeInputFontSet()
{
	if (!m_inputFontSet)
	{
		char** missing = nullptr;
		int missingCount = 0;
		char* fallback = nullptr;
		m_inputFontSet =
			XCreateFontSet(m_display, "-*-*-medium-r-normal--*-*-*-*-*-*-*-*,*", &missing, &missingCount, &fallback);
		if (missing)
			XFreeStringList(missing);
	}
	return m_inputFontSet != nullptr;
}

XIC CX11Window::createInputContext()
{
	if (m_inputStyle & XIMPreeditPosition)
	{
		XPoint spot = {static_cast<short>(m_textInputSpot.X), static_cast<short>(m_textInputSpot.Y)};
		XVaNestedList preedit = XVaCreateNestedList(0, XNSpotLocation, &spot, XNFontSet, m_inputFontSet, nullptr);
		XIC context = XCreateIC(m_inputMethod, XNInputStyle, m_inputStyle, XNClientWindow, m_window, XNFocusWindow,
			m_window, XNPreeditAttributes, preedit, nullptr);
		XFree(preedit);
		if (context)
		{
			m_textInputSpotSent = true;
			return context;
		}
		// Every method takes the style that shows its text in its own place.
		m_inputStyle = XIMPreeditNothing | XIMStatusNothing;
	}
	return XCreateIC(m_inputMethod, XNInputStyle, m_inputStyle, XNClientWindow, m_window, XNFocusWindow, m_window,
		nullptr);
}

void CX11Window::setTextInputSpot(const core::position2d<s32>& client)
{
	// The method shows what it composes at the caret.
	if (client == m_textInputSpot && m_textInputSpotSent)
		return;
	m_textInputSpot = client;
	m_textInputSpotSent = false;
	sendTextInputSpot();
}

void CX11Window::sendTextInputSpot()
{
	if (m_textInputSpotSent)
		return;
	if (m_inputContext && (m_inputStyle & XIMPreeditPosition))
	{
		// Xlib waits for the server to take the spot, and answers to keys that come meanwhile are
		// put back ahead of the events before them, or go to the method a second time: the spot
		// goes once the server has answered every key sent to it, by handing it back, with text, or
		// by answering a question asked after it (a method that keeps a key says nothing of it).
		// Nor to a server that has gone: the window hears of its end as it handles its events, and
		// the next method takes the spot as it opens.
		if (m_inputMethodAnswersLater)
		{
			if (!m_keysWithMethod.empty() && !m_methodQuestion)
				askInputMethod();
			if (!m_keysWithMethod.empty() || !m_heldEvents.empty() || m_methodQuestion || XPending(m_display) ||
				inputMethodServerGone())
				return;
		}
		XPoint spot = {static_cast<short>(m_textInputSpot.X), static_cast<short>(m_textInputSpot.Y)};
		XVaNestedList preedit = XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
		const auto call = callingMethod();
		XSetICValues(m_inputContext, XNPreeditAttributes, preedit, nullptr);
		XFree(preedit);
		noteUnanswered(call);
	}
	m_textInputSpotSent = true;
}

CInputMethodWatch::CCall CX11Window::callingMethod()
{
	return CInputMethodWatch::CCall(m_methodWatch.get(), m_inputMethodAnswersLater ? m_inputMethodServer : None,
		m_inputMethodServerOwner,
		m_inputMethodUnanswered ? CInputMethodWatch::CALL_LEAVING : CInputMethodWatch::CALL_ANSWERED);
}

void CX11Window::noteUnanswered(const CInputMethodWatch::CCall& call)
{
	// The window leaves the method once it has done with the call (followInputMethod).
	if (call.woken() && m_inputMethodAnswersLater)
		m_inputMethodUnanswered = true;
}

void CX11Window::askInputMethod(int rounds, std::chrono::milliseconds after)
{
	if (!m_methodWatch || m_inputMethodServer == None)
		return;
	m_methodQuestion = m_methodWatch->ask(m_inputMethodServer, after);
	m_heldForText = false;
	m_methodQuestionCovers = m_keysSent;
	m_methodQuestionRounds = rounds;
}

void CX11Window::takeInputMethodNews(const XClientMessageEvent& news)
{
	if (news.format != 32 || static_cast<unsigned long>(news.data.l[1]) != m_methodQuestion || !m_methodQuestion)
		return;
	if (news.data.l[0] == CInputMethodWatch::NEWS_SILENT)
	{
		// The watch goes on asking: the answer, when it comes, brings the server back.
		if (m_inputMethodAnswersLater)
			m_inputMethodUnanswered = true;
		return;
	}
	m_methodQuestion = 0;
	m_heldForText = false;
	m_textCameForHeld = false;
	if (m_inputMethodAnswersLater && --m_methodQuestionRounds > 0)
	{
		const unsigned long covers = m_methodQuestionCovers;
		askInputMethod(m_methodQuestionRounds);
		m_methodQuestionCovers = covers;
		return;
	}
	if (!m_inputMethodAnswersLater)
	{
		// The server answers again, or one has come: the window takes it.
		if (!m_userInputMethod && inputMethodServerStands())
		{
			forgetKeysWithMethod();
			openInputMethod();
			if (m_userInputMethod)
				logInfo("The input method answers: keys go through it.");
		}
		return;
	}
	// Whatever the server sent for the keys before the question came before its answer.
	forgetKeysWithMethodUpTo(m_methodQuestionCovers);
	releaseHeldEventsOwedNothing();
}

void CX11Window::closeInputMethod()
{
	const auto call = callingMethod();
	if (m_inputContext)
		XDestroyIC(m_inputContext);
	m_inputContext = nullptr;
	if (m_inputMethod)
	{
		XIMCallback none = {nullptr, nullptr};
		XSetIMValues(m_inputMethod, XNDestroyCallback, &none, nullptr);
		XCloseIM(m_inputMethod);
	}
	m_inputMethod = nullptr;
	m_userInputMethod = false;
	m_inputMethodAnswersLater = false;
	m_inputMethodUnanswered = false;
}

void CX11Window::watchForInputMethod(bool watch)
{
	// The root's list of method servers, watched here rather than through Xlib's instantiate
	// callback: Xlib opens a server the moment the list changes, inside XFilterEvent, and waits for
	// good when that server is one that is ending.
	if (watch == m_watchingForInputMethod)
		return;
	m_watchingForInputMethod = watch;
	m_inputMethodCame = false;
	const Window root = DefaultRootWindow(m_display);
	XWindowAttributes attributes;
	if (!XGetWindowAttributes(m_display, root, &attributes))
		return;
	XSelectInput(m_display, root,
		watch ? attributes.your_event_mask | PropertyChangeMask : attributes.your_event_mask & ~PropertyChangeMask);
}

bool CX11Window::inputMethodServerStands()
{
	Atom type = None;
	int format = 0;
	unsigned long count = 0;
	unsigned long after = 0;
	unsigned char* data = nullptr;
	bool listed = false;
	if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), m_inputMethodServers, 0, 1024, False, XA_ATOM,
			&type, &format, &count, &after, &data) == Success &&
		data)
	{
		const Atom* servers = reinterpret_cast<const Atom*>(data);
		for (unsigned long i = 0; i < count && format == 32; ++i)
			listed = listed || servers[i] == m_inputMethodServer;
		XFree(data);
	}
	return listed && XGetSelectionOwner(m_display, m_inputMethodServer) != None;
}

bool CX11Window::inputMethodServerGone()
{
	// Xlib would wait for good for an answer from a server that has gone.
	return m_inputMethodAnswersLater && !inputMethodServerStands();
}

void CX11Window::onInputMethodDestroyed(XIM, XPointer window, XPointer)
{
	// Xlib has destroyed the method and its context: neither may be used, nor closed, again.
	CX11Window* self = reinterpret_cast<CX11Window*>(window);
	self->m_inputMethod = nullptr;
	self->m_inputContext = nullptr;
	self->m_userInputMethod = false;
	self->m_inputMethodAnswersLater = false;
	self->m_inputMethodEnded = true;
}

void CX11Window::followInputMethod()
{
	// Methods are opened and closed here, outside Xlib's filtering, which called the callbacks.
	if (m_inputMethodEnded)
	{
		m_inputMethodEnded = false;
		leaveInputMethod("The input method has ended: keys go through Xlib's own until it comes back.");
	}
	if (m_inputMethodUnanswered)
		leaveInputMethod("The input method does not answer: keys go through Xlib's own until it answers again.");
	if (m_inputMethodCame)
	{
		// A server that has come is taken once it answers: one that is ending answers nothing.
		m_inputMethodCame = false;
		if (!m_userInputMethod && inputMethodServerStands())
			askInputMethod();
	}
}

void CX11Window::leaveInputMethod(const char* why)
{
	logInfo(why);
	// The keys the server had not answered, and the events held for its text, go through Xlib's own
	// in the order they came.
	std::deque<SMethodEvent> keys;
	std::deque<SMethodEvent> held;
	keys.swap(m_keysWithMethod);
	held.swap(m_heldEvents);
	// What the method held for the text box came before them: it never sends it now.
	keys.insert(keys.begin(), m_keysKeptByMethod.begin(), m_keysKeptByMethod.end());
	m_keysKeptByMethod.clear();
	openInputMethod(false);
	askInputMethod();
	std::vector<XEvent> replayed;
	while (!keys.empty() || !held.empty())
	{
		const bool key = !keys.empty() && (held.empty() || keys.front().number <= held.front().number);
		XEvent event = key ? keys.front().event : held.front().event;
		(key ? keys : held).pop_front();
		if (key && m_inputContext && XFilterEvent(&event, None))
			continue;
		convertUnfiltered(event, false);
		replayed.push_back(event);
	}
	// A key whose release the server handed back before it answered its press was released then: the
	// X server sent its release last.
	for (const XEvent& event : replayed)
	{
		const unsigned keycode = event.xkey.keycode & 0xFF;
		if (event.type == KeyPress && m_keyHeld[keycode] && !m_keyDownAsSent[keycode])
		{
			XEvent release = event;
			release.type = KeyRelease;
			convertUnfiltered(release, false);
		}
	}
}

void CX11Window::endTextInput()
{
	if (!m_inputContext)
		return;
	// A server that has gone takes its context with it; the window hears of it as it handles its
	// events.
	if (inputMethodServerGone())
		return;
	const auto call = callingMethod();
	// What the method holds for the text box goes with the box. The next box gets a context of
	// its own, so that nothing the method sends later for this one can reach it.
	if (char* pending = Xutf8ResetIC(m_inputContext))
		XFree(pending);
	XDestroyIC(m_inputContext);
	// Keys that waited for the box's text wait no more: none comes now. The next context takes the
	// caret's spot as it is made.
	forgetKeysWithMethod();
	m_textInputSpotSent = true;
	m_inputContext = createInputContext();
	if (m_inputContext && m_focused)
		XSetICFocus(m_inputContext);
	noteUnanswered(call);
}

void CX11Window::findModifierMasks()
{
	m_numLockMask = XkbKeysymToModifiers(m_display, XK_Num_Lock);
}

bool CX11Window::takeQueued(SWindowMessage& message)
{
	if (m_queue.empty())
		return false;
	message = m_queue.front();
	m_queue.pop_front();
	return true;
}

bool CX11Window::releaseHeldAfterText()
{
	if (!m_textCameForHeld || hasEvent())
		return false;
	m_textCameForHeld = false;
	if (m_inputMethodAnswersLater)
		releaseHeldEventsOwedNothing();
	return true;
}

bool CX11Window::peekMessage(SWindowMessage& message)
{
	followInputMethod();
	while (!takeQueued(message))
	{
		if (releaseHeldAfterText())
			continue;
		if (!hasEvent())
			sendTextInputSpot();
		XEvent event;
		if (!takeEvent(event, false))
			return false;
		convertEvent(event);
	}
	return true;
}

bool CX11Window::waitMessage(SWindowMessage& message)
{
	while (!takeQueued(message))
	{
		// Events that wait for the method, and the caret's spot, wait for what the server or the
		// watch sends: both come as events.
		if (releaseHeldAfterText())
			continue;
		if (!hasEvent())
			sendTextInputSpot();
		XEvent event;
		takeEvent(event, true);
		convertEvent(event);
	}
	return message.message != WM_QUIT;
}

bool CX11Window::hasWaitingMessages()
{
	XFlush(m_display);
	return !m_queue.empty() || XEventsQueued(m_display, QueuedAlready) > 0 ||
		(!waitsForMethod() && !m_incoming.empty()) || m_textCameForHeld;
}

bool CX11Window::waitsForMethod() const
{
	return m_inputMethodAnswersLater && (!m_heldEvents.empty() || !m_keysWithMethod.empty());
}

bool CX11Window::hasEvent()
{
	return (!waitsForMethod() && !m_incoming.empty()) || XPending(m_display);
}

bool CX11Window::takeEvent(XEvent& event, bool wait)
{
	for (;;)
	{
		// An answer Xlib put back as it took the method's message comes next (a key that came
		// from the X server meanwhile may stand there instead: it goes to the method in its turn).
		if (m_afterMethodMessage)
		{
			m_afterMethodMessage = false;
			if (XEventsQueued(m_display, QueuedAlready) > 0)
			{
				XPeekEvent(m_display, &event);
				if ((event.type == KeyPress || event.type == KeyRelease) && event.xany.window == m_window)
				{
					XNextEvent(m_display, &event);
					return true;
				}
			}
		}
		if (!waitsForMethod() && !m_incoming.empty())
		{
			event = m_incoming.front();
			m_incoming.pop_front();
			return true;
		}
		if (!wait && !XPending(m_display))
			return false;
		XNextEvent(m_display, &event);
		// The window's own events, and those that belong with them (the keys held as the keyboard
		// came, a new key map), wait behind a key the method has not answered. The method's messages
		// and the watch's news never wait.
		const bool windows = (event.xany.window == m_window &&
								 !(event.type == ClientMessage && event.xclient.message_type == m_inputMethodNews &&
									 m_inputMethodNews != None)) ||
			event.type == KeymapNotify || event.type == MappingNotify;
		if (windows && (waitsForMethod() || !m_incoming.empty()))
		{
			m_incoming.push_back(event);
			continue;
		}
		return true;
	}
}

void CX11Window::trackPointer(s32 x, s32 y)
{
	m_pointer = core::position2d<s32>(x, y);
	m_pointerKnown = true;
}

void CX11Window::queue(u32 message, WParam wParam, LParam lParam)
{
	SWindowMessage entry;
	entry.message = message;
	entry.wParam = wParam;
	entry.lParam = lParam;
	m_queue.push_back(entry);
}

void CX11Window::postQuitMessage(s32 exitCode)
{
	queue(WM_QUIT, static_cast<WParam>(exitCode), 0);
}

void CX11Window::removeQuitMessages()
{
	for (auto it = m_queue.begin(); it != m_queue.end();)
		it = it->message == WM_QUIT ? m_queue.erase(it) : it + 1;
}

void CX11Window::translateMessage(const SWindowMessage& message)
{
	if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
		return;
	const std::u32string text = textOf(message.lParam);
	SWindowMessage entry;
	entry.message = message.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
	entry.lParam = message.lParam;
	std::vector<SWindowMessage> characters;
	for (const char32_t character : text)
	{
		if (character >= 0x10000)
		{
			const u32 offset = static_cast<u32>(character) - 0x10000;
			entry.wParam = 0xD800 + (offset >> 10);
			characters.push_back(entry);
			entry.wParam = 0xDC00 + (offset & 0x3FF);
		}
		else
			entry.wParam = character;
		characters.push_back(entry);
	}
	// The characters come next, before anything already waiting, as the key's own messages.
	m_queue.insert(m_queue.begin(), characters.begin(), characters.end());
}

LResult CX11Window::dispatchMessage(const SWindowMessage& message)
{
	if (message.message == WM_QUIT)
		return 0;
	return sendMessage(message.message, message.wParam, message.lParam);
}

LResult CX11Window::sendMessage(u32 message, WParam wParam, LParam lParam)
{
	if (m_procedure)
		return m_procedure(this, message, wParam, lParam);
	return defaultProcedure(message, wParam, lParam);
}

LResult CX11Window::defaultProcedure(u32 message, WParam wParam, LParam lParam)
{
	switch (message)
	{
	case WM_SYSCOMMAND:
		switch (wParam & 0xFFF0)
		{
		case SC_CLOSE:
			return sendMessage(WM_CLOSE, 0, 0);
		case SC_MINIMIZE:
			minimize();
			return 0;
		default:
			return 0;
		}
	case WM_CLOSE:
		destroy();
		return 0;
	case WM_SYSKEYDOWN:
		if (wParam == VK_F4 && (lParam & KEY_ALT_HELD))
			return sendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
		return 0;
	case WM_NCHITTEST:
		return HTCLIENT;
	default:
		return 0;
	}
}

void CX11Window::convertEvent(XEvent& event)
{
	// Every event goes to the input method first, as Xlib asks of every client: the method's
	// server talks through events of its own, takes key presses and releases (and may hand them
	// back later, unfiltered), and gives its text as presses of key code 0. What it keeps never
	// reaches the procedure. Xlib also watches the method's server (its end, its start) here.
	const bool key = (event.type == KeyPress || event.type == KeyRelease) && event.xany.window == m_window;
	bool filtered = false;
	{
		const bool answersLater = m_inputMethodAnswersLater;
		const auto call = callingMethod();
		filtered = XFilterEvent(&event, None);
		noteUnanswered(call);
		// Where each key stands as the X server last sent it: every key event a server's method takes is
		// the server's own, as is every one with Xlib's own; one a server's method lets through is a key
		// it hands back, sent again.
		if (key && event.xkey.keycode != 0 && (filtered || !answersLater))
			m_keyDownAsSent[event.xkey.keycode & 0xFF] = event.type == KeyPress;
		// The method's messages come to a window of Xlib's own, which puts back what they bring.
		m_afterMethodMessage = filtered && event.xany.window != m_window;
		// A server's method answers a key it takes later: hands it back, or gives text for a press,
		// or keeps it. A question asked after a key is answered once the server has done with it:
		// ibus may answer the first in the same turn as it takes the key, and what it sends for the
		// key comes at the end of that turn, before it answers the second. (It takes no key while
		// one it handed back is not taken: the window sends one key at a time.) A key it never
		// answers goes through the method the window turns to next.
		if (filtered && key && answersLater && event.xkey.keycode != 0)
		{
			m_keysWithMethod.push_back(SMethodEvent{event, ++m_keysSent});
			if (m_keysWithMethod.size() > MAX_KEYS_WITH_METHOD)
				m_keysWithMethod.pop_front();
			askInputMethod(2);
		}
	}
	if (event.type == PropertyNotify && event.xproperty.window == DefaultRootWindow(m_display))
	{
		// The list of method servers changed: a server may have come.
		if (m_watchingForInputMethod && event.xproperty.atom == m_inputMethodServers)
			m_inputMethodCame = true;
		followInputMethod();
		return;
	}
	if (event.type == ClientMessage && event.xclient.message_type == m_inputMethodNews && m_inputMethodNews != None)
	{
		// What the server sent before it answered the watch has been taken.
		takeInputMethodNews(event.xclient);
		followInputMethod();
		return;
	}
	followInputMethod();
	if (filtered)
		return;
	if (key && event.type == KeyPress && event.xkey.keycode == 0)
	{
		// The method's text, for the keys it took up to now: before the key it handed back last.
		forgetKeysKeptForText();
		if (!m_destroyed)
			convertText(event.xkey);
		// The key that waited for it goes on once the window has taken every event that came with the
		// text: a method sends the text of several keys one piece after the other.
		if (m_inputMethodAnswersLater && m_heldForText && !m_heldEvents.empty())
		{
			m_heldForText = false;
			m_methodQuestion = 0;
			m_methodWatch->stopAsking();
			m_textCameForHeld = true;
		}
		return;
	}
	const bool owed = key && m_inputMethodAnswersLater && waitsForMethodsText(event.xkey);
	if (!m_heldEvents.empty() || owed)
	{
		// ibus hands back the key that ends a composing engine's sequence before it sends the text the
		// sequence made: it sends the text in a turn of its loop after the one that handed the key back,
		// once nothing more waits for it on the X connection, so that questions put to it meanwhile
		// are answered first. A key that ends letters the method took without sending text while they
		// were with it waits for the text: the server is asked only once the bound has passed, which
		// leaves its loop free to send the text however slowly it runs, goes on after an engine that
		// let the letters go, and leaves a server that stopped answering. Any other key handed back
		// waits for a question asked now that the key is back (one asked before may reach the server
		// ahead of the key), answered twice or three times over, each round asked once the last was
		// answered, or for the text if it comes first.
		if (owed)
		{
			const E_OWED owes = whatTheMethodOwes(event.xkey);
			if (owes == OWES_HELD_TEXT)
				askInputMethod(1, CInputMethodWatch::BOUND);
			else
				askInputMethod(owes == OWES_TEXT ? OWED_TEXT_ROUNDS : HANDED_BACK_ROUNDS);
			m_heldForText = m_methodQuestion != 0;
		}
		m_heldEvents.push_back(SMethodEvent{event, m_keysSent});
		return;
	}
	convertUnfiltered(event, true);
}

void CX11Window::forgetKeysKeptForText()
{
	const auto press = [](const SMethodEvent& sent) { return sent.event.type == KeyPress; };
	// Text that comes while a press is with the method, or while one it handed back waits, ends what
	// the method held: a composing engine sends the letters it held as the next key comes. Text that
	// comes once every key has been answered was sent late for the keys before the last the method
	// kept, which it may still hold: were the method left, that key is typed.
	const bool endsAll = m_heldForText || std::any_of(m_keysWithMethod.begin(), m_keysWithMethod.end(), press) ||
		std::any_of(m_heldEvents.begin(), m_heldEvents.end(), press);
	if (endsAll || m_keysKeptByMethod.empty())
		m_keysKeptByMethod.clear();
	else
	{
		m_keysKeptByMethod.erase(m_keysKeptByMethod.begin(), std::prev(m_keysKeptByMethod.end()));
		m_keysKeptByMethod.back().textCame = true;
	}
	for (SMethodEvent& sent : m_keysWithMethod)
		sent.textCame = true;
}

CX11Window::E_OWED CX11Window::whatTheMethodOwes(XKeyEvent& event)
{
	// A modifier ends no sequence: the method holds its letters through Shift.
	if (m_keysKeptByMethod.empty() || IsModifierKey(XLookupKeysym(&event, 0)))
		return OWES_NOTHING;
	const bool held = std::any_of(m_keysKeptByMethod.begin(), m_keysKeptByMethod.end(),
		[](const SMethodEvent& kept) { return !kept.textCame; });
	return held ? OWES_HELD_TEXT : OWES_TEXT;
}

bool CX11Window::waitsForMethodsText(const XKeyEvent& event)
{
	// A press the window gave up on may still come back later: it waits all the same.
	const bool press = event.type == KeyPress;
	const auto same = [&](const SMethodEvent& sent)
	{ return sent.event.type == event.type && sent.event.xkey.keycode == event.keycode; };
	const auto own = std::find_if(m_keysWithMethod.begin(), m_keysWithMethod.end(), same);
	if (own != m_keysWithMethod.end())
		m_keysWithMethod.erase(own);
	else
	{
		// A press taken for kept, the server having answered the question after it first, is not
		// what the method holds: were the method left, the key would be typed twice.
		const auto kept = std::find_if(m_keysKeptByMethod.rbegin(), m_keysKeptByMethod.rend(), same);
		if (kept != m_keysKeptByMethod.rend())
			m_keysKeptByMethod.erase(std::next(kept).base());
	}
	// A key handed back ends what the method held before it, which it sends as text: the text comes after
	// the key, and what it held stays owed until then (a server that stops in between never sends it).
	return press;
}

void CX11Window::forgetKeysWithMethod()
{
	releaseHeldEvents();
	m_keysWithMethod.clear();
	m_keysKeptByMethod.clear();
}

void CX11Window::forgetKeysWithMethodUpTo(unsigned long number)
{
	while (!m_keysWithMethod.empty() && m_keysWithMethod.front().number <= number)
	{
		// A release the method kept still ends its key's press.
		const SMethodEvent kept = m_keysWithMethod.front();
		XEvent event = kept.event;
		m_keysWithMethod.pop_front();
		if (event.type == KeyPress)
		{
			// What the method holds, as a composing method holds it: the keys that type (letters, signs,
			// dead keys); a Backspace it kept took back the last of them, an Escape all of them, and
			// any other key it kept (a Return it swallowed) holds nothing.
			const KeySym keysym = XLookupKeysym(&event.xkey, 0);
			const bool types = keysym != NoSymbol && (keysym < 0xFF00 || (keysym & 0xFF000000) == 0x01000000);
			if (keysym == XK_BackSpace)
			{
				if (!m_keysKeptByMethod.empty())
					m_keysKeptByMethod.pop_back();
			}
			else if (keysym == XK_Escape)
				m_keysKeptByMethod.clear();
			else if (types)
			{
				m_keysKeptByMethod.push_back(kept);
				if (m_keysKeptByMethod.size() > MAX_KEYS_WITH_METHOD)
					m_keysKeptByMethod.pop_front();
			}
		}
		if (event.type == KeyRelease && m_keyHeld[event.xkey.keycode & 0xFF])
			convertUnfiltered(event, false);
	}
}

void CX11Window::releaseHeldEventsOwedNothing()
{
	while (!m_heldEvents.empty())
	{
		const SMethodEvent& next = m_heldEvents.front();
		const bool owed = next.event.type == KeyPress &&
			std::any_of(m_keysWithMethod.begin(), m_keysWithMethod.end(),
				[&](const SMethodEvent& sent) { return sent.event.type == KeyPress && sent.number <= next.number; });
		if (owed)
		{
			askInputMethod();
			return;
		}
		// The server has done with every key before this one and sent no text for what it held: it
		// let it go (a Backspace in the middle of a sequence).
		if (next.event.type == KeyPress)
			m_keysKeptByMethod.clear();
		XEvent event = next.event;
		m_heldEvents.pop_front();
		convertUnfiltered(event, false);
	}
}

void CX11Window::releaseHeldEvents()
{
	while (!m_heldEvents.empty())
	{
		XEvent event = m_heldEvents.front().event;
		m_heldEvents.pop_front();
		convertUnfiltered(event, false);
	}
}

void CX11Window::convertUnfiltered(XEvent& event, bool live)
{
	if (event.type == MappingNotify)
	{
		// The keys and modifiers read from here on are read with the new map, as every client does.
		XRefreshKeyboardMapping(&event.xmapping);
		findModifierMasks();
		return;
	}
	if (event.type == KeymapNotify)
	{
		// Names no window: it follows the crossing or focus change just converted.
		if (!m_destroyed && m_focused)
			syncHeldKeys(event.xkeymap.key_vector);
		return;
	}
	if (m_destroyed || event.xany.window != m_window)
		return;

	switch (event.type)
	{
	case KeyPress:
	case KeyRelease:
		// Key code 0 carries an input method's text (taken above); its release is none of the keys'.
		if (event.xkey.keycode != 0)
			convertKey(event.xkey, event.type == KeyPress);
		break;
	case ButtonPress:
	case ButtonRelease:
		trackPointer(event.xbutton.x, event.xbutton.y);
		convertButton(event.xbutton, event.type == ButtonPress);
		break;
	case EnterNotify:
	case LeaveNotify:
		trackPointer(event.xcrossing.x, event.xcrossing.y);
		break;
	case MotionNotify:
	{
		// Moves coalesce, as on Windows: only the latest position of a run counts.
		XEvent next;
		while (live && XPending(m_display) && (XPeekEvent(m_display, &next), next.type == MotionNotify) &&
			next.xmotion.window == m_window)
			XNextEvent(m_display, &event);
		trackPointer(event.xmotion.x, event.xmotion.y);
		queue(WM_MOUSEMOVE, 0, makeLParam(event.xmotion.x, event.xmotion.y));
		break;
	}
	case FocusIn:
	case FocusOut:
		// Grabs of the keyboard (by the window manager) and moves between our own windows are
		// no change of the application's activity.
		if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab ||
			event.xfocus.detail == NotifyInferior || event.xfocus.detail == NotifyPointer)
			break;
		convertFocus(event.type == FocusIn);
		break;
	case ConfigureNotify:
	{
		// Moved under a pointer that stood still: the client position is asked for again.
		m_pointerKnown = false;
		const core::dimension2d<s32> size(event.xconfigure.width, event.xconfigure.height);
		if (size == m_clientSize)
			break;
		m_clientSize = size;
		if (m_surface)
			XResizeWindow(m_display, m_surface, static_cast<unsigned>(size.Width), static_cast<unsigned>(size.Height));
		queue(WM_SIZE, SIZE_RESTORED, makeLParam(size.Width, size.Height));
		break;
	}
	case MapNotify:
		m_mapped = true;
		if (m_focusWanted)
			requestFocus();
		if (m_minimized)
		{
			m_minimized = false;
			queue(WM_SIZE, SIZE_RESTORED, makeLParam(m_clientSize.Width, m_clientSize.Height));
		}
		break;
	case UnmapNotify:
		// Unmapped by the window manager or another client: the window is minimised.
		m_mapped = false;
		m_minimized = true;
		m_captured = false; // the server ends a grab whose window is no longer viewable
		queue(WM_SIZE, SIZE_MINIMIZED, 0);
		break;
	case Expose:
		if (event.xexpose.count == 0)
			queue(WM_PAINT, 0, 0);
		break;
	case ClientMessage:
		if (event.xclient.message_type != m_wmProtocols)
			break;
		if (static_cast<Atom>(event.xclient.data.l[0]) == m_wmDeleteWindow)
			queue(WM_SYSCOMMAND, SC_CLOSE, 0);
		else if (static_cast<Atom>(event.xclient.data.l[0]) == m_netWmPing)
		{
			// The window manager asks whether the program still answers.
			event.xclient.window = DefaultRootWindow(m_display);
			XSendEvent(m_display, event.xclient.window, False, SubstructureNotifyMask | SubstructureRedirectMask,
				&event);
		}
		break;
	case DestroyNotify:
		// An external window destroyed by its owner.
		m_destroyed = true;
		m_window = 0;
		sendMessage(WM_DESTROY, 0, 0);
		break;
	default:
		break;
	}
}

void CX11Window::convertKey(XKeyEvent& event, bool press)
{
	KeySym keysym = XkbKeycodeToKeysym(m_display, static_cast<KeyCode>(event.keycode), 0, 0);
	if (isKeypad(keysym))
	{
		// The keypad's keys are digits or editing keys depending on Num Lock.
		char text[8];
		XLookupString(&event, text, sizeof(text), &keysym, nullptr);
	}
	const u32 key = virtualKeyOf(static_cast<u32>(keysym), event.keycode);
	const u32 generic = genericVirtualKey(key);
	const u32 keycode = event.keycode & 0xFF;
	// A key is held from its own press to its own release: the release of a press the method kept
	// (a dead key, a letter it composes) has no press to end.
	if (!press && !m_keyHeld[keycode])
		return;
	m_keyHeld[keycode] = press;
	const bool wasDown = (m_keyState[generic] & KEY_STATE_DOWN) != 0;
	const std::u32string text = press ? textOfPress(event) : textOfRelease(event);
	if (press)
		m_latestPressState = event.state;

	// The lock keys' toggles as the server had them before this key; a lock key itself flips its own.
	auto setToggle = [this](u32 vk, bool on)
	{ m_keyState[vk] = static_cast<u8>((m_keyState[vk] & ~KEY_STATE_TOGGLED) | (on ? KEY_STATE_TOGGLED : 0)); };
	setToggle(VK_CAPITAL, (event.state & LockMask) != 0);
	setToggle(VK_NUMLOCK, m_numLockMask && (event.state & m_numLockMask) != 0);
	if (press && !wasDown && (key == VK_CAPITAL || key == VK_NUMLOCK))
		m_keyState[key] ^= KEY_STATE_TOGGLED;

	if (key != 0)
	{
		if (press)
		{
			m_keyState[key] |= KEY_STATE_DOWN;
			m_keyState[generic] |= KEY_STATE_DOWN;
		}
		else
		{
			m_keyState[key] &= static_cast<u8>(~KEY_STATE_DOWN);
			// The generic key is up when neither side is down.
			const bool otherSide = generic != key &&
				((m_keyState[generic == VK_SHIFT  ? VK_LSHIFT
						  : generic == VK_CONTROL ? VK_LCONTROL
												  : VK_LMENU] |
					 m_keyState[generic == VK_SHIFT  ? VK_RSHIFT
							 : generic == VK_CONTROL ? VK_RCONTROL
													 : VK_RMENU]) &
					KEY_STATE_DOWN);
			if (!otherSide)
				m_keyState[generic] &= static_cast<u8>(~KEY_STATE_DOWN);
		}
	}

	// Alt without Control (AltGr is both) and F10 make system keys, which only the default
	// procedure looks at.
	const bool alt = (m_keyState[VK_MENU] & KEY_STATE_DOWN) != 0;
	const bool control = (m_keyState[VK_CONTROL] & KEY_STATE_DOWN) != 0;
	const bool system = (alt && !control) || key == VK_F10;
	LParam lParam = withText(1 | (static_cast<LParam>(keycode) << 16), text);
	if (alt)
		lParam |= KEY_ALT_HELD;
	if (press)
	{
		if (wasDown)
			lParam |= KEY_WAS_DOWN;
		queue(system ? WM_SYSKEYDOWN : WM_KEYDOWN, generic, lParam);
	}
	else
		queue(system ? WM_SYSKEYUP : WM_KEYUP, generic, lParam | KEY_WAS_DOWN | KEY_RELEASED);
}

std::u32string CX11Window::textOfPress(XKeyEvent& event)
{
	if (!m_inputContext)
		return textOfCharacter(characterOfEvent(event));
	KeySym keysym = NoSymbol;
	const std::u32string text = lookUpText(event, keysym);
	// A key with a symbol types the symbol's character (Delete none, Control with a letter its
	// control character); a method's text without a symbol is taken as it comes.
	if (keysym != NoSymbol)
		return textOfCharacter(characterOfKeysym(static_cast<u32>(keysym), (event.state & ControlMask) != 0));
	return text;
}

std::u32string CX11Window::textOfRelease(const XKeyEvent& event) const
{
	XKeyEvent press = event;
	press.type = KeyPress;
	press.state = m_latestPressState;
	return textOfCharacter(characterOfEvent(press));
}

std::u32string CX11Window::lookUpText(XKeyEvent& event, KeySym& keysym)
{
	keysym = NoSymbol;
	if (!m_inputContext)
	{
		// The method ended while it filtered the key.
		char bytes[16];
		XLookupString(&event, bytes, sizeof(bytes), &keysym, nullptr);
		return std::u32string();
	}
	std::string text(64, '\0');
	Status status = 0;
	int length = Xutf8LookupString(m_inputContext, &event, &text[0], static_cast<int>(text.size()), &keysym, &status);
	if (status == XBufferOverflow && length > 0)
	{
		text.assign(static_cast<size_t>(length), '\0');
		length = Xutf8LookupString(m_inputContext, &event, &text[0], length, &keysym, &status);
	}
	if (status != XLookupKeySym && status != XLookupBoth)
		keysym = NoSymbol;
	if ((status == XLookupChars || status == XLookupBoth) && length > 0)
		return codePointsOf(text.substr(0, static_cast<size_t>(length)));
	return std::u32string();
}

void CX11Window::convertText(XKeyEvent& event)
{
	if (!m_inputContext)
		return;
	KeySym keysym = NoSymbol;
	queueText(lookUpText(event, keysym));
}

void CX11Window::queueText(const std::u32string& text)
{
	if (text.empty())
		return;
	// A key of no key code, and no key Windows knows, for each character: a key message types one.
	for (const char32_t character : text)
	{
		queue(WM_KEYDOWN, 0, withText(1, std::u32string(1, character)));
		queue(WM_KEYUP, 0, withText(1 | KEY_WAS_DOWN | KEY_RELEASED, std::u32string()));
	}
}

LParam CX11Window::withText(LParam lParam, const std::u32string& text)
{
	// Above the bits Windows gives a key message: the text's place among the latest.
	const size_t place = m_nextKeyText++ % KEY_TEXTS;
	m_keyTexts[place] = text;
	return lParam | (static_cast<LParam>(place) << KEY_TEXT_SHIFT);
}

void CX11Window::syncHeldKeys(const char keys[32])
{
	// The keys as the server holds them now, with the lock keys' toggles kept.
	for (u8& state : m_keyState)
		state &= static_cast<u8>(~KEY_STATE_DOWN);
	for (u32 keycode = 8; keycode < 256; ++keycode)
	{
		m_keyHeld[keycode] = (keys[keycode / 8] & (1 << (keycode % 8))) != 0;
		m_keyDownAsSent[keycode] = m_keyHeld[keycode];
		if (!m_keyHeld[keycode])
			continue;
		const KeySym keysym = XkbKeycodeToKeysym(m_display, static_cast<KeyCode>(keycode), 0, 0);
		const u32 key = virtualKeyOf(static_cast<u32>(keysym), keycode);
		if (key == 0)
			continue;
		m_keyState[key] |= KEY_STATE_DOWN;
		m_keyState[genericVirtualKey(key)] |= KEY_STATE_DOWN;
	}
}

void CX11Window::convertButton(XButtonEvent& event, bool press)
{
	const LParam point = makeLParam(event.x, event.y);
	switch (event.button)
	{
	case Button1:
		queue(press ? WM_LBUTTONDOWN : WM_LBUTTONUP, 0, point);
		break;
	case Button2:
		queue(press ? WM_MBUTTONDOWN : WM_MBUTTONUP, 0, point);
		break;
	case Button3:
		queue(press ? WM_RBUTTONDOWN : WM_RBUTTONUP, 0, point);
		break;
	case Button4:
	case Button5:
		// One notch a press; the wheel message carries the pointer in screen pixels.
		if (press)
		{
			const s32 delta = event.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA;
			queue(WM_MOUSEWHEEL, makeWParam(0, static_cast<u32>(static_cast<u16>(delta))),
				makeLParam(event.x_root, event.y_root));
		}
		break;
	default:
		break;
	}
}

void CX11Window::convertFocus(bool focused)
{
	if (focused == m_focused)
		return;
	m_focused = focused;
	const WParam minimised = m_minimized ? 1 : 0;
	if (m_inputContext)
	{
		const auto call = callingMethod();
		if (focused)
			XSetICFocus(m_inputContext);
		else
			XUnsetICFocus(m_inputContext);
		noteUnanswered(call);
	}
	if (focused)
	{
		queue(WM_ACTIVATEAPP, 1, 0);
		queue(WM_ACTIVATE, makeWParam(WA_ACTIVE, static_cast<u32>(minimised)), 0);
	}
	else
	{
		// Keys released elsewhere never come back to us; those held when the keyboard returns are
		// told then.
		std::memset(m_keyState, 0, sizeof(m_keyState));
		std::memset(m_keyHeld, 0, sizeof(m_keyHeld));
		queue(WM_ACTIVATE, makeWParam(WA_INACTIVE, static_cast<u32>(minimised)), 0);
		queue(WM_ACTIVATEAPP, 0, 0);
	}
}

void CX11Window::setCapture()
{
	if (!m_window || m_destroyed)
		return;
	const int result = XGrabPointer(m_display, m_window, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
		GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
	m_captured = result == GrabSuccess;
	XFlush(m_display);
}

void CX11Window::releaseCapture()
{
	if (!m_captured)
		return;
	m_captured = false;
	XUngrabPointer(m_display, CurrentTime);
	XFlush(m_display);
}

void CX11Window::readKeyboardState(u8 state[256])
{
	std::memcpy(state, m_keyState, sizeof(m_keyState));
}

std::u32string CX11Window::textOf(LParam lParam) const
{
	return m_keyTexts[(static_cast<u64>(lParam) >> KEY_TEXT_SHIFT) % KEY_TEXTS];
}

u16 CX11Window::translateKey(u32, LParam lParam, const u8*)
{
	// Read from the key's own event when it came, never from the state the procedure holds.
	const std::u32string text = textOf(lParam);
	if (text.size() != 1)
		return 0;
	// One unit only: a character beyond the first plane comes as character messages alone.
	const u32 character = static_cast<u32>(text[0]);
	return character < 0x10000 && (character < 0xD800 || character > 0xDFFF) ? static_cast<u16>(character) : 0;
}

bool CX11Window::getClientOrigin(core::position2d<s32>& origin)
{
	if (!m_window)
		return false;
	int x = 0;
	int y = 0;
	Window child;
	if (!XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child))
		return false;
	origin = core::position2d<s32>(x, y);
	return true;
}

bool CX11Window::getWindowRect(core::rect<s32>& rect)
{
	core::position2d<s32> origin;
	if (!getClientOrigin(origin))
		return false;
	rect = core::rect<s32>(origin, m_clientSize);
	return true;
}

core::dimension2d<s32> CX11Window::getClientSize()
{
	XWindowAttributes attributes;
	if (m_window && XGetWindowAttributes(m_display, m_window, &attributes))
		return core::dimension2d<s32>(attributes.width, attributes.height);
	return m_clientSize;
}

core::dimension2d<s32> CX11Window::getScreenSize()
{
	const int screen = DefaultScreen(m_display);
	return core::dimension2d<s32>(DisplayWidth(m_display, screen), DisplayHeight(m_display, screen));
}

s32 CX11Window::getScreenDepth()
{
	return DefaultDepth(m_display, DefaultScreen(m_display));
}

void CX11Window::place(const core::rect<s32>& client)
{
	if (!m_window || m_destroyed)
		return;
	const s32 width = client.getWidth() > 0 ? client.getWidth() : 1;
	const s32 height = client.getHeight() > 0 ? client.getHeight() : 1;
	m_clientSize = core::dimension2d<s32>(width, height);
	updateSizeHints();
	if (!m_external)
		XMoveResizeWindow(m_display, m_window, client.UpperLeftCorner.X, client.UpperLeftCorner.Y,
			static_cast<unsigned>(width), static_cast<unsigned>(height));
	if (m_surface)
		XResizeWindow(m_display, m_surface, static_cast<unsigned>(width), static_cast<unsigned>(height));
	if (!m_external)
		XMapRaised(m_display, m_window);
	XFlush(m_display);
}

void CX11Window::updateSizeHints()
{
	if (m_external)
		return;
	XSizeHints* hints = XAllocSizeHints();
	if (!hints)
		return;
	// The position is the program's choice (centred), which window managers otherwise ignore.
	hints->flags = PPosition | USPosition;
	if (!m_resizable)
	{
		hints->flags |= PMinSize | PMaxSize;
		hints->min_width = hints->max_width = m_clientSize.Width;
		hints->min_height = hints->max_height = m_clientSize.Height;
	}
	XSetWMNormalHints(m_display, m_window, hints);
	XFree(hints);
}

void CX11Window::setFullScreen(bool fullScreen)
{
	m_fullScreen = fullScreen;
	if (!m_window || m_external || m_destroyed)
		return;
	if (!m_mapped)
	{
		if (fullScreen)
			XChangeProperty(m_display, m_window, m_netWmState, XA_ATOM, 32, PropModeReplace,
				reinterpret_cast<unsigned char*>(&m_netWmStateFullScreen), 1);
		else
			XDeleteProperty(m_display, m_window, m_netWmState);
	}
	else
	{
		XEvent event = {};
		event.xclient.type = ClientMessage;
		event.xclient.window = m_window;
		event.xclient.message_type = m_netWmState;
		event.xclient.format = 32;
		event.xclient.data.l[0] = fullScreen ? NET_WM_STATE_ADD : NET_WM_STATE_REMOVE;
		event.xclient.data.l[1] = static_cast<long>(m_netWmStateFullScreen);
		event.xclient.data.l[3] = 1;
		XSendEvent(m_display, DefaultRootWindow(m_display), False, SubstructureRedirectMask | SubstructureNotifyMask,
			&event);
	}
	XFlush(m_display);
}

void CX11Window::setResizable(bool resizable)
{
	m_resizable = resizable;
	if (m_window && !m_destroyed)
	{
		updateSizeHints();
		XFlush(m_display);
	}
}

void CX11Window::setCaption(const wchar_t* caption)
{
	if (!m_window || m_destroyed)
		return;
	const std::string utf8 = utf8Of(caption);
	XChangeProperty(m_display, m_window, m_netWmName, m_utf8String, 8, PropModeReplace,
		reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
	XStoreName(m_display, m_window, latin1Of(caption).c_str());
	XFlush(m_display);
}

void CX11Window::setIcon(const core::array<SIconImage>& images)
{
	if (!m_window || m_destroyed || m_external)
		return;
	if (images.empty())
	{
		XDeleteProperty(m_display, m_window, m_netWmIcon);
		XFlush(m_display);
		return;
	}
	// Width, height, then the pixels of each image; 32-bit items travel as longs in Xlib.
	std::vector<unsigned long> data;
	for (u32 i = 0; i < images.size(); ++i)
	{
		const SIconImage& image = images[i];
		if (image.Size.Width <= 0 || image.Size.Height <= 0 ||
			image.Pixels.size() != static_cast<u32>(image.Size.Width * image.Size.Height))
			continue;
		data.push_back(static_cast<unsigned long>(image.Size.Width));
		data.push_back(static_cast<unsigned long>(image.Size.Height));
		for (u32 p = 0; p < image.Pixels.size(); ++p)
			data.push_back(image.Pixels[p]);
	}
	if (data.empty())
		return;
	XChangeProperty(m_display, m_window, m_netWmIcon, XA_CARDINAL, 32, PropModeReplace,
		reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
	XFlush(m_display);
}

void CX11Window::minimize()
{
	if (m_window && !m_external && !m_destroyed)
	{
		XIconifyWindow(m_display, m_window, DefaultScreen(m_display));
		XFlush(m_display);
	}
}

bool CX11Window::isFocused()
{
	Window focus = 0;
	int revert = 0;
	XGetInputFocus(m_display, &focus, &revert);
	return m_window && (focus == m_window || (m_surface && focus == m_surface));
}

void CX11Window::activate()
{
	if (!m_window || m_destroyed)
		return;
	if (m_mapped)
		requestFocus();
	else
		m_focusWanted = true;
}

void CX11Window::requestFocus()
{
	m_focusWanted = false;
	setWindowActive(m_display, m_window);
	XFlush(m_display);
}

void CX11Window::destroy()
{
	if (m_destroyed || !m_window)
		return;
	releaseCapture();
	m_destroyed = true;
	// The window leaves the screen now; the X window itself goes with this object, after the
	// driver that draws into its surface.
	if (!m_external)
		XUnmapWindow(m_display, m_window);
	// A round trip, not a flush: the server has taken the window off the screen before anyone hears
	// of its destruction (a flush only hands the request over, and the server may serve other
	// clients first).
	XSync(m_display, False);
	sendMessage(WM_DESTROY, 0, 0);
}

WindowId CX11Window::createSurface(const SSurfaceFormat& format)
{
	destroySurface();
	if (!m_window || m_destroyed)
		return 0;
	const int screen = DefaultScreen(m_display);
	int errorBase = 0;
	int eventBase = 0;
	if (!glXQueryExtension(m_display, &errorBase, &eventBase))
	{
		logError("The X display has no OpenGL (GLX).");
		return 0;
	}

	// The attributes and the order of the fallbacks are the engine's: its driver then picks the
	// same configuration, whose visual must be the surface's.
	const bool multisample = format.AntiAlias >= 2;
	int attributes[] = {GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_RED_SIZE, 4, GLX_GREEN_SIZE, 4, GLX_BLUE_SIZE, 4,
		GLX_ALPHA_SIZE, format.WithAlphaChannel ? 1 : 0, GLX_DEPTH_SIZE, format.DepthBits, GLX_DOUBLEBUFFER,
		format.Doublebuffer ? True : False, GLX_STENCIL_SIZE, format.StencilBuffer ? 1 : 0, GLX_SAMPLE_BUFFERS,
		multisample ? 1 : 0, GLX_SAMPLES, multisample ? format.AntiAlias : 0, GLX_STEREO,
		format.Stereobuffer ? True : False, None};
	const int STENCIL_VALUE = 15;
	const int SAMPLE_BUFFERS_VALUE = 17;
	const int SAMPLES_VALUE = 19;
	int count = 0;
	GLXFBConfig* configs = glXChooseFBConfig(m_display, screen, attributes, &count);
	if (!configs && format.AntiAlias)
	{
		while (!configs && attributes[SAMPLES_VALUE] > 1)
		{
			--attributes[SAMPLES_VALUE];
			configs = glXChooseFBConfig(m_display, screen, attributes, &count);
		}
		if (!configs)
		{
			attributes[SAMPLE_BUFFERS_VALUE] = 0;
			attributes[SAMPLES_VALUE] = 0;
			configs = glXChooseFBConfig(m_display, screen, attributes, &count);
			if (!configs)
			{
				attributes[SAMPLE_BUFFERS_VALUE] = 1;
				attributes[SAMPLES_VALUE] = format.AntiAlias;
			}
		}
	}
	if (!configs)
	{
		attributes[STENCIL_VALUE] = format.StencilBuffer ? 0 : 1;
		configs = glXChooseFBConfig(m_display, screen, attributes, &count);
	}
	if (!configs || count < 1)
	{
		if (configs)
			XFree(configs);
		logError("No OpenGL configuration of the display has the buffers asked for.");
		return 0;
	}
	XVisualInfo* visual = glXGetVisualFromFBConfig(m_display, configs[0]);
	XFree(configs);
	if (!visual)
	{
		logError("No OpenGL configuration of the display has the buffers asked for.");
		return 0;
	}

	m_surfaceColormap = XCreateColormap(m_display, m_window, visual->visual, AllocNone);
	XSetWindowAttributes surfaceAttributes = {};
	surfaceAttributes.colormap = m_surfaceColormap;
	surfaceAttributes.background_pixmap = None;
	surfaceAttributes.border_pixel = 0;
	// It selects no input: its events go on to the window.
	m_surface = XCreateWindow(m_display, m_window, 0, 0, static_cast<unsigned>(m_clientSize.Width),
		static_cast<unsigned>(m_clientSize.Height), 0, visual->depth, InputOutput, visual->visual,
		CWColormap | CWBackPixmap | CWBorderPixel, &surfaceAttributes);
	XFree(visual);
	if (!m_surface)
	{
		XFreeColormap(m_display, m_surfaceColormap);
		m_surfaceColormap = 0;
		logError("Can't create the OpenGL surface of the window.");
		return 0;
	}
	XMapWindow(m_display, m_surface);
	XSync(m_display, False);
	return m_surface;
}

namespace
{
// Whole names only: "GLX_EXT_swap_control" must not match "GLX_EXT_swap_control_tear".
bool hasGlxExtension(const char* extensions, const char* name)
{
	if (!extensions)
		return false;
	const size_t length = std::strlen(name);
	for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name))
		if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
			return true;
	return false;
}

template <class Function>
Function glxFunction(const char* name)
{
	return reinterpret_cast<Function>(glXGetProcAddress(reinterpret_cast<const GLubyte*>(name)));
}
} // namespace

bool CX11Window::setSwapInterval(s32 interval)
{
	// The engine's driver made its context current on its own display connection.
	Display* display = glXGetCurrentDisplay();
	const GLXDrawable drawable = glXGetCurrentDrawable();
	if (!display || !drawable || interval < 0)
		return false;
	const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
	if (hasGlxExtension(extensions, "GLX_EXT_swap_control"))
	{
		typedef void (*SwapIntervalEXT)(Display*, GLXDrawable, int);
		if (const SwapIntervalEXT set = glxFunction<SwapIntervalEXT>("glXSwapIntervalEXT"))
		{
			set(display, drawable, interval);
			return true;
		}
	}
	if (hasGlxExtension(extensions, "GLX_MESA_swap_control"))
	{
		typedef int (*SwapIntervalMESA)(unsigned int);
		if (const SwapIntervalMESA set = glxFunction<SwapIntervalMESA>("glXSwapIntervalMESA"))
			if (set(static_cast<unsigned int>(interval)) == 0)
				return true;
	}
	// The SGI form cannot turn the interval off.
	if (interval > 0 && hasGlxExtension(extensions, "GLX_SGI_swap_control"))
	{
		typedef int (*SwapIntervalSGI)(int);
		if (const SwapIntervalSGI set = glxFunction<SwapIntervalSGI>("glXSwapIntervalSGI"))
			if (set(interval) == 0)
				return true;
	}
	return false;
}

void CX11Window::destroySurface()
{
	if (m_surface)
		XDestroyWindow(m_display, m_surface);
	if (m_surfaceColormap)
		XFreeColormap(m_display, m_surfaceColormap);
	m_surface = 0;
	m_surfaceColormap = 0;
	XSync(m_display, False);
}

bool CX11Window::getCursorPosition(core::position2d<s32>& client)
{
	if (!m_window || m_destroyed)
		return false;
	// Asked of the window, not of the screen's root: the game needs the pointer only where it stands
	// against its own window, and no more of where the user points on the desktop.
	Window root;
	Window child;
	int rootX = 0;
	int rootY = 0;
	int x = 0;
	int y = 0;
	unsigned int mask = 0;
	if (!XQueryPointer(m_display, m_window, &root, &child, &rootX, &rootY, &x, &y, &mask))
		return false;
	client = core::position2d<s32>(x, y);
	return true;
}

bool CX11Window::getTrackedCursorPosition(core::position2d<s32>& client)
{
	if (!m_pointerKnown)
	{
		if (!m_window || m_destroyed)
			return false;
		Window root;
		Window child;
		int rootX = 0;
		int rootY = 0;
		int x = 0;
		int y = 0;
		unsigned int mask = 0;
		// False when the pointer is on another screen.
		if (!XQueryPointer(m_display, m_window, &root, &child, &rootX, &rootY, &x, &y, &mask))
			return false;
		trackPointer(x, y);
	}
	client = m_pointer;
	return true;
}

void CX11Window::setCursorPosition(const core::position2d<s32>& position)
{
	XWarpPointer(m_display, None, DefaultRootWindow(m_display), 0, 0, 0, 0, position.X, position.Y);
	XFlush(m_display);
	// A warp outside the window sends it no event.
	m_pointerKnown = false;
}

void CX11Window::defineCursor()
{
	if (!m_window || m_destroyed)
		return;
	if (!m_cursorShown)
	{
		if (!m_blankCursor)
		{
			// One transparent pixel.
			char none = 0;
			Pixmap pixmap = XCreateBitmapFromData(m_display, m_window, &none, 1, 1);
			XColor black = {};
			m_blankCursor = XCreatePixmapCursor(m_display, pixmap, pixmap, &black, &black, 0, 0);
			XFreePixmap(m_display, pixmap);
		}
		XDefineCursor(m_display, m_window, m_blankCursor);
	}
	else if (m_imageCursor)
		XDefineCursor(m_display, m_window, m_imageCursor);
	else
	{
		if (!m_arrowCursor)
		{
			m_arrowCursor = XcursorLibraryLoadCursor(m_display, "left_ptr");
			if (!m_arrowCursor)
				m_arrowCursor = XCreateFontCursor(m_display, XC_left_ptr);
		}
		XDefineCursor(m_display, m_window, m_arrowCursor);
	}
	XFlush(m_display);
}

void CX11Window::showCursor(bool show)
{
	m_cursorShown = show;
	defineCursor();
}

bool CX11Window::setCursorImage(const u32* pixels, s32 width, s32 height, s32 hotSpotX, s32 hotSpotY)
{
	const s32 MAX_CURSOR_SIDE = 256;
	if (!pixels || width <= 0 || height <= 0 || width > MAX_CURSOR_SIDE || height > MAX_CURSOR_SIDE)
		return false;
	XcursorImage* image = XcursorImageCreate(width, height);
	if (!image)
		return false;
	image->xhot = static_cast<XcursorDim>(core::clamp(hotSpotX, 0, width - 1));
	image->yhot = static_cast<XcursorDim>(core::clamp(hotSpotY, 0, height - 1));
	// The cursor wants its colours multiplied by alpha.
	for (s32 i = 0; i < width * height; ++i)
	{
		const u32 argb = pixels[i];
		const u32 alpha = argb >> 24;
		const u32 red = ((argb >> 16) & 0xFF) * alpha / 255;
		const u32 green = ((argb >> 8) & 0xFF) * alpha / 255;
		const u32 blue = (argb & 0xFF) * alpha / 255;
		image->pixels[i] = (alpha << 24) | (red << 16) | (green << 8) | blue;
	}
	const Cursor cursor = XcursorImageLoadCursor(m_display, image);
	XcursorImageDestroy(image);
	if (!cursor)
		return false;
	// The old cursor stays valid until the new one stands in its place.
	const Cursor old = m_imageCursor;
	m_imageCursor = cursor;
	defineCursor();
	if (old)
		XFreeCursor(m_display, old);
	return true;
}

void CX11Window::setDefaultCursor()
{
	const Cursor old = m_imageCursor;
	m_imageCursor = 0;
	defineCursor();
	if (old)
		XFreeCursor(m_display, old);
}
} // namespace os
} // namespace fw
