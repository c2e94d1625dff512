#pragma once

// An X server beside the one the tests share.

#include "support/ProcessSupport.h"

#include <string>
#include <vector>

namespace fw
{
namespace testprocess
{
// An X server of the test's own, whose keyboard layout, extensions or screen the test sets without
// touching the one the other window tests share; stopped with the object. It does not reset when its
// last client leaves, which would take the layout back.
class CXServer
{
public:
	// Options such as {"-extension", "RANDR"} (without it) go before the screen's.
	explicit CXServer(const std::vector<std::string>& options = {}, const std::string& screen = "640x480x24")
	{
		int pipeEnds[2];
		if (pipe2(pipeEnds, O_CLOEXEC) != 0)
			return;
		fcntl(pipeEnds[1], F_SETFD, 0);
		std::vector<std::string> arguments = {"Xvfb", "-displayfd", std::to_string(pipeEnds[1])};
		arguments.insert(arguments.end(), options.begin(), options.end());
		arguments.insert(arguments.end(), {"-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
		m_pid = startProgram(std::move(arguments), nullptr, true);
		close(pipeEnds[1]);
		// The server writes its display number when it takes connections (slowly beside other work).
		std::string number;
		const auto end = std::chrono::steady_clock::now() + 3 * DEADLINE;
		while (m_pid > 0 && std::chrono::steady_clock::now() < end)
		{
			pollfd entry = {pipeEnds[0], POLLIN, 0};
			if (poll(&entry, 1, 100) <= 0)
				continue;
			char c = 0;
			if (read(pipeEnds[0], &c, 1) != 1 || c == '\n')
				break;
			number += c;
		}
		close(pipeEnds[0]);
		if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos)
			name = ":" + number;
	}
	~CXServer()
	{
		if (m_pid > 0)
		{
			kill(m_pid, SIGTERM);
			waitpid(m_pid, nullptr, 0);
		}
	}
	CXServer(const CXServer&) = delete;
	CXServer& operator=(const CXServer&) = delete;

	// ":N" once the server takes connections; empty when it could not be started.
	std::string name;

private:
	pid_t m_pid = -1;
};

} // namespace testprocess
} // namespace fw
