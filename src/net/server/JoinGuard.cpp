// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/server/JoinGuard.h"

#include <algorithm>
#include <cstdio>

// Only an address that already has an entry can be refused, because this never adds one. Each
// refusal during a pause is counted for the next report line.
bool CJoinGuard::MayCheck(uint32_t host, uint32_t now)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = entries.find(host);
    if (found == entries.end() || now >= found->second.penaltyUntil) {
        return true;
    }
    ++found->second.refusedUnreported;
    return false;
}

void CJoinGuard::RecordWrong(uint32_t host, uint32_t now)
{
    std::lock_guard<std::mutex> lock(mutex);
    Entry& entry = EntryFor(host, now);
    // A wrong guess at least kWindowSeconds after the previous one starts a new row and clears the
    // doubling, so the next pause starts again at kFirstPenalty.
    if (entry.wrongInRow > 0 && now - entry.lastWrong >= kWindowSeconds) {
        entry.wrongInRow = 0;
        entry.penalty = 0;
    }
    entry.lastWrong = now;
    ++entry.wrongInRow;
    ++entry.wrongUnreported;
    // Wrong guesses at 0, 10 and 20 make the third one exceed kFreeGuesses, giving a 1 s pause
    // until 21. Further guesses in the row give 2, 4, 8 and 16 s, then min(32, 30) caps the pause
    // at 30. Each pause runs from the time of its own guess.
    if (entry.wrongInRow > kFreeGuesses) {
        entry.penalty = entry.penalty == 0 ? kFirstPenalty : std::min(entry.penalty * 2, kMaxPenalty);
        entry.penaltyUntil = now + entry.penalty;
    }
}

uint32_t CJoinGuard::PenaltyLeft(uint32_t host, uint32_t now) const
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = entries.find(host);
    // Zero for an unknown address or a pause already over, otherwise the seconds until
    // penaltyUntil.
    return found == entries.end() || now >= found->second.penaltyUntil ? 0 : found->second.penaltyUntil - now;
}

std::vector<CJoinGuard::Report> CJoinGuard::TakeDueReports(uint32_t now)
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<Report> due;
    for (auto& [host, entry] : entries) {
        const bool pending = entry.wrongUnreported + entry.refusedUnreported > 0;
        // An address with pending counts is reported at once the first time, since lastReport is
        // empty, and after that at most every kReportInterval. The counts are zeroed once copied,
        // so each failure appears in one line only.
        if (pending && (!entry.lastReport || now - *entry.lastReport >= kReportInterval)) {
            due.push_back(Report{host, entry.wrongUnreported, entry.refusedUnreported, entry.penalty});
            entry.lastReport = now;
            entry.wrongUnreported = 0;
            entry.refusedUnreported = 0;
        }
    }
    // Quiet entries are dropped after the counts are taken, so an address whose counts were just
    // reported can go now if its pause and window are also over.
    ForgetQuiet(now);
    return due;
}

size_t CJoinGuard::AddressCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return entries.size();
}

std::string CJoinGuard::AddressText(uint32_t host)
{
    // Network byte order: the first byte in memory is the first part of the address.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&host);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

std::string CJoinGuard::ReportLine(const Report& report)
{
    char line[200];
    std::snprintf(line, sizeof line,
                  "Adresse %s: %zu falsche Passwoerter, %zu Beitritte ohne Pruefung abgewiesen, Pause zuletzt %u s "
                  "(weitere Fehlversuche werden eine Minute lang gesammelt)",
                  AddressText(report.host).c_str(), report.wrongPasswords, report.refusedUnchecked,
                  static_cast<unsigned>(report.penalty));
    return line;
}

// Nothing to pause and nothing to report, and the next guess would start afresh.
bool CJoinGuard::IsQuiet(const Entry& entry, uint32_t now)
{
    return now >= entry.penaltyUntil && now - entry.lastWrong >= kWindowSeconds &&
           entry.wrongUnreported + entry.refusedUnreported == 0;
}

CJoinGuard::Entry& CJoinGuard::EntryFor(uint32_t host, uint32_t now)
{
    const auto found = entries.find(host);
    if (found != entries.end()) {
        return found->second;
    }
    // A full table first drops every quiet entry. If that frees nothing, it erases the entry with
    // the oldest lastWrong, even one still paused or with unreported counts, so the table never
    // grows past kMaxAddresses.
    if (entries.size() >= kMaxAddresses) {
        ForgetQuiet(now);
    }
    if (entries.size() >= kMaxAddresses) {
        const auto quietest = std::min_element(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return a.second.lastWrong < b.second.lastWrong;
        });
        entries.erase(quietest);
    }
    // A new address starts from a zeroed Entry: no row, no pause and nothing to report.
    return entries[host];
}

void CJoinGuard::ForgetQuiet(uint32_t now)
{
    std::erase_if(entries, [now](const auto& entry) { return IsQuiet(entry.second, now); });
}
