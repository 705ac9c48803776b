// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the chat shows: the received lines labelled with their senders' names, the newest
// few (in the race only those of the last seconds), cut into rows that fit their place,
// and the row of the line being typed. Window-free: the fonts and places live in
// render/ChatDraw.
//
//     std::vector<std::string> lines = chat::Labelled(received, players, chat::kHudLines, now, chat::kHudShowMs);
//     for (const std::string& row : chat::Rows(lines, chat::kHudColumns, chat::kHudRows)) ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/ChatLine.h"
#include "view/HudValues.h"

namespace chat {

// The lobby's box and the race's display.
inline constexpr size_t kLobbyLines = 6;
inline constexpr size_t kLobbyColumns = 52;
inline constexpr size_t kLobbyRows = 15;
inline constexpr size_t kHudLines = 4;
inline constexpr uint64_t kHudShowMs = 10000;
inline constexpr size_t kHudColumns = 92;
inline constexpr size_t kHudRows = 8;
// The typing row: the lobby's and the race's width in characters.
inline constexpr size_t kLobbyInputColumns = 75;
inline constexpr size_t kHudInputColumns = 93;

// "NAME: text" for the newest `count` lines, oldest first; the name from `players`, "?"
// for a sender not listed. With maxAgeMs, only lines received less than that long before
// `now`.
std::vector<std::string> Labelled(const std::vector<ChatLine>& lines, std::span<const RankingRow> players, size_t count,
                                  uint64_t now = 0, uint64_t maxAgeMs = 0);

// The lines cut into rows of at most `columns` characters, oldest first; when there are
// more than maxRows, the newest maxRows.
std::vector<std::string> Rows(const std::vector<std::string>& lines, size_t columns, size_t maxRows);

// The row of the line being typed: a prompt, the text and a cursor; a text too long for
// `columns` shows its end.
std::string InputRow(const std::string& text, size_t columns);

} // namespace chat
