#include "platform/os/CX11KeyWatcher.h"

#include "core/CLogger.h"
#include "platform/os/IWindow.h"

#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace fw
{
namespace os
{
namespace
{
// Long enough for a watcher on a loaded machine, which the server told of the press when it told
// the window; the wait only comes for a key that has no symbol when the window reads it.
const auto CATCH_UP = std::chrono::milliseconds(500);

u32 card32At(const unsigned char* bytes, bool swapped)
{
	u32 value = 0;
	std::memcpy(&value, bytes, sizeof(value));
	return swapped ? __builtin_bswap32(value) : value;
}

// Timestamps are 32-bit milliseconds that wrap.
bool isLater(u32 time, u32 than)
{
	return static_cast<s32>(time - than) > 0;
}

void interceptRecorded(XPointer closure, XRecordInterceptData* recorded)
{
	auto* watcher = reinterpret_cast<CX11KeyWatcher*>(closure);
	if (recorded->category == XRecordFromClient || recorded->category == XRecordFromServer)
		watcher->take(recorded->category == XRecordFromClient, recorded->data, recorded->data_len * 4u,
			recorded->client_swapped != 0);
	XRecordFreeData(recorded);
}
} // namespace

CX11KeyWatcher* CX11KeyWatcher::create(const char* displayName)
{
	// The context is made and ended on one connection; its recording arrives on the other, which
	// only the watcher's thread reads.
	Display* control = openDisplay(displayName);
	Display* data = control ? openDisplay(displayName) : nullptr;
	int major = 0;
	int minor = 0;
	XRecordContext context = 0;
	// Asked first, so that Xlib prints no warning of its own for a server without it.
	int opcode = 0;
	int event = 0;
	int error = 0;
	if (data && XQueryExtension(control, "RECORD", &opcode, &event, &error) &&
		XRecordQueryVersion(control, &major, &minor) && XRecordQueryVersion(data, &major, &minor))
	{
		if (XRecordRange* range = XRecordAllocRange())
		{
			range->core_requests.first = X_ChangeKeyboardMapping;
			range->core_requests.last = X_ChangeKeyboardMapping;
			range->device_events.first = KeyPress;
			range->device_events.last = KeyPress;
			XRecordClientSpec clients = XRecordAllClients;
			context = XRecordCreateContext(control, 0, &clients, 1, &range, 1);
			XFree(range);
			// Made before the other connection asks to enable it.
			XSync(control, False);
		}
	}
	int wake[2] = {-1, -1};
	if (!context || pipe2(wake, O_CLOEXEC) != 0)
	{
		logInfo("No recording of keys: a letter typed on a key remapped for a moment may be lost.");
		if (context)
			XRecordFreeContext(control, context);
		closeDisplay(data);
		closeDisplay(control);
		return nullptr;
	}
	auto* watcher = new CX11KeyWatcher(control, data, context, wake);
	if (!watcher->CThread::start())
	{
		delete watcher;
		return nullptr;
	}
	return watcher;
}

CX11KeyWatcher::CX11KeyWatcher(Display* control, Display* data, unsigned long context, int wake[2]) :
	m_control(control), m_data(data), m_context(context), m_wake{wake[0], wake[1]}
{
}

CX11KeyWatcher::~CX11KeyWatcher()
{
	const char stop = 0;
	while (write(m_wake[1], &stop, 1) < 0 && errno == EINTR)
		;
	join();
	XRecordDisableContext(m_control, m_context);
	XRecordFreeContext(m_control, m_context);
	XSync(m_control, False);
	XCloseDisplay(m_data);
	XCloseDisplay(m_control);
	close(m_wake[0]);
	close(m_wake[1]);
}

void CX11KeyWatcher::run()
{
	if (XRecordEnableContextAsync(m_data, m_context, &interceptRecorded, reinterpret_cast<XPointer>(this)))
	{
		XFlush(m_data);
		pollfd entries[2] = {{ConnectionNumber(m_data), POLLIN, 0}, {m_wake[0], POLLIN, 0}};
		for (;;)
		{
			XRecordProcessReplies(m_data);
			if (poll(entries, 2, -1) < 0 && errno != EINTR)
				break;
			if (entries[1].revents != 0 || (entries[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
				break;
		}
	}
	std::lock_guard<std::mutex> hold(m_lock);
	m_ended = true;
	m_changed.notify_all();
}

void CX11KeyWatcher::take(bool fromClient, const unsigned char* data, unsigned long bytes, bool swapped)
{
	std::lock_guard<std::mutex> hold(m_lock);
	if (fromClient)
	{
		// A change of the core map: key count, length, first key code, symbols per key, then the
		// symbols, key by key.
		if (bytes < sz_xChangeKeyboardMappingReq || data[0] != X_ChangeKeyboardMapping)
			return;
		const u32 keys = data[1];
		const u32 first = data[4];
		const u32 perKey = data[5];
		if (perKey == 0 || bytes < sz_xChangeKeyboardMappingReq + static_cast<unsigned long>(keys) * perKey * 4)
			return;
		for (u32 k = 0; k < keys && first + k < 256; ++k)
		{
			const unsigned char* symbols = data + sz_xChangeKeyboardMappingReq + k * perKey * 4;
			m_recorded[first + k][0] = card32At(symbols, swapped);
			m_recorded[first + k][1] = perKey > 1 ? card32At(symbols + 4, swapped) : NoSymbol;
		}
		return;
	}
	// A key press as the server took it: type, key code, sequence, then the time. The server
	// writes its events in the watcher's own byte order.
	if (bytes < sz_xEvent || (data[0] & 0x7F) != KeyPress)
		return;
	SPress& press = m_presses[m_pressCount % PRESSES];
	press.keycode = data[1];
	press.time = card32At(data + 4, false);
	press.symbols[0] = m_recorded[press.keycode][0];
	press.symbols[1] = m_recorded[press.keycode][1];
	++m_pressCount;
	m_changed.notify_all();
}

bool CX11KeyWatcher::findPress(Time time, u32 keycode, SPress& found)
{
	if (m_pressCount - m_nextPress > PRESSES)
		m_nextPress = m_pressCount - PRESSES;
	for (u64 i = m_nextPress; i < m_pressCount; ++i)
	{
		const SPress& press = m_presses[i % PRESSES];
		if (press.keycode == keycode && static_cast<u32>(press.time) == static_cast<u32>(time))
		{
			found = press;
			m_nextPress = i + 1;
			return true;
		}
	}
	return false;
}

bool CX11KeyWatcher::symbolsOf(Time time, u32 keycode, KeySym symbols[2])
{
	std::unique_lock<std::mutex> hold(m_lock);
	const auto end = std::chrono::steady_clock::now() + CATCH_UP;
	SPress press;
	while (!findPress(time, keycode, press))
	{
		// Past the press without seeing it, or no longer watching: the recording cannot tell.
		const bool passed = m_pressCount > 0 &&
			isLater(static_cast<u32>(m_presses[(m_pressCount - 1) % PRESSES].time), static_cast<u32>(time));
		if (passed || m_ended || m_late)
			return false;
		if (m_changed.wait_until(hold, end) == std::cv_status::timeout && !findPress(time, keycode, press))
		{
			m_late = true;
			logInfo("The recording of keys fell behind: letters on keys remapped for a moment may be lost.");
			return false;
		}
	}
	symbols[0] = press.symbols[0];
	symbols[1] = press.symbols[1];
	return symbols[0] != NoSymbol || symbols[1] != NoSymbol;
}
} // namespace os
} // namespace fw
