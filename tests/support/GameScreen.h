// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Marks of the game's screens in a picture of its window, so an end-to-end test can wait
// for a screen instead of sleeping. Each looks for colours the game draws exactly.
#pragma once

#include <chrono>
#include <cstdlib>
#include <string>

#include "support/Picture.h"
#include "support/VirtualDisplay.h"
#include "support/Wait.h"

namespace screen {

// The menus' text green (0, 0.8, 0), or the highlighted entry's pulsing pale green
// (0.3..0.6, 1, 0.3..0.6).
inline bool MenuGreen(const Rgb& c)
{
    const bool green = c[0] <= 16 && c[2] <= 16 && c[1] >= 100;
    const bool highlight = c[1] >= 230 && c[0] >= 60 && c[0] <= 170 && std::abs(c[0] - c[2]) <= 8;
    return green || highlight;
}

// Every menu screen has a title rule from (100, 400) to (700, 400) in (0, 150, 0); no
// game frame and no countdown draws one.
inline bool ShowsMenu(const Picture& picture)
{
    const auto rule = [](const Rgb& c) { return c[0] <= 20 && c[2] <= 20 && std::abs(c[1] - 150) <= 20; };
    for (int y = 398; y <= 402; ++y) {
        if (picture.Count(100, y, 600, 1, rule) >= 400) {
            return true;
        }
    }
    return false;
}

// The entries listed one under another from (x, y), 30 units apart, as far as they go.
inline int MenuEntries(const Picture& picture, int x, int y)
{
    int entries = 0;
    while (entries < 8 && picture.Count(x, y - 30 * entries - 4, 80, 18, MenuGreen) >= 20) {
        ++entries;
    }
    return entries;
}

// The players a lobby lists: a 4 by 4 square at (108, 353 - 30 i) each, red while the
// player is not ready, bright green once ready.
inline int LobbyPlayers(const Picture& picture)
{
    const auto mark = [](const Rgb& c) {
        return c[2] <= 16 && ((c[0] >= 200 && c[1] <= 16) || (c[0] <= 16 && c[1] >= 200));
    };
    int players = 0;
    while (players < 16 && picture.Count(106, 351 - 30 * players, 8, 8, mark) >= 9) {
        ++players;
    }
    return players;
}

// Share of the pixels that are not black: a level's world fills the window, the text of
// a countdown hardly any of it.
inline double LitShare(const Picture& picture)
{
    const int lit =
        picture.Count(0, 0, picture.width, picture.height, [](const Rgb& c) { return c[0] + c[1] + c[2] > 24; });
    return picture.width * picture.height > 0 ? static_cast<double>(lit) / (picture.width * picture.height) : 0.0;
}

// Keys reach the game once its main loop draws the main menu and its window has the
// keyboard focus; sent earlier they can be lost. Empty when ready, else what is missing.
inline std::string WaitUntilTakesKeys(const VirtualDisplay& display, const std::string& window,
                                      std::chrono::milliseconds limit)
{
    if (window.empty()) {
        return "no window";
    }
    if (!display.WaitForPicture(window, ShowsMenu, limit)) {
        return "no main menu";
    }
    if (!Eventually([&] { return display.Focus(window); }, limit, std::chrono::milliseconds(100))) {
        return "no keyboard focus";
    }
    return "";
}

} // namespace screen
