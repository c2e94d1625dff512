#pragma once

#include "platform/os/CThread.h"

#include <X11/Xlib.h>

#include <condition_variable>
#include <mutex>

namespace fw
{
namespace os
{
// Tools that type a letter the keyboard lacks (xdotool and other XTest typists) put it on a spare
// key, press the key and take the letter off again at once: by the time the window reads the
// press, the key has no symbol left. The watcher sees, in the server's own order, every change of
// the core key map and every key press (the RECORD extension, on two connections of its own), and
// so knows which symbols a key had when it was pressed.
class CX11KeyWatcher : private CThread
{
public:
	// Null when the display cannot be opened or offers no recording; the window then reads keys as
	// the key map stands when it reads them.
	static CX11KeyWatcher* create(const char* displayName);
	~CX11KeyWatcher() override;

	// The first two symbols (unshifted, shifted) of the key pressed at the given time and key code,
	// when a recorded change of the map had given the key symbols; false otherwise. Waits a moment
	// for the watcher to reach the press, which the server reports to both connections at once.
	bool symbolsOf(Time time, u32 keycode, KeySym symbols[2]);

	// What the recording gives, on the watcher's thread: a request (in its client's byte order when
	// swapped) or a device event.
	void take(bool fromClient, const unsigned char* data, unsigned long bytes, bool swapped);

	CX11KeyWatcher(const CX11KeyWatcher&) = delete;
	CX11KeyWatcher& operator=(const CX11KeyWatcher&) = delete;

private:
	struct SPress
	{
		Time time = 0;
		u32 keycode = 0;
		KeySym symbols[2] = {NoSymbol, NoSymbol};
	};

	CX11KeyWatcher(Display* control, Display* data, unsigned long context, int wake[2]);
	void run() override;
	void takeMapping(const unsigned char* request, unsigned long bytes, bool swapped);
	void takePress(const unsigned char* event, unsigned long bytes);
	bool findPress(Time time, u32 keycode, SPress& press);

	Display* m_control;
	Display* m_data;
	unsigned long m_context;
	int m_wake[2];

	std::mutex m_lock;
	std::condition_variable m_changed;
	// The symbols that recorded changes gave each key code (the last change wins).
	KeySym m_recorded[256][2] = {};
	// The latest presses, oldest overwritten first.
	static const u32 PRESSES = 256;
	SPress m_presses[PRESSES];
	u64 m_pressCount = 0;
	// The presses before this one are behind the window: a tool types many presses of one key
	// within one millisecond, which only their order tells apart.
	u64 m_nextPress = 0;
	bool m_ended = false;
	// Set once a wait ran out: the watcher is behind, and the window no longer waits for it.
	bool m_late = false;
};
} // namespace os
} // namespace fw
