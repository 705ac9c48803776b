// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Slows down guessing the password of a game, per peer address and across its
// connections: the third wrong password within a minute of the one before costs the
// address a pause of a second, each further one doubles it up to kMaxPenalty. While the
// pause runs, joins to a game with a password are refused without looking at the
// password, so a guesser learns nothing from them and the connection thread never waits.
// A player's one attempt and a retype stay within the free guesses.
//
// The failures of an address are reported at most once a minute, as counts (never the
// guessed text). The table holds at most kMaxAddresses; an address quiet for a minute
// with nothing left to report is forgotten, and a full table drops the quietest one.
//
// Window-free; times are the server clock in whole seconds. Threading: any connection
// thread and the listener; the mutex is a leaf lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CJoinGuard {
public:
    static constexpr uint32_t kFreeGuesses = 2;     // wrong guesses without a pause
    static constexpr uint32_t kFirstPenalty = 1;    // seconds, after the next one
    static constexpr uint32_t kMaxPenalty = 30;     // seconds
    static constexpr uint32_t kWindowSeconds = 60;  // a guess this long after the last one starts afresh
    static constexpr uint32_t kReportInterval = 60; // seconds between two lines for one address
    static constexpr size_t kMaxAddresses = 1024;

    // What one address did since its last report line.
    struct Report {
        uint32_t host = 0; // IPv4, network byte order
        size_t wrongPasswords = 0;
        size_t refusedUnchecked = 0;
        uint32_t penalty = 0; // the pause the last wrong password cost, in seconds
    };

    // Whether a join from host may have its password checked now; a refused one is counted.
    bool MayCheck(uint32_t host, uint32_t now);
    // A wrong password from host: maybe a pause.
    void RecordWrong(uint32_t host, uint32_t now);
    // Seconds host must still wait before its password is checked again.
    uint32_t PenaltyLeft(uint32_t host, uint32_t now) const;
    // The addresses whose failures are due for a line now (one a minute at most each).
    std::vector<Report> TakeDueReports(uint32_t now);
    size_t AddressCount() const;

    // The log line for one report.
    static std::string ReportLine(const Report& report);
    static std::string AddressText(uint32_t host);

private:
    struct Entry {
        uint32_t lastWrong = 0;
        uint32_t wrongInRow = 0; // wrong guesses, each within the window of the one before
        uint32_t penalty = 0;
        uint32_t penaltyUntil = 0;
        std::optional<uint32_t> lastReport;
        size_t wrongUnreported = 0;
        size_t refusedUnreported = 0;
    };

    static bool IsQuiet(const Entry& entry, uint32_t now);
    Entry& EntryFor(uint32_t host, uint32_t now);
    void ForgetQuiet(uint32_t now);

    mutable std::mutex mutex;
    std::map<uint32_t, Entry> entries;
};
