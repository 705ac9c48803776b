// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the help screen teaches, page by page: the keys as bound, then the rules as the game
// applies them (flight, altitude, fuel, items, landing, walls, lives, score). Window-free:
// the menu draws a page's lines in the small font (8 pixels a character), a heading at
// kHeadingX and the text under it at kBodyX, from kFirstY down, kLineStep apart; the
// lowest line stays above the menu's entries and every line ends inside the panel.
//
//     for (size_t row = 0; row < helppages::Page(page).size(); ++row) ...
//     page = helppages::Next(page);
//
// Threading: stateless; any thread.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "view/KeyBindings.h"

struct HelpLine {
    bool heading; // a heading (upper case, ending in a colon) or text under it
    const char* text;
};

namespace helppages {

inline constexpr int kHeadingX = 100;
inline constexpr int kBodyX = 120;
inline constexpr int kFirstY = 350;
inline constexpr int kLineStep = 20;
// The entries stand on the line y = 120; a page's lines end where the key list ends.
inline constexpr int kLowestY = 170;
// The panel ends at x = 720; text keeps 20 units from its edge.
inline constexpr int kRightEdge = 700;
inline constexpr int kCharWidth = 8;

int Count();
// The lines of a page (0 = the key list, whose heading only is here); a page outside the
// range gives the first.
std::span<const HelpLine> Page(int page);
// The key list under its heading: every action with the key bound to it, two a line.
std::vector<std::string> KeyLines(const CKeyBindings& keys);
// Paging wraps round at either end.
int Next(int page);
int Previous(int page);
// "Seite 2/7" for page index 1.
std::string Indicator(int page);

int LineX(const HelpLine& line);
int LineY(int row);

} // namespace helppages
