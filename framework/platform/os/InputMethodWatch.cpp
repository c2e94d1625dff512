#include "platform/os/InputMethodWatch.h"

#include "core/CLogger.h"
#include "platform/os/IWindow.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace fw
{
namespace os
{
CInputMethodWatch::CInputMethodWatch(const std::string& displayName, Window window, bool ownWindow, XID resourceBase,
	XID resourceMask) :
	m_displayName(displayName),
	m_window(window),
	m_ownWindow(ownWindow),
	m_resourceBase(resourceBase),
	m_resourceMask(resourceMask)
{
	if (pipe2(m_signal, O_NONBLOCK | O_CLOEXEC) != 0)
		m_signal[0] = m_signal[1] = -1;
}

CInputMethodWatch::~CInputMethodWatch()
{
	{
		std::lock_guard<std::mutex> lock(m_mutex);
		m_stopping = true;
	}
	signal();
	join();
	closeDisplay(m_display);
	for (const int end : m_signal)
		if (end >= 0)
			close(end);
}

CInputMethodWatch::CCall::CCall(CInputMethodWatch* watch, Atom selection, Window owner, E_CALL kind)
{
	if (!watch || selection == None)
		return;
	m_watch = watch;
	m_call = watch->begin(selection, owner, kind);
}

CInputMethodWatch::CCall::CCall(CCall&& other) noexcept : m_watch(other.m_watch), m_call(other.m_call)
{
	other.m_watch = nullptr;
}

CInputMethodWatch::CCall::~CCall()
{
	if (m_watch)
		m_watch->end();
}

bool CInputMethodWatch::CCall::woken() const
{
	return m_watch && m_watch->wasWoken(m_call);
}

unsigned long CInputMethodWatch::begin(Atom selection, Window owner, E_CALL kind)
{
	unsigned long call = 0;
	{
		std::lock_guard<std::mutex> lock(m_mutex);
		m_calling = true;
		call = ++m_call;
		m_callKind = kind;
		m_callBegan = m_callChecked = Clock::now();
		m_selection = selection;
		m_owner = owner;
	}
	if (!isStarted())
		start();
	signal();
	return call;
}

void CInputMethodWatch::end()
{
	std::lock_guard<std::mutex> lock(m_mutex);
	m_calling = false;
}

bool CInputMethodWatch::wasWoken(unsigned long call)
{
	std::lock_guard<std::mutex> lock(m_mutex);
	return m_wokenCall == call;
}

unsigned long CInputMethodWatch::ask(Atom selection, std::chrono::milliseconds after)
{
	unsigned long question = 0;
	{
		std::lock_guard<std::mutex> lock(m_mutex);
		question = ++m_questions;
		m_question = question;
		m_questionSelection = selection;
		m_questionPut = false;
		m_questionDue = Clock::now() + after;
		m_silenceTold = false;
		// An answer read for the question this one replaces, not told yet, is not this one's.
		m_answered = false;
	}
	if (!isStarted())
		start();
	signal();
	return question;
}

void CInputMethodWatch::stopAsking()
{
	std::lock_guard<std::mutex> lock(m_mutex);
	m_question = 0;
}

void CInputMethodWatch::signal()
{
	if (m_signal[1] >= 0)
	{
		const char byte = 0;
		[[maybe_unused]] const ssize_t written = write(m_signal[1], &byte, 1);
	}
}

bool CInputMethodWatch::connect()
{
	if (m_display)
		return true;
	m_display = openDisplay(m_displayName.c_str());
	if (!m_display)
		return false;
	m_protocol = XInternAtom(m_display, "_XIM_PROTOCOL", False);
	m_connect = XInternAtom(m_display, "_XIM_XCONNECT", False);
	m_noAnswer = XInternAtom(m_display, "_FW_INPUT_METHOD_GONE", False);
	m_news = XInternAtom(m_display, NEWS, False);
	m_locales = XInternAtom(m_display, "LOCALES", False);
	for (int i = 0; i < ANSWER_PROPERTIES; ++i)
		m_answers[i] = XInternAtom(m_display, ("_FW_INPUT_METHOD_ANSWER_" + std::to_string(i)).c_str(), False);
	m_questionWindow = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
	return true;
}

void CInputMethodWatch::run()
{
	std::unique_lock<std::mutex> lock(m_mutex);
	while (!m_stopping)
	{
		const Clock::time_point now = Clock::now();
		if (m_calling)
			followCall(lock, now);
		if (m_question)
			followQuestion(lock, now);
		int timeout = -1;
		const auto until = [&](Clock::time_point due)
		{
			const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count() + 1;
			const int wait = static_cast<int>(std::max<long long>(1, left));
			timeout = timeout < 0 ? wait : std::min(timeout, wait);
		};
		if (m_calling)
			until(m_callChecked + PATIENCE);
		if (m_question)
			until(m_questionPut ? m_questionPutAt + BOUND : m_questionDue);
		lock.unlock();
		pollfd entries[2] = {{m_signal[0], POLLIN, 0}, {m_display ? ConnectionNumber(m_display) : -1, POLLIN, 0}};
		if (!m_display || !XPending(m_display))
			poll(entries, 2, timeout);
		char bytes[64];
		while (m_signal[0] >= 0 && read(m_signal[0], bytes, sizeof(bytes)) > 0)
		{
		}
		if (m_display)
			readEvents();
		lock.lock();
	}
}

void CInputMethodWatch::followCall(std::unique_lock<std::mutex>& lock, Clock::time_point now)
{
	// Most calls are answered within a few milliseconds: those ask nothing of the X server.
	if (now - m_callChecked < PATIENCE && m_callKind != CALL_LEAVING)
		return;
	m_callChecked = now;
	const unsigned long call = m_call;
	const Atom selection = m_selection;
	const Window owner = m_owner;
	const E_CALL kind = m_callKind;
	const bool overdue = kind == CALL_LEAVING || now - m_callBegan >= BOUND;
	lock.unlock();
	const bool gone = connect() && XGetSelectionOwner(m_display, selection) != owner;
	lock.lock();
	// A call may wait for several answers (closing the method waits for two): each wait that lasts
	// gets a wake of its own.
	if (!(gone || overdue) || !m_calling || m_call != call)
		return;
	if (m_wokenCall != call)
	{
		if (gone)
			logInfo("The input method's server ended while the window waited for its answer.");
		else if (kind != CALL_LEAVING)
			logInfo("The input method's server did not answer the window in time: the window leaves it.");
	}
	m_wokenCall = call;
	wake(selection, kind == CALL_OPENING);
}

void CInputMethodWatch::followQuestion(std::unique_lock<std::mutex>& lock, Clock::time_point now)
{
	if (m_answered)
	{
		const unsigned long question = m_question;
		m_answered = false;
		m_question = 0;
		lock.unlock();
		tell(NEWS_ANSWERED, question);
		lock.lock();
		return;
	}
	if (m_questionPut ? now - m_questionPutAt < BOUND : now < m_questionDue)
		return;
	if (!connect())
		return;
	const unsigned long question = m_question;
	const Atom selection = m_questionSelection;
	const bool tellSilence = m_questionPut && !m_silenceTold;
	const Atom property = m_answers[m_puts++ % ANSWER_PROPERTIES];
	m_putProperty = property;
	m_silenceTold = m_silenceTold || tellSilence;
	// Asked again, in case the question went to a server that has gone since.
	m_questionPut = true;
	m_questionPutAt = now;
	lock.unlock();
	if (tellSilence)
		tell(NEWS_SILENT, question);
	// The server answers who may talk to it, as it answers a client that opens its method, in the
	// same turn as it answers its clients. With no server, nobody answers: the window asks again
	// once one lists itself.
	const bool owned = XGetSelectionOwner(m_display, selection) != None;
	if (owned)
	{
		XConvertSelection(m_display, selection, m_locales, property, m_questionWindow, CurrentTime);
		XFlush(m_display);
	}
	if (!owned && !tellSilence)
		tell(NEWS_SILENT, question);
	lock.lock();
	if (!owned && m_question == question)
		m_question = 0;
}

void CInputMethodWatch::readEvents()
{
	while (XPending(m_display))
	{
		XEvent event;
		XNextEvent(m_display, &event);
		if (event.type != SelectionNotify || event.xselection.requestor != m_questionWindow)
			continue;
		// A refusal, from no owner or another, is no answer.
		if (event.xselection.property == None)
			continue;
		XDeleteProperty(m_display, m_questionWindow, event.xselection.property);
		XDeleteProperty(m_display, m_questionWindow, event.xselection.target);
		// Only the answer to the latest question put: an earlier one may have been answered before
		// the server took what the window sent after it.
		std::lock_guard<std::mutex> lock(m_mutex);
		if (m_question && m_questionPut && event.xselection.property == m_putProperty)
			m_answered = true;
	}
}

void CInputMethodWatch::tell(E_NEWS news, unsigned long question)
{
	if (!connect())
		return;
	XEvent event = {};
	event.xclient.type = ClientMessage;
	event.xclient.window = m_window;
	event.xclient.message_type = m_news;
	event.xclient.format = 32;
	event.xclient.data.l[0] = news;
	event.xclient.data.l[1] = static_cast<long>(question);
	XSendEvent(m_display, m_window, False, m_ownWindow ? NoEventMask : StructureNotifyMask, &event);
	XFlush(m_display);
}

void CInputMethodWatch::wake(Atom selection, bool opening)
{
	if (!connect())
		return;
	// An error message of the protocol first, naming no method or context: the wait for the end of
	// the connection takes it as its answer and goes on to close Xlib's own window for the method
	// (after a broken answer it would give up before, leaving that window's handler to a method Xlib
	// frees). Every other wait passes it over.
	XEvent error = {};
	error.xclient.type = ClientMessage;
	error.xclient.window = m_window;
	error.xclient.message_type = m_protocol;
	error.xclient.format = 8;
	const unsigned char XIM_ERROR = 20;
	const unsigned short bodyWords = 3;
	error.xclient.data.b[0] = static_cast<char>(XIM_ERROR);
	std::memcpy(&error.xclient.data.b[2], &bodyWords, sizeof(bodyWords));
	XSendEvent(m_display, m_window, False, m_ownWindow ? NoEventMask : StructureNotifyMask, &error);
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
	if (opening)
	{
		// While the method opens, Xlib waits on windows of its own (top-level, a pixel wide, made by
		// the window thread's connection): for the server's locales and transport, which a refusal
		// ends, and for its connection, which an answer naming the watch's window as the server's
		// ends (the open then waits for an answer from there, which the wake above ends).
		Window root = None;
		Window parent = None;
		Window* children = nullptr;
		unsigned count = 0;
		if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
		{
			for (unsigned i = 0; i < count; ++i)
			{
				const Window child = children[i];
				if ((child & ~m_resourceMask) != m_resourceBase || child == m_window)
					continue;
				XEvent refusal = {};
				refusal.xselection.type = SelectionNotify;
				refusal.xselection.requestor = child;
				refusal.xselection.selection = selection;
				refusal.xselection.target = m_locales;
				refusal.xselection.property = None;
				refusal.xselection.time = CurrentTime;
				XSendEvent(m_display, child, False, NoEventMask, &refusal);
				XEvent connection = {};
				connection.xclient.type = ClientMessage;
				connection.xclient.window = child;
				connection.xclient.message_type = m_connect;
				connection.xclient.format = 32;
				connection.xclient.data.l[0] = static_cast<long>(m_questionWindow);
				XSendEvent(m_display, child, False, NoEventMask, &connection);
			}
			XFree(children);
		}
	}
	XFlush(m_display);
}
} // namespace os
} // namespace fw
