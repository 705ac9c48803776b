// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs a program for an end-to-end test with its output captured in files; the
// process is killed and reaped when the object goes away, so no test leaves one behind.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

class Process {
public:
    struct Options {
        std::vector<std::string> args;             // args[0] is the program path
        std::map<std::string, std::string> setEnv; // variables to set in the child
        std::vector<std::string> unsetEnv;         // variables to remove in the child
        std::string outputDir;                     // stdout.txt and stderr.txt go here
    };

    explicit Process(const Options& options);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t Pid() const { return pid; }
    // Exit status once the process ended within the time; nothing on time-out or signal.
    std::optional<int> Wait(std::chrono::milliseconds limit);
    bool Running();
    std::string Stdout() const;
    std::string Stderr() const;
    // True once the standard output holds the text `times` times; false when the time
    // is up or the process ended short of it.
    bool WaitForStdout(const std::string& text, std::chrono::milliseconds limit, size_t times = 1);
    void Signal(int sig);

private:
    pid_t pid = -1;
    bool reaped = false;
    int status = 0;
    std::string outputDir;
};

// How often the part occurs in the text (a log line counted by its words).
size_t Occurrences(const std::string& text, const std::string& part);

// Runs a command line through /bin/sh and returns its exit status (for xdotool and friends).
int RunShell(const std::string& command);
