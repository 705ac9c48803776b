// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cstdint>

#include "view/RacerColour.h"

namespace {

// Below this two taxis side by side, or two lines of the ranking, are easily mistaken.
constexpr float kDistinct = 0.4f;

bool Same(const RacerRgb& a, const RacerRgb& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

TEST(RacerColour, SameIdSameColourAndNeighboursDiffer)
{
    for (const uint16_t id : {uint16_t{0}, uint16_t{1}, uint16_t{5}, uint16_t{6}, uint16_t{1000}, uint16_t{65535}}) {
        EXPECT_TRUE(Same(RacerColour(id), RacerColour(id))) << id;
        EXPECT_FALSE(Same(RacerColour(id), RacerColour(static_cast<uint16_t>(id + 1)))) << id;
    }
}

TEST(RacerColour, AGameFullOfConsecutiveIdsHasNoTwoAlike)
{
    for (uint16_t first = 0; first < 20; ++first) {
        for (size_t i = 0; i < kRacerColourCount; ++i) {
            for (size_t j = i + 1; j < kRacerColourCount; ++j) {
                const float distance = ColourDistance(RacerColour(static_cast<uint16_t>(first + i)),
                                                      RacerColour(static_cast<uint16_t>(first + j)));
                EXPECT_GE(distance, kDistinct) << "ids " << first + i << " and " << first + j;
            }
        }
    }
}

TEST(RacerColour, NoRivalLooksLikeTheOwnYellowTaxi)
{
    for (uint16_t id = 0; id < kRacerColourCount; ++id) {
        EXPECT_GE(ColourDistance(RacerColour(id), kOwnTaxiYellow), kDistinct) << id;
    }
}

TEST(RacerColour, TheOwnTaxiIsUntintedAndEveryOtherTinted)
{
    EXPECT_FALSE(RacerTint(3, 3).has_value());
    ASSERT_TRUE(RacerTint(4, 3).has_value());
    EXPECT_TRUE(Same(*RacerTint(4, 3), RacerColour(4)));
    // Another racer whose id shares the palette entry of the own id is still tinted.
    EXPECT_TRUE(RacerTint(static_cast<uint16_t>(3 + kRacerColourCount), 3).has_value());
}

} // namespace
