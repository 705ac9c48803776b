// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The answer to a picked-up star: the points rising and fading for a second, the sparks
// flying out, and how many are kept at once.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "view/PickupPopups.h"

namespace {

using Popup = CPickupPopups::Popup;

// Straight-line distance from a spark to the popup's item position, using the three-argument
// std::hypot, so the spark tests can measure how far each spark has flown.
float Distance(const CPickupPopups::Spark& spark, const Popup& from)
{
    return std::hypot(spark.x - from.x, spark.y - from.y, spark.z - from.z);
}

// Forty-nine frames of 0.02 s bring the age to 0.98 s, and the popup must still be live. One more
// frame of 0.03 s takes it to 1.01 s, after which it must be gone.
TEST(PickupPopups, ThePointsRiseAndFadeOverTheirLifeThenGo)
{
    CPickupPopups popups;
    popups.Add(3.0f, 1.25f, 4.0f, 100);
    ASSERT_EQ(popups.Live().size(), 1u);
    // Copied by value, so the later Advance calls cannot change the starting values checked here.
    const Popup first = popups.Live()[0];
    EXPECT_EQ(CPickupPopups::Label(first), "+100");
    // At age 0 the text sits kTextLift above the y the item was added at, and it is fully opaque.
    EXPECT_FLOAT_EQ(CPickupPopups::TextHeight(first), 1.25f + CPickupPopups::kTextLift);
    EXPECT_FLOAT_EQ(CPickupPopups::TextAlpha(first), 1.0f);

    float height = CPickupPopups::TextHeight(first);
    float alpha = 1.0f;
    // On every frame the height must rise strictly and the alpha must not grow, while x and z stay
    // where the item was.
    for (int frame = 1; frame < 50; ++frame) {
        popups.Advance(0.02f);
        ASSERT_EQ(popups.Live().size(), 1u) << "frame " << frame;
        const Popup& p = popups.Live()[0];
        EXPECT_GT(CPickupPopups::TextHeight(p), height) << "frame " << frame;
        EXPECT_LE(CPickupPopups::TextAlpha(p), alpha) << "frame " << frame;
        EXPECT_FLOAT_EQ(p.x, 3.0f);
        EXPECT_FLOAT_EQ(p.z, 4.0f);
        height = CPickupPopups::TextHeight(p);
        alpha = CPickupPopups::TextAlpha(p);
    }
    // At 0.98 s the alpha must be under 0.1, and the total rise must be no more than kRise above
    // the starting height.
    EXPECT_LT(alpha, 0.1f) << "nearly faded out just before the end";
    EXPECT_LE(height, 1.25f + CPickupPopups::kTextLift + CPickupPopups::kRise);
    popups.Advance(0.03f);
    EXPECT_TRUE(popups.Live().empty()) << "gone after a second";
}

// A step of zero, a negative step and a NaN step must each leave the age at exactly 0. A single
// infinite step must age the popup past its life at once.
TEST(PickupPopups, TimesThatAreNoPositiveNumberAgeNothing)
{
    CPickupPopups popups;
    popups.Add(0.0f, 0.0f, 0.0f, 100);
    for (const float t : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        popups.Advance(t);
    }
    ASSERT_EQ(popups.Live().size(), 1u);
    EXPECT_FLOAT_EQ(popups.Live()[0].age, 0.0f);
    popups.Advance(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(popups.Live().empty());
}

// Each Add is followed by 0.01 s, so every popup has a different age. With kMaxLive at six, eight
// popups are added at x = 0..7, and the two oldest (x 0 and 1) must be dropped, leaving x 2 at the
// front and x 7 at the back.
TEST(PickupPopups, AtMostSixAtOnceTheOldestGoingFirst)
{
    CPickupPopups popups;
    for (int i = 0; i < CPickupPopups::kMaxLive + 2; ++i) {
        popups.Add(static_cast<float>(i), 0.0f, 0.0f, 100);
        popups.Advance(0.01f);
    }
    ASSERT_EQ(popups.Live().size(), static_cast<size_t>(CPickupPopups::kMaxLive));
    EXPECT_FLOAT_EQ(popups.Live().front().x, 2.0f);
    EXPECT_FLOAT_EQ(popups.Live().back().x, static_cast<float>(CPickupPopups::kMaxLive + 1));
    popups.Clear();
    EXPECT_TRUE(popups.Live().empty());
}

// A popup with zero or negative points gets an empty label. A positive value is shown with a plus
// sign, as 250 becomes "+250".
TEST(PickupPopups, AnItemWithoutPointsSaysNothing)
{
    for (const int points : {0, -5}) {
        EXPECT_EQ(CPickupPopups::Label(Popup{0.0f, 0.0f, 0.0f, 0.0f, points}), "");
    }
    EXPECT_EQ(CPickupPopups::Label(Popup{0.0f, 0.0f, 0.0f, 0.0f, 250}), "+250");
}

// The sparks start at the item, fly apart in different directions, fade, and never leave
// the reach.
TEST(PickupPopups, TheSparksBurstOutOfTheItemAndFade)
{
    // The item sits at (1, 2, 3) at age 0. The fifth field carries the points, as in the label
    // test.
    const Popup born{1.0f, 2.0f, 3.0f, 0.0f, 100};
    Popup later = born;
    for (int i = 0; i < CPickupPopups::kSparks; ++i) {
        SCOPED_TRACE(i);
        // At age 0 every spark must start on the item itself, within 1e-6.
        EXPECT_NEAR(Distance(CPickupPopups::SparkOf(born, i), born), 0.0f, 1e-6f);
        float last = 0.0f;
        // As the age grows, each spark must move strictly farther out without passing kSparkReach
        // (with 1e-5 slack). Its size must stay positive, and its alpha must fall as 1 - age, for
        // example 0.3 at age 0.7.
        for (const float age : {0.1f, 0.4f, 0.7f, 0.99f}) {
            later.age = age;
            const CPickupPopups::Spark spark = CPickupPopups::SparkOf(later, i);
            EXPECT_GT(Distance(spark, born), last) << "age " << age;
            EXPECT_LE(Distance(spark, born), CPickupPopups::kSparkReach + 1e-5f);
            EXPECT_GT(spark.size, 0.0f);
            EXPECT_NEAR(spark.alpha, 1.0f - age, 1e-5f);
            last = Distance(spark, born);
        }
    }
    // Halfway through the life, each pair of sparks with neighbouring indices must be more than
    // 0.1 apart. That gives kSparks - 1 pairs, all of which must count.
    later.age = 0.5f;
    int apart = 0;
    for (int i = 1; i < CPickupPopups::kSparks; ++i) {
        const CPickupPopups::Spark a = CPickupPopups::SparkOf(later, i - 1);
        const CPickupPopups::Spark b = CPickupPopups::SparkOf(later, i);
        apart += std::hypot(a.x - b.x, a.y - b.y, a.z - b.z) > 0.1f ? 1 : 0;
    }
    EXPECT_EQ(apart, CPickupPopups::kSparks - 1) << "no two neighbouring sparks together";
}

} // namespace
