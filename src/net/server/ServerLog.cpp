// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/server/ServerLog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <ctime>

namespace {

// Compares the descriptor's device and inode with a text of the form "device:inode". The trailing
// %c makes "8:1234" match with a count of 2, while "8:1234x" counts 3 and fails.
bool IsStream(int fd, const char* journalStream)
{
    if (journalStream == nullptr) {
        return false;
    }
    uintmax_t device = 0;
    uintmax_t inode = 0;
    char rest = 0;
    struct stat info = {};
    return std::sscanf(journalStream, "%" SCNuMAX ":%" SCNuMAX "%c", &device, &inode, &rest) == 2 &&
           fstat(fd, &info) == 0 && static_cast<uintmax_t>(info.st_dev) == device &&
           static_cast<uintmax_t>(info.st_ino) == inode;
}

} // namespace

// Each stream is checked on its own, so stdout and stderr can be formatted differently when only
// one of them goes to the journal.
CServerLog::CServerLog(const char* journalStream)
    : stdoutJournal(IsStream(STDOUT_FILENO, journalStream)), stderrJournal(IsStream(STDERR_FILENO, journalStream))
{
}

void CServerLog::Line(const std::string& text)
{
    Write(STDOUT_FILENO, stdoutJournal, "", text);
}

void CServerLog::ErrorLine(const std::string& text)
{
    Write(STDERR_FILENO, stderrJournal, "<3>", text);
}

void CServerLog::Write(int fd, bool journal, const char* priority, const std::string& text)
{
    std::string line;
    // Lines for the journal start with the priority text and carry no time stamp; other lines
    // begin with the local time as "[HH:MM:SS] ".
    if (journal) {
        line = priority;
    } else {
        char stamp[32];
        const std::time_t now = std::time(nullptr);
        std::tm local = {};
        localtime_r(&now, &local);
        std::strftime(stamp, sizeof stamp, "[%H:%M:%S] ", &local);
        line = stamp;
    }
    line += text;
    line += '\n';
    std::lock_guard<std::mutex> lock(mutex);
    // One write per line, so lines of both streams sent to one place never interleave.
    size_t done = 0;
    // Resumes after a partial write: a 40-byte line whose first write takes 25 bytes continues at
    // byte 25. An error or a zero-byte write drops the rest of the line silently.
    while (done < line.size()) {
        const ssize_t wrote = write(fd, line.data() + done, line.size() - done);
        if (wrote <= 0) {
            return;
        }
        done += static_cast<size_t>(wrote);
    }
}
