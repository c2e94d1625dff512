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
// ends, stops or never answers leaves the window's thread stuck in Xlib. The watch, a thread with a
// display connection of its own, follows every call that lasts: once the server that answered when
// the method opened no longer owns the method's selection, or the call has lasted the bound, it wakes
// the waiting call with an answer that cannot be read, and the call fails as on any broken answer.
//
// It also asks the server questions of its own for the window (who can answer the method's
// selection), and tells the window in its own event stream whether the server answered: what the
// server sent the window before it answered is ahead of the news.
class CInputMethodWatch : public CThread
{
public:
	// The client message the watch sends the window: data.l[0] is one of E_NEWS, data.l[1] the
	// question's number.
	static constexpr const char* NEWS = "_FW_INPUT_METHOD_NEWS";
	enum E_NEWS
	{
		// The server answered the question.
		NEWS_ANSWERED = 1,
		// It has not answered within the bound; the watch goes on asking.
		NEWS_SILENT = 2,
	};
	// How long a call or a question goes unanswered before the server is taken for one that does
	// not answer.
	static constexpr std::chrono::milliseconds BOUND{2000};

	// The wakes go to the windows of the window thread's connection, whose ids lie in
	// `resourceBase` under `resourceMask`; the news to `window`: to its maker when it is the
	// connection's own, else to those who follow its structure (the connection among them).
	CInputMethodWatch(const std::string& displayName, Window window, bool ownWindow, XID resourceBase,
		XID resourceMask);
	~CInputMethodWatch() override;
	CInputMethodWatch(const CInputMethodWatch&) = delete;
	CInputMethodWatch& operator=(const CInputMethodWatch&) = delete;

	enum E_CALL
	{
		// A call into a method that opened: woken once its server is gone or the bound has passed.
		CALL_ANSWERED,
		// The method's open: its first waits (the server's locales, its connection) are woken too.
		CALL_OPENING,
		// A call into a method the window leaves because its server does not answer: woken at once.
		CALL_LEAVING,
	};

	// One call into a method whose server owns `selection` through the window `owner` (as it was when
	// the method opened). With no selection, the method is Xlib's own and nothing is watched; nor
	// without a watch.
	class CCall
	{
	public:
		CCall(CInputMethodWatch* watch, Atom selection, Window owner, E_CALL kind = CALL_ANSWERED);
		~CCall();
		CCall(CCall&& other) noexcept;
		CCall(const CCall&) = delete;
		CCall& operator=(const CCall&) = delete;

		// The watch woke the call: it ended without the server's answer.
		bool woken() const;

	private:
		CInputMethodWatch* m_watch = nullptr;
		unsigned long m_call = 0;
	};

	// Asks the server that owns `selection` a question, once `after` has passed; the window hears the
	// answer, or the silence, with the number returned. One question at a time: a new one takes the
	// place of the last.
	unsigned long ask(Atom selection, std::chrono::milliseconds after = std::chrono::milliseconds(0));
	// No more questions.
	void stopAsking();

protected:
	void run() override;

private:
	using Clock = std::chrono::steady_clock;
	// How long a call goes on before the watch asks after its server; and again after that.
	static constexpr std::chrono::milliseconds PATIENCE{100};

	unsigned long begin(Atom selection, Window owner, E_CALL kind);
	void end();
	bool wasWoken(unsigned long call);
	void signal();
	bool connect();
	// Follows the call in progress; the lock is held.
	void followCall(std::unique_lock<std::mutex>& lock, Clock::time_point now);
	// Asks, reports and asks again; the lock is held.
	void followQuestion(std::unique_lock<std::mutex>& lock, Clock::time_point now);
	void readEvents();
	void tell(E_NEWS news, unsigned long question);
	// The wake that ends Xlib's wait for the method's answer; while the method opens, also those
	// that end its waits for the server's locales and connection.
	void wake(Atom selection, bool opening);

	std::string m_displayName;
	Window m_window;
	bool m_ownWindow;
	XID m_resourceBase;
	XID m_resourceMask;
	// The watch's own connection, opened once it is needed; its window, the atoms it uses.
	Display* m_display = nullptr;
	Window m_questionWindow = None;
	Atom m_protocol = None;
	Atom m_connect = None;
	Atom m_noAnswer = None;
	Atom m_news = None;
	Atom m_locales = None;
	// The properties the answers are asked into, in turn: an answer names the latest question's.
	static constexpr int ANSWER_PROPERTIES = 4;
	Atom m_answers[ANSWER_PROPERTIES] = {};
	unsigned m_puts = 0;
	Atom m_putProperty = None;
	// Wakes the thread's poll.
	int m_signal[2] = {-1, -1};

	std::mutex m_mutex;
	bool m_stopping = false;
	bool m_calling = false;
	// Counts calls, so that the watch tells one long call from several.
	unsigned long m_call = 0;
	unsigned long m_wokenCall = 0;
	E_CALL m_callKind = CALL_ANSWERED;
	Clock::time_point m_callBegan;
	Clock::time_point m_callChecked;
	Atom m_selection = None;
	Window m_owner = None;
	// The question in progress: 0 for none; when it was last put, whether its silence was told.
	unsigned long m_question = 0;
	unsigned long m_questions = 0;
	Atom m_questionSelection = None;
	bool m_questionPut = false;
	// When the question may be put first.
	Clock::time_point m_questionDue;
	bool m_silenceTold = false;
	Clock::time_point m_questionPutAt;
	// Answers read by the thread, told outside the lock.
	bool m_answered = false;
};
} // namespace os
} // namespace fw
