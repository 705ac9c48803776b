// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The taxi's shadow: full and dark when standing, smaller and fainter with height, never
// gone, and sane for heights the taxi cannot have.
#include <gtest/gtest.h>

#include <limits>

#include "view/ShadowLook.h"

namespace {

// Standing must give exactly scale 1 and kFullAlpha. The loop then measures each later height
// against the look before it, so every step up must be strictly smaller and strictly fainter.
TEST(ShadowLook, ShrinksAndFadesAsTheTaxiClimbs)
{
    const ShadowLook standing = shadow::AtHeight(shadow::kStandingHeight);
    EXPECT_FLOAT_EQ(standing.scale, 1.0f);
    EXPECT_FLOAT_EQ(standing.alpha, shadow::kFullAlpha);

    ShadowLook last = standing;
    for (const float h : {0.5f, 1.0f, 2.0f, 3.0f, 3.9f}) {
        SCOPED_TRACE(h);
        const ShadowLook look = shadow::AtHeight(h);
        EXPECT_LT(look.scale, last.scale);
        EXPECT_LT(look.alpha, last.alpha);
        // The two ends bound every height in between, so even at 3.9 neither value may drop below
        // kSmallestScale or kFaintestAlpha.
        EXPECT_GE(look.scale, shadow::kSmallestScale);
        EXPECT_GE(look.alpha, shadow::kFaintestAlpha);
        last = look;
    }
}

// Heights at or below zero, including NaN, must give the standing look. Heights at kFadedHeight
// and above, including infinity, must give the faint end, so AtHeight never yields a value past
// either end.
TEST(ShadowLook, OutsideTheFlownHeightsItHoldsItsEnds)
{
    struct Case {
        float height;
        float scale, alpha;
    } cases[] = {
        {0.0f, 1.0f, shadow::kFullAlpha},
        {-3.0f, 1.0f, shadow::kFullAlpha},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f, shadow::kFullAlpha},
        {shadow::kFadedHeight, shadow::kSmallestScale, shadow::kFaintestAlpha},
        {40.0f, shadow::kSmallestScale, shadow::kFaintestAlpha},
        {std::numeric_limits<float>::infinity(), shadow::kSmallestScale, shadow::kFaintestAlpha},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const ShadowLook look = shadow::AtHeight(c.height);
        EXPECT_FLOAT_EQ(look.scale, c.scale);
        EXPECT_FLOAT_EQ(look.alpha, c.alpha);
    }
}

} // namespace
