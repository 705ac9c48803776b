// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Which entries of a menu list fit on screen. Window-free: the menus draw the entries
// from first to end (exclusive).
#pragma once

struct ListWindow {
    int first = 0;
    int end = 0;

    bool operator==(const ListWindow&) const = default;
};

inline constexpr int kVisibleEntries = 6;

// At most `visible` entries show; past the last of them the list scrolls so that
// the highlighted entry is the last one shown. A highlight outside the list shows the
// window of the nearest entry; an empty list shows nothing.
ListWindow VisibleWindow(int selected, int count, int visible = kVisibleEntries);
