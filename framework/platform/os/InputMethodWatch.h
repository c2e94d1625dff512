#pragma once

#include "platform/os/CThread.h"

#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace fw
{
namespace os
{

// Xlib waits for good for an input method server's answer to a call into the method: a server that
// ends during the wait leaves the window's thread stuck in Xlib. The watch, a thread with a display
// connection of its own, follows every call that lasts: once the server that answered when the
// method opened no longer owns the method's selection, it wakes the waiting call with an answer that
// cannot be read, and the call fails as on any broken answer. The window hears of the server's end
// through its own events, as ever.
class CInputMethodWatch : public CThread
{
public:
	// The wakes go to `window`, one of the window thread's connection: to its maker when it is the
	// connection's own, else to those who follow its structure (the connection among them).
	CInputMethodWatch(const std::string& displayName, Window window, bool ownWindow);
	~CInputMethodWatch() override;
	CInputMethodWatch(const CInputMethodWatch&) = delete;
	CInputMethodWatch& operator=(const CInputMethodWatch&) = delete;

	// One call into a method whose server owns `selection` through the window `owner` (as it was when
	// the method opened). With no selection, the method is Xlib's own and nothing is watched; nor
	// without a watch.
	class CCall
	{
	public:
		CCall(CInputMethodWatch* watch, Atom selection, Window owner);
		~CCall();
		CCall(const CCall&) = delete;
		CCall& operator=(const CCall&) = delete;

	private:
		CInputMethodWatch* m_watch = nullptr;
	};

protected:
	void run() override;

private:
	// How long a call goes on before the watch asks after its server; and again after that.
	static constexpr std::chrono::milliseconds PATIENCE{100};

	void begin(Atom selection, Window owner);
	void end();
	// The wake that ends Xlib's wait for the method's answer.
	void wake();

	std::string m_displayName;
	Window m_window;
	bool m_ownWindow;
	// The watch's own connection, opened once a call lasts; the atoms of the wake.
	Display* m_display = nullptr;
	Atom m_protocol = None;
	Atom m_noAnswer = None;

	std::mutex m_mutex;
	std::condition_variable m_changed;
	bool m_stopping = false;
	bool m_calling = false;
	// Counts calls, so that the watch tells one long call from several.
	unsigned long m_call = 0;
	Atom m_selection = None;
	Window m_owner = None;
};
} // namespace os
} // namespace fw
