// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The menu's list window: which entries of a long list are shown.
#include <gtest/gtest.h>

#include "view/ListWindow.h"

namespace {

TEST(MenuWindow, ShowsSixEntriesEndingAtTheHighlight)
{
    struct Case {
        int selected;
        int count;
        int first;
        int end;
    };
    const Case cases[] = {
        {0, 10, 0, 6},
        {5, 10, 0, 6},
        {6, 10, 1, 7},
        {7, 10, 2, 8},
        {9, 10, 4, 10},
        {0, 3, 0, 3},
        {2, 3, 0, 3},
        {0, 0, 0, 0},
        {12, 10, 4, 10}, // outside the list: the window of the nearest
                         // entry, not an empty one
        {-1, 10, 0, 6},
    };
    for (const Case& c : cases) {
        const ListWindow window = VisibleWindow(c.selected, c.count);
        EXPECT_EQ(window.first, c.first) << c.selected << " of " << c.count;
        EXPECT_EQ(window.end, c.end) << c.selected << " of " << c.count;
    }
}

} // namespace
