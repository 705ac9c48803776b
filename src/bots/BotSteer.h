// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Headings and directions as the flight model has them: a heading h points the nose along
// (-cos h, sin h) in (x, z), in degrees.
// Threading: plain functions.
#pragma once

#include <cmath>

constexpr float kBotDegToRad = 0.017453292f;

// The heading whose nose points along (dx, dz), in [0, 360).
inline float HeadingOf(float dx, float dz)
{
    float h = std::atan2(dz, -dx) / kBotDegToRad;
    if (h < 0.0f) {
        h += 360.0f;
    }
    return h;
}

// From heading `from` to heading `to` the short way round, in (-180, 180].
inline float TurnBetween(float from, float to)
{
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    } else if (d <= -180.0f) {
        d += 360.0f;
    }
    return d;
}
