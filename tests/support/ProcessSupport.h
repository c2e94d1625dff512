#pragma once

// Programs a test starts beside itself (X servers, input method servers, helpers) and the
// environment it gives them.

#include "support/EnvironmentSetting.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fw
{
namespace testprocess
{
// How long a test waits for a program or a server: a busy machine takes its time, a fault forever.
const auto DEADLINE = std::chrono::seconds(20);

// Starts a program; its id, or -1. With `output`, its standard output comes through that pipe's
// reading end (closed on exec in this process); otherwise it goes nowhere, as its errors do when
// `quiet`. With `ownSession` it leads a session of its own, which stop() ends whole.
inline pid_t startProgram(std::vector<std::string> arguments, int* output = nullptr, bool quiet = false,
	bool ownSession = false)
{
	std::vector<char*> argv;
	for (std::string& argument : arguments)
		argv.push_back(&argument[0]);
	argv.push_back(nullptr);
	int pipeEnds[2] = {-1, -1};
	if (output && pipe2(pipeEnds, O_CLOEXEC) != 0)
		return -1;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	if (output)
		posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
	else
		posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
	if (quiet)
		posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
	posix_spawnattr_t attributes;
	posix_spawnattr_init(&attributes);
	if (ownSession)
		posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
	pid_t pid = -1;
	if (posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0)
		pid = -1;
	posix_spawnattr_destroy(&attributes);
	posix_spawn_file_actions_destroy(&actions);
	if (output)
	{
		close(pipeEnds[1]);
		*output = pipeEnds[0];
		if (pid < 0)
			close(pipeEnds[0]);
	}
	return pid;
}

// Waits for a program started by startProgram; its exit status, or -1 when it did not end in time
// (it is killed then) or ended by a signal.
inline int waitForProgram(pid_t pid)
{
	if (pid < 0)
		return -1;
	const auto end = std::chrono::steady_clock::now() + DEADLINE;
	int status = 0;
	while (waitpid(pid, &status, WNOHANG) == 0)
	{
		if (std::chrono::steady_clock::now() > end)
		{
			kill(pid, SIGKILL);
			waitpid(pid, nullptr, 0);
			return -1;
		}
		poll(nullptr, 0, 10);
	}
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a program to its end; its exit status, or -1 when it could not start or did not end in
// time. With `output`, what it wrote.
inline int runProgram(std::vector<std::string> arguments, std::string* output = nullptr)
{
	int descriptor = -1;
	const pid_t pid = startProgram(std::move(arguments), output ? &descriptor : nullptr);
	if (output && pid > 0)
	{
		char buffer[256];
		ssize_t length = 0;
		while ((length = read(descriptor, buffer, sizeof(buffer))) > 0)
			output->append(buffer, static_cast<size_t>(length));
		close(descriptor);
	}
	return waitForProgram(pid);
}

// Sends the signal to every process of a session started with startProgram(..., ownSession): what
// its leader started may have left its process group, never its session.
inline void signalSession(pid_t leader, int signal)
{
	if (leader <= 0)
		return;
	kill(-leader, signal);
	if (DIR* processes = opendir("/proc"))
	{
		while (const dirent* entry = readdir(processes))
		{
			const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
			if (pid > 0 && getsid(pid) == leader)
				kill(pid, signal);
		}
		closedir(processes);
	}
}

// Whether a process of that name (as the kernel shortens it, 15 characters) runs in such a session.
inline bool runsInSession(pid_t leader, const std::string& name)
{
	bool found = false;
	if (DIR* processes = opendir("/proc"))
	{
		while (const dirent* entry = readdir(processes))
		{
			const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
			if (found || pid <= 0 || leader <= 0 || getsid(pid) != leader)
				continue;
			if (FILE* file = std::fopen(("/proc/" + std::string(entry->d_name) + "/comm").c_str(), "r"))
			{
				char comm[64] = {};
				if (std::fgets(comm, sizeof(comm), file))
					found = std::string(comm) == name.substr(0, 15) + "\n";
				std::fclose(file);
			}
		}
		closedir(processes);
	}
	return found;
}

// Ends every process of such a session.
inline void endSession(pid_t leader)
{
	if (leader <= 0)
		return;
	for (int round = 0; round < 2; ++round)
		signalSession(leader, SIGKILL);
	waitpid(leader, nullptr, 0);
}

} // namespace testprocess
} // namespace fw
