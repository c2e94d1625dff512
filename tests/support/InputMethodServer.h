#pragma once

// The user's input method as desktops that run ibus start it: ibus-daemon with its X input method
// server, in a D-Bus session of its own, on the given X server. Its configuration and its address
// go to a folder of its own, so that the user's ibus and other tests' are never touched.

#include "support/ProcessSupport.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace fw
{
namespace testprocess
{
class CInputMethodServer
{
public:
	// The method's name in XMODIFIERS.
	static constexpr const char* MODIFIERS = "@im=ibus";

	explicit CInputMethodServer(const std::string& display) : m_display(display)
	{
		char folder[] = "/tmp/qb-ibus-XXXXXX";
		if (mkdtemp(folder))
			m_folder = folder;
	}
	~CInputMethodServer()
	{
		stop();
		if (!m_folder.empty())
			runProgram({"rm", "-rf", m_folder});
	}
	CInputMethodServer(const CInputMethodServer&) = delete;
	CInputMethodServer& operator=(const CInputMethodServer&) = delete;

	// Starts the server and waits until X clients can open it; an empty text then, else what went
	// wrong. With its panel, the method shows what it composes in a window of its own, as on a desktop.
	std::string start(bool panel = false)
	{
		if (m_folder.empty())
			return "no folder for the input method's configuration";
		CEnvironmentSetting display("DISPLAY", m_display);
		CEnvironmentSetting config("XDG_CONFIG_HOME", m_folder + "/config");
		CEnvironmentSetting cache("XDG_CACHE_HOME", m_folder + "/cache");
		// The accessibility bus is of no use here and would outlive the session.
		CEnvironmentSetting bridge("NO_AT_BRIDGE", "1");
		// The session's bus listens in the folder, which goes with the server: dbus-daemon leaves its
		// socket behind when the session is killed, and the system's session bus would leave it in /tmp.
		// Its policy is the session bus's own: without the bare allow, the bus rejects the replies to
		// its clients' calls, and the method's panel, waiting on them, shows nothing.
		const std::string busConfig = m_folder + "/bus.conf";
		if (FILE* file = std::fopen(busConfig.c_str(), "w"))
		{
			std::fprintf(file,
				"<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
				" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
				"<busconfig><type>session</type><listen>unix:dir=%s</listen><auth>EXTERNAL</auth>"
				"<standard_session_servicedirs/><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
				"<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n",
				m_folder.c_str());
			std::fclose(file);
		}
		else
			return "the session bus's configuration could not be written to " + busConfig;
		std::vector<std::string> command = {"dbus-run-session", "--config-file=" + busConfig, "--", "ibus-daemon",
			"--xim", "--config=disable", "--emoji-extension=disable"};
		if (!panel)
			command.push_back("--panel=disable");
		m_session = startProgram(command, nullptr, true, true);
		if (m_session < 0)
			return "dbus-run-session could not be started: are ibus and dbus-x11 installed (scripts/setup.sh)?";
		if (!waitForServer(true))
		{
			stop();
			return "ibus-daemon --xim did not start on " + m_display +
				": are ibus, ibus-m17n, m17n-db and dbus-x11 installed (scripts/setup.sh)?";
		}
		return std::string();
	}

	// The folder of the server's own, which goes with it.
	const std::string& folder() const { return m_folder; }

	// Ends the server and everything it started, as when it crashes, and waits until X clients can
	// tell that it is gone.
	void stop()
	{
		if (m_session <= 0)
			return;
		endSession(m_session);
		m_session = -1;
		waitForServer(false);
	}

	// Stops the server and everything it started where they stand, as a server that hangs: it answers
	// nothing until it ends.
	void freeze() { signalSession(m_session, SIGSTOP); }
	// Lets a frozen server go on where it stood.
	void thaw() { signalSession(m_session, SIGCONT); }

	// Whether the method's panel, which shows what the method holds, runs: started with the server, it
	// is not started again once it has ended.
	bool panelRuns() const { return runsInSession(m_session, "ibus-ui-gtk3"); }

	// Sets the engine every input context uses; false when the server does not take it.
	bool setEngine(const std::string& engine)
	{
		CEnvironmentSetting display("DISPLAY", m_display);
		CEnvironmentSetting config("XDG_CONFIG_HOME", m_folder + "/config");
		CEnvironmentSetting cache("XDG_CACHE_HOME", m_folder + "/cache");
		const auto end = std::chrono::steady_clock::now() + DEADLINE;
		while (std::chrono::steady_clock::now() < end)
		{
			// Its status says nothing: the engine it reports afterwards does.
			runProgram({"ibus", "engine", engine});
			std::string current;
			if (runProgram({"ibus", "engine"}, &current) == 0 && current == engine + "\n")
				return true;
			poll(nullptr, 0, 100);
		}
		return false;
	}

private:
	// Whether the server's selection has an owner, as X clients look for it.
	bool waitForServer(bool running) const
	{
		Display* display = XOpenDisplay(m_display.c_str());
		if (!display)
			return false;
		const Atom selection = XInternAtom(display, "@server=ibus", False);
		const auto end = std::chrono::steady_clock::now() + 3 * DEADLINE;
		bool reached = false;
		while (!reached && std::chrono::steady_clock::now() < end)
		{
			reached = (XGetSelectionOwner(display, selection) != 0) == running;
			if (!reached)
				poll(nullptr, 0, 50);
		}
		XCloseDisplay(display);
		return reached;
	}

	std::string m_display;
	std::string m_folder;
	pid_t m_session = -1;
};
} // namespace testprocess
} // namespace fw
