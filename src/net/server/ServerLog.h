// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The dedicated server's log lines: progress to standard output, errors to standard
// error, each line with the time of day in front ("[12:34:56] ") unless its stream is
// the journal, which stamps every line itself. systemd names the journal's stream in
// JOURNAL_STREAM ("device:inode"); a stream is taken for the journal only when its own
// device and inode match, so a program started from a service with its output sent
// elsewhere keeps its stamps. An error line to the journal starts with the priority
// prefix "<3>", which the journal takes off and keeps as the line's priority.
//
// Threading: Line and ErrorLine may be called from any thread; one lock keeps the lines
// whole.
#pragma once

#include <mutex>
#include <string>

class CServerLog {
public:
    // journalStream: the value of JOURNAL_STREAM, null when it is not set.
    explicit CServerLog(const char* journalStream);

    void Line(const std::string& text);
    void ErrorLine(const std::string& text);

    bool StdoutIsJournal() const { return stdoutJournal; }
    bool StderrIsJournal() const { return stderrJournal; }

private:
    void Write(int fd, bool journal, const char* priority, const std::string& text);

    bool stdoutJournal = false;
    bool stderrJournal = false;
    std::mutex mutex;
};
