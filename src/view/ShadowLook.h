// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How the taxi's shadow looks at a height above the surface under it: full size and
// darkest when the taxi stands, smaller and fainter as it climbs, still seen at the top.
// Window-free: render/play draws it.
#pragma once

struct ShadowLook {
    float scale = 1.0f; // of the taxi's own length and width
    float alpha = 0.0f; // darkness at the centre, fading out to the rim
};

namespace shadow {

// From the height of a taxi standing on a platform up to this height above the surface
// the shadow shrinks and fades; above it, it stays as it is there.
inline constexpr float kStandingHeight = 0.2f;
inline constexpr float kFadedHeight = 4.0f;
inline constexpr float kSmallestScale = 0.6f;
inline constexpr float kFullAlpha = 0.75f;
inline constexpr float kFaintestAlpha = 0.4f;

ShadowLook AtHeight(float heightAboveSurface);

} // namespace shadow
