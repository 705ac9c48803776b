// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/RoundBanner.h"

#include <algorithm>
#include <cstdio>

#include "core/Language.h"

// Picks one of three headlines (no winner, own win, another racer's win) and restarts the
// countdown at kShowSeconds, so a second announcement replaces the first one in full.
void CRoundBanner::Announce(int round, const std::optional<std::string>& winner, bool own, float seconds)
{
    char line[128];
    if (!winner.has_value()) {
        std::snprintf(line, sizeof(line), _("Runde %d: kein Sieger"), round);
    } else if (own) {
        std::snprintf(line, sizeof(line), _("Du gewinnst Runde %d!"), round);
    } else {
        std::snprintf(line, sizeof(line), _("%s gewinnt Runde %d!"), winner->c_str(), round);
    }
    headline = line;
    detail.clear();
    if (winner.has_value() && seconds >= 0.0f) {
        // Tenths with the decimal comma; a time with a fraction always takes the plural.
        const int tenths = static_cast<int>(seconds * 10.0f + 0.5f);
        // For 23.36 s: 233.6 + 0.5 truncates to 234, printed as 23,4.
        std::snprintf(line, sizeof(line), _("Zeit: %d,%d Sekunden"), tenths / 10, tenths % 10);
        detail = line;
    }
    // The own flag counts only when there is a winner.
    ownWin = winner.has_value() && own;
    left = kShowSeconds;
}

void CRoundBanner::Update(float frameTime)
{
    // A negative frame time counts as none, and left stops at zero.
    left = std::max(0.0f, left - std::max(0.0f, frameTime));
}
