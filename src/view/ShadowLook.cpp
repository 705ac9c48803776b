// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/ShadowLook.h"

#include <algorithm>

namespace shadow {

ShadowLook AtHeight(float heightAboveSurface)
{
    float t = (heightAboveSurface - kStandingHeight) / (kFadedHeight - kStandingHeight);
    // NaN lands on the standing look.
    t = t > 0.0f ? std::min(t, 1.0f) : 0.0f;
    ShadowLook look;
    look.scale = 1.0f - (1.0f - kSmallestScale) * t;
    look.alpha = kFullAlpha - (kFullAlpha - kFaintestAlpha) * t;
    return look;
}

} // namespace shadow
