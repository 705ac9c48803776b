// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "support/TempDir.h"
#include "support/Wait.h"

Process::Process(const Options& options) : outputDir(options.outputDir)
{
    const std::string outPath = outputDir + "/stdout.txt";
    const std::string errPath = outputDir + "/stderr.txt";
    pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        // A process group of its own lets the destructor kill the program together with any
        // children it starts.
        setpgid(0, 0);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The child can report failure only through its exit status, which is 127 when an output
        // file or the exec fails.
        if (out < 0 || err < 0) {
            _exit(127);
        }
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // These changes come after the fork, so only the child sees them. Unsetting runs first, so
        // a name in both lists ends up set.
        for (const auto& name : options.unsetEnv) {
            unsetenv(name.c_str());
        }
        for (const auto& [name, value] : options.setEnv) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv;
        for (const auto& arg : options.args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
}

Process::~Process()
{
    if (!reaped) {
        kill(-pid, SIGKILL);
        // The pid is killed as well in case the child dies before its setpgid made the group.
        // waitpid then reaps it, so no zombie stays.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

std::optional<int> Process::Wait(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!reaped) {
        // WNOHANG polls without blocking, every 20 ms until the deadline. A limit of zero checks
        // once.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            reaped = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return std::nullopt;
}

bool Process::Running()
{
    // Wait gives nothing both while the process runs and after it died by a signal; reaped tells
    // the two apart.
    return !Wait(std::chrono::milliseconds(0)).has_value() && !reaped;
}

void Process::Signal(int sig)
{
    // Only the process itself is signalled, not its group, and never after reaping, when its pid
    // may be reused.
    if (!reaped) {
        kill(pid, sig);
    }
}

std::string Process::Stdout() const
{
    return ReadFile(outputDir + "/stdout.txt");
}

std::string Process::Stderr() const
{
    return ReadFile(outputDir + "/stderr.txt");
}

bool Process::WaitForStdout(const std::string& text, std::chrono::milliseconds limit, size_t times)
{
    bool ended = false;
    const bool found = Eventually(
        [&] {
            // Once set, it stays set, so a process that has ended stops the polling early. The
            // recount after the wait then decides whether the text arrived.
            ended = ended || !Running();
            return Occurrences(Stdout(), text) >= times || ended;
        },
        limit, std::chrono::milliseconds(50));
    return found && Occurrences(Stdout(), text) >= times;
}

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // Overlapping matches count, since each search restarts one past the last hit: "aa" occurs
    // twice in "aaa". An empty part counts 0.
    for (size_t at = text.find(part); !part.empty() && at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

int RunShell(const std::string& command)
{
    const int rc = std::system(command.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}
