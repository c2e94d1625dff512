#include "platform/os/InputMethodWatch.h"

#include "core/CLogger.h"
#include "platform/os/IWindow.h"

namespace fw
{
namespace os
{
CInputMethodWatch::CInputMethodWatch(const std::string& displayName, Window window, bool ownWindow) :
	m_displayName(displayName), m_window(window), m_ownWindow(ownWindow)
{
}

CInputMethodWatch::~CInputMethodWatch()
{
	{
		std::lock_guard<std::mutex> lock(m_mutex);
		m_stopping = true;
	}
	m_changed.notify_all();
	join();
}

CInputMethodWatch::CCall::CCall(CInputMethodWatch* watch, Atom selection, Window owner)
{
	if (!watch || selection == None)
		return;
	m_watch = watch;
	watch->begin(selection, owner);
}

CInputMethodWatch::CCall::~CCall()
{
	if (m_watch)
		m_watch->end();
}

void CInputMethodWatch::begin(Atom selection, Window owner)
{
	{
		std::lock_guard<std::mutex> lock(m_mutex);
		m_calling = true;
		++m_call;
		m_selection = selection;
		m_owner = owner;
	}
	if (!isStarted())
		start();
	m_changed.notify_all();
}

void CInputMethodWatch::end()
{
	{
		std::lock_guard<std::mutex> lock(m_mutex);
		m_calling = false;
	}
	m_changed.notify_all();
}

void CInputMethodWatch::run()
{
	std::unique_lock<std::mutex> lock(m_mutex);
	unsigned long wokenCall = 0;
	while (!m_stopping)
	{
		if (!m_calling)
		{
			m_changed.wait(lock);
			continue;
		}
		// Most calls are answered within a few milliseconds: those ask nothing of the X server.
		const unsigned long call = m_call;
		const auto over = [&] { return m_stopping || !m_calling || m_call != call; };
		if (m_changed.wait_for(lock, PATIENCE, over))
			continue;
		const Atom selection = m_selection;
		const Window owner = m_owner;
		lock.unlock();
		if (!m_display && (m_display = openDisplay(m_displayName.c_str())) != nullptr)
		{
			m_protocol = XInternAtom(m_display, "_XIM_PROTOCOL", False);
			m_noAnswer = XInternAtom(m_display, "_FW_INPUT_METHOD_GONE", False);
		}
		const bool gone = m_display && XGetSelectionOwner(m_display, selection) != owner;
		if (gone && call != wokenCall)
			logInfo("The input method's server ended while the window waited for its answer.");
		lock.lock();
		// A call may wait for several answers (closing the method waits for two): each wait that
		// lasts gets a wake of its own.
		if (gone && !over())
		{
			wake();
			wokenCall = call;
		}
	}
	lock.unlock();
	closeDisplay(m_display);
	m_display = nullptr;
}

void CInputMethodWatch::wake()
{
	// Xlib takes any message of the method's protocol as its answer. One of 32-bit format names the
	// property of Xlib's own window that holds the answer; this one names a property no window has,
	// so the answer reads as broken and the call gives up.
	XEvent event = {};
	event.xclient.type = ClientMessage;
	event.xclient.window = m_window;
	event.xclient.message_type = m_protocol;
	event.xclient.format = 32;
	event.xclient.data.l[0] = 0;
	event.xclient.data.l[1] = static_cast<long>(m_noAnswer);
	XSendEvent(m_display, m_window, False, m_ownWindow ? NoEventMask : StructureNotifyMask, &event);
	XFlush(m_display);
}
} // namespace os
} // namespace fw
