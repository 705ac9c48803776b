// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/RacerColour.h"

#include <array>
#include <cmath>

namespace {

// Bright enough to read as text on the dark panels, far from each other and from yellow.
constexpr std::array<RacerRgb, kRacerColourCount> kPalette = {{
    {1.0f, 0.25f, 0.25f},  // red
    {0.3f, 0.5f, 1.0f},    // blue
    {0.2f, 0.9f, 0.3f},    // green
    {1.0f, 0.35f, 1.0f},   // magenta
    {0.2f, 0.9f, 1.0f},    // cyan
    {0.95f, 0.95f, 0.95f}, // white
}};

} // namespace

RacerRgb RacerColour(uint16_t id)
{
    return kPalette[id % kPalette.size()];
}

std::optional<RacerRgb> RacerTint(uint16_t id, uint16_t ownId)
{
    if (id == ownId) {
        return std::nullopt;
    }
    return RacerColour(id);
}

float ColourDistance(const RacerRgb& a, const RacerRgb& b)
{
    return std::hypot(a.r - b.r, a.g - b.g, a.b - b.b);
}
