// The head-up display: the values it shows, the blinking of messages, and the bars where
// they are drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/GameWorld.h"

namespace {

TEST(HudValues, FrameRateClockAndBars)
{
    struct Rate {
        float frameTime;
        int shown;
    };
    for (const Rate& r :
         {Rate{0.004f, 99}, Rate{0.05f, 20}, Rate{1.0f / 60.0f, 59}, Rate{0.0f, 0}, Rate{-1.0f, 0}, Rate{2.0f, 0}}) {
        EXPECT_EQ(CHud::FrameRate(r.frameTime), r.shown) << r.frameTime;
    }

    struct Time {
        float seconds;
        int minutes;
        int secondsShown;
    };
    for (const Time& t : {Time{125.7f, 2, 5}, Time{3600.0f, 60, 0}, Time{59.99f, 0, 59}, Time{0.0f, 0, 0}}) {
        const CHud::Clock clock = CHud::ClockOf(t.seconds);
        EXPECT_EQ(clock.minutes, t.minutes) << t.seconds;
        EXPECT_EQ(clock.seconds, t.secondsShown) << t.seconds;
    }

    struct Bar {
        float value;
        int units;
    };
    for (const Bar& b : {Bar{100.0f, 100}, Bar{0.0f, 0}, Bar{37.9f, 37}, Bar{-2.5f, 0}}) {
        EXPECT_EQ(CHud::FuelBarWidth(b.value), b.units) << "fuel " << b.value;
    }
    for (const Bar& b : {Bar{50.0f, 50}, Bar{0.0f, 0}, Bar{130.0f, 100}, Bar{-1.0f, 0}}) {
        EXPECT_EQ(CHud::DamageBarWidth(b.value), b.units) << "damage " << b.value;
    }
    for (const Bar& b :
         {Bar{3.0f, 50}, Bar{1.0f, 0}, Bar{5.0f, 100}, Bar{2.0f, 25}, Bar{0.2f, 0}, Bar{6.0f, 100}, Bar{0.0f, 0}}) {
        EXPECT_EQ(CHud::GaugeBarHeight(b.value), b.units) << "height " << b.value;
    }
}

class Hud : public GameWorld {
protected:
    // Which of `frames` calls of one message with this period were drawn.
    std::vector<bool> Blinking(float period, int frames)
    {
        std::vector<bool> shown;
        for (int i = 0; i < frames; ++i) {
            shown.push_back(game->hud->ShowMessage("- Wenig Treibstoff! -", 300, 100, period));
        }
        return shown;
    }
};

TEST_F(Hud, MessagesBlinkHiddenFirstThenShownForAPeriodEach)
{
    StartLevel();
    CTimer::Get()->frameTime = 0.125f;
    // Period 0.5 is four frames: hidden while the clock is below it, shown up to twice it.
    const std::vector<bool> expected = {false, false, false, true, true, true, true, true,
                                        false, false, false, true, true, true, true, true};
    EXPECT_EQ(Blinking(0.5f, 16), expected);

    game->hud->blinkTime = 0.0f;
    const std::vector<bool> steady(5, true);
    EXPECT_EQ(Blinking(0.0f, 5), steady) << "period 0 is shown every frame";

    // A long steady message must not leave the next blinking one lit for seconds.
    game->hud->blinkTime = 0.0f;
    Blinking(0.0f, 400);
    const std::vector<bool> after = Blinking(0.5f, 8);
    EXPECT_EQ(std::count(after.begin(), after.end(), false), 2);
}

TEST_F(Hud, FuelBarAndHeightGaugeAreDrawnToTheirValues)
{
    StartLevel();
    struct Case {
        float fuel;
        float height;
    };
    for (const Case& c : {Case{100.0f, 3.0f}, Case{0.0f, 0.5f}}) {
        SCOPED_TRACE(c.fuel);
        Local().fuel = c.fuel;
        Local().positionY = c.height;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        game->hud->Draw();
        Screenshot(c.fuel > 0.0f ? "hud-full" : "hud-empty");
        const Rgb fuelEnd = Pixel(175, 24);
        const Rgb gaugeLow = Pixel(786, 50);
        if (c.fuel > 0.0f) {
            EXPECT_GT(fuelEnd[1], 200) << "a full bar reaches the frame's right end";
            EXPECT_LT(fuelEnd[0], 30) << "in pure green";
            EXPECT_GT(gaugeLow[1], 200) << "height 3 fills the gauge up to 60";
        } else {
            EXPECT_LT(fuelEnd[1], 30) << "an empty tank draws no bar";
            EXPECT_LT(gaugeLow[1], 30) << "below height 1 the gauge is empty";
        }
        EXPECT_LT(Pixel(786, 66)[1], 30) << "above its value the gauge is empty";
    }
}

TEST_F(Hud, ScoreLivesAndLevelAreShownWhateverTheGhostFlag)
{
    StartLevel();
    Local().ghost = true;
    Local().fuel = 100.0f;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    game->hud->Draw();
    EXPECT_LT(Pixel(175, 24)[1], 30) << "a ghost has no fuel bar";
    const auto lit = [](int left, int bottom) {
        int count = 0;
        for (int x = left; x < left + 90; ++x) {
            for (int y = bottom - 2; y < bottom + 12; ++y) {
                count += Pixel(x, y)[0] > 128 ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(lit(670, 20), 20) << "the score line";
    EXPECT_GT(lit(670, 570), 20) << "the lives line";
    EXPECT_GT(lit(20, 570), 20) << "the level line";
}

} // namespace
