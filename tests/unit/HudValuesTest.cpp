// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The head-up display's values without a window: the numbers and lines it shows, the
// blinking of messages, and the race ranking's refresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "view/HudValues.h"
#include "view/RaceRanking.h"

namespace {

TEST(HudValues, FrameRateClockAndBars)
{
    struct Rate {
        float frameTime;
        int shown;
    };
    for (const Rate& r :
         {Rate{0.004f, 99}, Rate{0.05f, 20}, Rate{1.0f / 60.0f, 59}, Rate{0.0f, 0}, Rate{-1.0f, 0}, Rate{2.0f, 0}}) {
        EXPECT_EQ(hud::FrameRate(r.frameTime), r.shown) << r.frameTime;
    }

    struct Time {
        float seconds;
        int minutes;
        int secondsShown;
    };
    for (const Time& t : {Time{125.7f, 2, 5}, Time{3600.0f, 60, 0}, Time{59.99f, 0, 59}, Time{0.0f, 0, 0}}) {
        const hud::Clock clock = hud::ClockOf(t.seconds);
        EXPECT_EQ(clock.minutes, t.minutes) << t.seconds;
        EXPECT_EQ(clock.seconds, t.secondsShown) << t.seconds;
    }

    struct Bar {
        float value;
        int units;
    };
    for (const Bar& b : {Bar{100.0f, 100}, Bar{0.0f, 0}, Bar{37.9f, 37}, Bar{-2.5f, 0}}) {
        EXPECT_EQ(hud::FuelBarWidth(b.value), b.units) << "fuel " << b.value;
    }
    for (const Bar& b : {Bar{50.0f, 50}, Bar{0.0f, 0}, Bar{130.0f, 100}, Bar{-1.0f, 0}}) {
        EXPECT_EQ(hud::DamageBarWidth(b.value), b.units) << "damage " << b.value;
    }
    for (const Bar& b :
         {Bar{3.0f, 50}, Bar{1.0f, 0}, Bar{5.0f, 100}, Bar{2.0f, 25}, Bar{0.2f, 0}, Bar{6.0f, 100}, Bar{0.0f, 0}}) {
        EXPECT_EQ(hud::GaugeBarHeight(b.value), b.units) << "height " << b.value;
    }
}

TEST(HudValues, LinesReadAsTheDisplayShowsThem)
{
    struct Case {
        std::string shown;
        std::string expected;
    };
    const Case cases[] = {
        {hud::FrameRateText(0.05f), "20 fps"},
        {hud::FrameRateText(0.001f), "99 fps"},
        {hud::ClockText(125.7f), "02:05"},
        {hud::ClockText(3600.0f), "60:00"},
        {hud::LevelText(false, 3, 0), "Level: 03"},
        {hud::LevelText(true, 0, 3), "Level: 01/03"}, // the race's round counts from 1
        {hud::LevelText(true, 1, 0), "Level: 02/00"}, // rounds not yet known
        {hud::LivesText(-1), "Lives: -1"},
        {hud::ScoreText(300), "Score: 300"},
        {hud::LifeLostText(3), "- Taxi verloren! Noch 2 Leben -"},
        {hud::LifeLostText(1), "- Taxi verloren! Jetzt kommt das letzte Leben -"},
        {hud::LifeLostText(0), "- Taxi verloren! Das war das letzte Leben -"},
        {hud::RankingText(1, RankingRow{7, "PILOT%s", 2}), "#2: PILOT%s (2)"}, // a name is data
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.shown, c.expected);
    }
}

// Which of `frames` frames of one message with this period show it.
std::vector<bool> Blinking(float& clock, float frameTime, float period, int frames)
{
    std::vector<bool> shown;
    for (int i = 0; i < frames; ++i) {
        shown.push_back(hud::AdvanceBlink(clock, frameTime, period));
    }
    return shown;
}

TEST(HudValues, MessagesBlinkHiddenFirstThenShownForAPeriodEach)
{
    float clock = 0.0f;
    // Period 0.5 is four frames: hidden while the clock is below it, shown up to twice it.
    const std::vector<bool> expected = {false, false, false, true, true, true, true, true,
                                        false, false, false, true, true, true, true, true};
    EXPECT_EQ(Blinking(clock, 0.125f, 0.5f, 16), expected);

    clock = 0.0f;
    const std::vector<bool> steady(5, true);
    EXPECT_EQ(Blinking(clock, 0.125f, 0.0f, 5), steady) << "period 0 is shown every frame";

    // A long steady message must not leave the next blinking one lit for seconds.
    clock = 0.0f;
    Blinking(clock, 0.125f, 0.0f, 400);
    const std::vector<bool> after = Blinking(clock, 0.125f, 0.5f, 8);
    EXPECT_EQ(std::count(after.begin(), after.end(), false), 2);
}

std::vector<uint16_t> Ids(const CRaceRanking& ranking)
{
    std::vector<uint16_t> ids;
    for (const RankingRow& row : ranking.Rows()) {
        ids.push_back(row.id);
    }
    return ids;
}

// Each step offers a copy of the player list at a tick; the ranking takes it only when
// one is due, sorted by wins.
TEST(RaceRanking, TakesACopyAtMostOnceASecondAndKeepsTheFinalWins)
{
    struct Step {
        uint32_t now;
        bool finalWins;
        std::vector<RankingRow> list;
        bool due;
        std::vector<uint16_t> ranked;
    };
    const std::vector<RankingRow> early = {{2, "A", 0}, {7, "B", 2}, {9, "C", 1}, {4, "D", 1}};
    const std::vector<RankingRow> later = {{2, "A", 5}, {7, "B", 2}, {9, "C", 1}, {4, "D", 1}};
    const std::vector<RankingRow> finished = {{2, "A", 5}, {7, "B", 3}};
    const std::vector<RankingRow> left = {{7, "B", 3}};
    const Step steps[] = {
        {0, false, early, true, {7, 9, 4, 2}},     // the first copy at once, even at tick 0
        {1000, false, later, false, {7, 9, 4, 2}}, // not yet a second after it (taken at 1)
        {1002, false, later, true, {2, 7, 9, 4}},  // equal wins keep the list's order
        {1500, true, finished, true, {2, 7}},      // the final wins come at once
        {9000, true, left, false, {2, 7}},         // and are kept, whoever leaves
        {20000, false, left, false, {2, 7}},
    };
    CRaceRanking ranking;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.now);
        EXPECT_EQ(ranking.Due(step.now, step.finalWins), step.due);
        if (ranking.Due(step.now, step.finalWins)) {
            ranking.Take(step.list, step.finalWins, step.now);
        }
        EXPECT_EQ(Ids(ranking), step.ranked);
    }
    EXPECT_TRUE(ranking.HoldsFinalWins());
    ranking.Expire();
    EXPECT_FALSE(ranking.Due(30000, true)) << "the final wins stay, however old";

    CRaceRanking fresh;
    fresh.Take(early, false, 500);
    EXPECT_FALSE(fresh.Due(1500, false));
    fresh.Expire();
    EXPECT_TRUE(fresh.Due(1500, false)) << "as if a second had passed";
}

} // namespace
