// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/RoundResultText.h"

#include <cstdio>

#include "core/Language.h"

namespace hud {

std::string RoundResultText(const RoundResult& result)
{
    // snprintf cuts a line that outgrows the 96 bytes, such as one with a very long name.
    char text[96];
    if (!result.known) {
        // The log counts rounds from 0, so round 0 reads as Runde 1.
        std::snprintf(text, sizeof text, _("Runde %d: Sieger unbekannt"), result.round + 1);
    } else if (!result.hasWinner) {
        std::snprintf(text, sizeof text, _("Runde %d: kein Sieger"), result.round + 1);
    } else if (result.milliseconds) {
        // Milliseconds rounded to tenths: 23450 + 50 = 23500, / 100 = 235, printed as 23,5 s.
        const uint64_t tenths = (*result.milliseconds + 50) / 100;
        std::snprintf(text, sizeof text, _("Runde %d: %s (%llu,%llu s)"), result.round + 1, result.winnerName.c_str(),
                      static_cast<unsigned long long>(tenths / 10), static_cast<unsigned long long>(tenths % 10));
    } else {
        // A winner whose time is unknown gets no time in brackets.
        std::snprintf(text, sizeof text, _("Runde %d: %s"), result.round + 1, result.winnerName.c_str());
    }
    return text;
}

} // namespace hud
