// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The fuel bar's refill: it fills up to the tank and glows while and shortly after it does.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "view/FuelDisplay.h"

namespace {

struct Step {
    float fuel;
    float elapsed;
    float shown;
    float glow;
};

void Play(const char* name, const std::vector<Step>& steps)
{
    CFuelDisplay display;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        display.Update(s.fuel, s.elapsed);
        EXPECT_NEAR(display.Shown(), s.shown, 1e-3f) << name << ", step " << i;
        EXPECT_NEAR(display.Glow(), s.glow, 1e-3f) << name << ", step " << i;
    }
}

TEST(FuelDisplay, ARefillFillsTheBarAndGlowsThenFades)
{
    // 150 units a second; the glow fades over 0.6 s once the bar has caught up.
    Play("pickup", {
                       {20.0f, 0.1f, 20.0f, 0.0f},   // the first value is shown as it is, no glow
                       {100.0f, 0.2f, 50.0f, 1.0f},  // fuel item: the bar fills, 30 units
                       {100.0f, 0.2f, 80.0f, 1.0f},  // still filling
                       {100.0f, 0.2f, 100.0f, 1.0f}, // caught up within this frame
                       {100.0f, 0.3f, 100.0f, 0.5f}, // half faded
                       {100.0f, 0.3f, 100.0f, 0.0f},
                       {100.0f, 0.3f, 100.0f, 0.0f}, // and stays off
                   });
    Play("burning while it glows", {
                                       {50.0f, 0.0f, 50.0f, 0.0f},
                                       {60.0f, 0.1f, 60.0f, 1.0f},
                                       {59.0f, 0.3f, 59.0f, 0.5f},  // a fall is followed at once
                                       {70.0f, 0.05f, 66.5f, 1.0f}, // a new rise lights it again
                                   });
}

TEST(FuelDisplay, FallingFuelIsFollowedAtOnceWithoutGlow)
{
    Play("thrust", {
                       {100.0f, 0.0f, 100.0f, 0.0f},
                       {99.0f, 0.02f, 99.0f, 0.0f},
                       {0.0f, 0.02f, 0.0f, 0.0f},
                   });
}

TEST(FuelDisplay, ValuesOutsideTheTankAreHeldToIt)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Play("bounds", {
                       {150.0f, 0.0f, 100.0f, 0.0f},
                       {-5.0f, 0.1f, 0.0f, 0.0f},
                       {nan, 0.1f, 0.0f, 0.0f},
                       {100.0f, nan, 0.0f, 1.0f}, // no time passed: the fill has not begun
                       {100.0f, -1.0f, 0.0f, 1.0f},
                   });
}

} // namespace
