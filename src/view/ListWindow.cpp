// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/ListWindow.h"

#include <algorithm>

ListWindow VisibleWindow(int selected, int count, int visible)
{
    if (count <= 0) {
        return {};
    }
    visible = std::max(1, visible);
    const int s = std::clamp(selected, 0, count - 1);
    // Example: selected 8 of 10 with 6 visible gives first 3 and end 9, so entry 8 is the last
    // shown; selected 2 gives 0 to 6.
    return {std::max(0, s - (visible - 1)), std::min(count, std::max(visible, s + 1))};
}
