// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/ChatView.h"

#include <algorithm>

namespace chat {

namespace {

const char* const kPrompt = "> ";
const char kCursor = '_';

// The first row with this id and a non-empty name wins; an empty name counts as unlisted and gives
// "?".
std::string NameOf(uint16_t id, std::span<const RankingRow> players)
{
    for (const RankingRow& player : players) {
        if (player.id == id && !player.name.empty()) {
            return player.name;
        }
    }
    return "?";
}

} // namespace

std::vector<std::string> Labelled(const std::vector<ChatLine>& lines, std::span<const RankingRow> players, size_t count,
                                  uint64_t now, uint64_t maxAgeMs)
{
    std::vector<std::string> shown;
    for (const ChatLine& line : lines) {
        // A clock that went back counts as no time passed.
        const uint64_t age = now > line.receivedAt ? now - line.receivedAt : 0;
        // maxAgeMs 0 turns the age filter off. Example: now 15000, receivedAt 4000, maxAgeMs 10000
        // gives age 11000, so the line is dropped.
        if (maxAgeMs == 0 || age < maxAgeMs) {
            shown.push_back(NameOf(line.senderId, players) + ": " + line.text);
        }
    }
    // The age filter runs before this cut, so `count` counts only surviving lines; with 6 left and
    // count 4 the oldest 2 go.
    if (shown.size() > count) {
        shown.erase(shown.begin(), shown.end() - static_cast<std::ptrdiff_t>(count));
    }
    return shown;
}

std::vector<std::string> Rows(const std::vector<std::string>& lines, size_t columns, size_t maxRows)
{
    std::vector<std::string> rows;
    // With 0 columns `at` would never advance, so nothing is returned.
    if (columns == 0) {
        return rows;
    }
    for (const std::string& line : lines) {
        // `at == 0` gives an empty line one empty row. Example: 120 characters at 52 columns give
        // rows of 52, 52 and 16.
        for (size_t at = 0; at < line.size() || at == 0; at += columns) {
            rows.push_back(line.substr(at, columns));
        }
    }
    if (rows.size() > maxRows) {
        rows.erase(rows.begin(), rows.end() - static_cast<std::ptrdiff_t>(maxRows));
    }
    return rows;
}

std::string InputRow(const std::string& text, size_t columns)
{
    // The prompt's 2 characters plus the cursor: 3. With 75 columns room is 72, and a
    // 100-character text shows its last 72.
    const size_t fixed = std::char_traits<char>::length(kPrompt) + 1;
    // At 3 columns or fewer only the prompt and cursor remain.
    const size_t room = columns > fixed ? columns - fixed : 0;
    const std::string shown = text.size() > room ? text.substr(text.size() - room) : text;
    return kPrompt + shown + kCursor;
}

} // namespace chat
