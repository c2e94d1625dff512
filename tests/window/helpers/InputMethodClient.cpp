// A plain X client that types through the user's input method as Xlib asks every client to: every
// event goes to XFilterEvent first, and what is left is read with Xutf8LookupString. The window
// tests compare what the program's window types with what this types on the same server.
//
// It opens the method XMODIFIERS names, or Xlib's own when that cannot be opened, makes a window,
// takes the keyboard and prints "ready". Then one line a typed piece: "text <UTF-8>" for characters
// (control characters as "text \x08" and the like), "key <keysym name>" for a key that types no
// text, and "ok" for a release of the mouse's first button, after which it resets its context as
// a box that closes does. It runs until it is killed.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
XIM openMethod(Display* display)
{
	for (const char* modifiers : {"", "@im=none"})
	{
		if (!XSetLocaleModifiers(modifiers))
			continue;
		if (XIM method = XOpenIM(display, nullptr, nullptr, nullptr))
			return method;
	}
	return nullptr;
}

void print(const std::string& line)
{
	std::fputs((line + "\n").c_str(), stdout);
	std::fflush(stdout);
}

std::string escaped(const std::string& text)
{
	std::string out;
	for (const char c : text)
	{
		if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
		{
			char code[8];
			std::snprintf(code, sizeof(code), "\\x%02x", static_cast<unsigned char>(c));
			out += code;
		}
		else
			out += c;
	}
	return out;
}
} // namespace

int main()
{
	if (!setlocale(LC_CTYPE, "C.UTF-8"))
		return 2;
	Display* display = XOpenDisplay(nullptr);
	if (!display)
		return 2;
	XIM method = openMethod(display);
	if (!method)
		return 3;
	const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0);
	XIC context = XCreateIC(method, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window,
		XNFocusWindow, window, nullptr);
	if (!context)
		return 4;
	unsigned long filterEvents = 0;
	XGetICValues(context, XNFilterEvents, &filterEvents, nullptr);
	XSelectInput(display, window,
		KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | FocusChangeMask | StructureNotifyMask |
			static_cast<long>(filterEvents));
	XMapRaised(display, window);
	bool ready = false;
	for (;;)
	{
		XEvent event;
		XNextEvent(display, &event);
		if (XFilterEvent(&event, None))
			continue;
		switch (event.type)
		{
		case MapNotify:
			XSetInputFocus(display, window, RevertToParent, CurrentTime);
			break;
		case FocusIn:
			XSetICFocus(context);
			if (!ready)
				print("ready");
			ready = true;
			break;
		case FocusOut:
			XUnsetICFocus(context);
			break;
		case KeyPress:
		{
			char buffer[64];
			KeySym keysym = NoSymbol;
			Status status = 0;
			const int length = Xutf8LookupString(context, &event.xkey, buffer, sizeof(buffer), &keysym, &status);
			if ((status == XLookupChars || status == XLookupBoth) && length > 0)
				print("text " + escaped(std::string(buffer, static_cast<size_t>(length))));
			else if (status == XLookupKeySym)
				print(std::string("key ") + XKeysymToString(keysym));
			break;
		}
		case ButtonRelease:
			if (event.xbutton.button == Button1)
			{
				// The box closes: what the method holds for it goes with it, and nothing the method
				// sends later for it reaches the next box, which gets a context of its own.
				if (char* pending = Xutf8ResetIC(context))
				{
					if (*pending)
						print("text " + escaped(pending));
					XFree(pending);
				}
				print("ok");
				XDestroyIC(context);
				context = XCreateIC(method, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window,
					XNFocusWindow, window, nullptr);
				if (!context)
					return 4;
				XSetICFocus(context);
			}
			break;
		default:
			break;
		}
	}
}
