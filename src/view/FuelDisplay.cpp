// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/FuelDisplay.h"

#include <algorithm>
#include <cmath>

void CFuelDisplay::Update(float fuel, float elapsed)
{
    // A value that is no number would stay in the bar for good: it counts as empty.
    fuel = std::isfinite(fuel) ? std::clamp(fuel, 0.0f, 100.0f) : 0.0f;
    elapsed = std::isfinite(elapsed) ? std::max(elapsed, 0.0f) : 0.0f;
    if (!started) {
        started = true;
        shown = fuel;
        return;
    }
    if (fuel > shown) {
        shown = std::min(fuel, shown + kFillRate * elapsed);
        sinceFilled = 0.0f;
        return;
    }
    shown = fuel;
    sinceFilled = std::min(sinceFilled + elapsed, kGlowFade);
}

float CFuelDisplay::Glow() const
{
    return 1.0f - sinceFilled / kGlowFade;
}
