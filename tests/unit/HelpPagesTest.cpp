// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The help pages: each fits the menu's panel in its small font, and what they tell of
// the rules holds in the game's own flight model and scoring.
#include <SDL_keysym.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "rules/PlayerRules.h"
#include "rules/TaxiFlight.h"
#include "view/HelpPages.h"

namespace {

TEST(HelpPages, EveryPageOpensWithAHeadingAndFitsThePanel)
{
    ASSERT_GE(helppages::Count(), 2);
    for (int page = 0; page < helppages::Count(); ++page) {
        const auto lines = helppages::Page(page);
        ASSERT_FALSE(lines.empty()) << "page " << page;
        EXPECT_TRUE(lines.front().heading) << "page " << page;
        EXPECT_GE(helppages::LineY(static_cast<int>(lines.size()) - 1), helppages::kLowestY)
            << "page " << page << " reaches the entries";
        for (const HelpLine& line : lines) {
            const int width = helppages::kCharWidth * static_cast<int>(std::strlen(line.text));
            EXPECT_LE(helppages::LineX(line) + width, helppages::kRightEdge) << "page " << page << ": " << line.text;
            if (line.heading) {
                EXPECT_EQ(std::string(line.text).back(), ':') << line.text;
            }
            // The bitmap font has no umlauts: German is written with ae, oe, ue, ss.
            for (const char* c = line.text; *c != '\0'; ++c) {
                EXPECT_TRUE(*c >= 0x20 && *c <= 0x7e) << "page " << page << ": " << line.text;
            }
        }
    }
}

TEST(HelpPages, TheFirstPageIsTheKeyListWhereItAlwaysStood)
{
    const auto heading = helppages::Page(0);
    ASSERT_EQ(heading.size(), 1u);
    EXPECT_STREQ(heading[0].text, "TASTENBELEGUNG:");
    EXPECT_EQ(helppages::LineX(heading[0]), 100);
    EXPECT_EQ(helppages::LineY(0), 350);
    const CKeyBindings defaults;
    const std::vector<std::string> lines = helppages::KeyLines(defaults);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "F1...............Diese Hilfe        ESC..............Menue");
    EXPECT_EQ(lines[1], "Pfeil links......Links drehen       Pfeil rechts.....Rechts drehen");
    EXPECT_EQ(lines[2], "Pfeil hoch.......Schub nach vorn    Leertaste........Schub nach oben");
    EXPECT_EQ(lines[3], "STRG links.......Schub nach unten   T................Chat (Rennen)");
    EXPECT_EQ(lines[4], "W................Kamerazoom +       S................Kamerazoom -");
    EXPECT_EQ(lines[5], "E................Kamerawinkel +     D................Kamerawinkel -");
}

// The key list says what the player bound, and fits the panel whatever the key's name.
TEST(HelpPages, TheKeyListShowsTheBoundKeysAndFitsThePanel)
{
    CKeyBindings keys;
    ASSERT_EQ(keys.Bind(KEY_THRUST, SDLK_w), CKeyBindings::EBindResult::SWAPPED);
    ASSERT_EQ(keys.Bind(KEY_PAUSE, SDLK_p), CKeyBindings::EBindResult::BOUND);
    ASSERT_EQ(keys.Bind(KEY_CLIMB, SDLK_RSHIFT), CKeyBindings::EBindResult::BOUND);
    const std::vector<std::string> lines = helppages::KeyLines(keys);
    EXPECT_EQ(lines[0], "F1...............Diese Hilfe        P/ESC............Menue");
    EXPECT_EQ(lines[2], "W................Schub nach vorn    Umschalt rechts..Schub nach oben");
    EXPECT_EQ(lines[4], "Pfeil hoch.......Kamerazoom +       S................Kamerazoom -");
    ASSERT_EQ(keys.Bind(KEY_CAMERA_OUT, SDLK_KP_ENTER), CKeyBindings::EBindResult::BOUND);
    const auto count = static_cast<int>(helppages::Page(0).size() + helppages::KeyLines(keys).size());
    EXPECT_GE(helppages::LineY(count - 1), helppages::kLowestY);
    for (const std::string& line : helppages::KeyLines(keys)) {
        EXPECT_LE(helppages::kBodyX + helppages::kCharWidth * static_cast<int>(line.size()), helppages::kRightEdge)
            << line;
    }
}

TEST(HelpPages, PagingWrapsRoundAndTheIndicatorCountsFromOne)
{
    const int last = helppages::Count() - 1;
    const std::string count = std::to_string(helppages::Count());
    struct Case {
        int page, next, previous;
        std::string indicator;
    };
    const Case cases[] = {
        {0, 1, last, "Seite 1/" + count},
        {1, 2, 0, "Seite 2/" + count},
        {last, 0, last - 1, "Seite " + std::to_string(last + 1) + "/" + count},
        {-3, 0, last, "Seite 1/" + count}, // outside: treated as the first page
        {last + 5, 0, last, "Seite 1/" + count},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(helppages::Next(c.page), c.next) << c.page;
        EXPECT_EQ(helppages::Previous(c.page), c.previous) << c.page;
        EXPECT_EQ(helppages::Indicator(c.page), c.indicator) << c.page;
    }
    EXPECT_EQ(helppages::Page(last + 5).data(), helppages::Page(0).data());
}

// The help's numbers, flown: a change of the flight model that makes them untrue fails here.
struct Flown {
    float seconds = 0.0f;
    float fuelUsed = 0.0f;
};

Flown Fly(const TaxiKeys& keys, float startY, bool (*done)(const PlayerState&))
{
    PlayerState s;
    CTaxiFlight flight(&s);
    flight.ResetFlight();
    flight.fuelRate = CPlayerRules::kFuelRate;
    s.positionY = startY;
    const float dt = 1.0f / 60.0f;
    Flown flown;
    while (!done(s) && flown.seconds < 60.0f) {
        s.thrustForward = s.thrustUp = false; // the picture drops unused requests each frame
        flight.Update(keys, dt);
        flown.seconds += dt;
    }
    flown.fuelUsed = flight.maxFuel - s.fuel;
    return flown;
}

TEST(HelpPages, WhatTheyTellOfFuelHoldsInTheFlightModel)
{
    TaxiKeys up;
    up.forward = true;
    TaxiKeys climb;
    climb.climb = true;

    // "Ein voller Tank reicht fuer gut 2 Sekunden Schub": thrust in every frame.
    const float thrustSeconds = 100.0f / (30.0f * CPlayerRules::kFuelRate);
    EXPECT_GT(thrustSeconds, 2.0f);
    EXPECT_LT(thrustSeconds, 2.5f);

    // "Pfeil hoch dauernd gehalten leert ihn in etwa 3 Sekunden."
    const Flown held = Fly(up, 1.3f, [](const PlayerState& s) { return s.fuel <= 0.0f; });
    EXPECT_NEAR(held.seconds, 3.0f, 0.3f);

    // "Vom Boden bis ganz nach oben steigen kostet mehr als den halben Tank."
    const Flown toTop = Fly(climb, FlightTuning::kDescendLimit,
                            [](const PlayerState& s) { return s.positionY >= FlightTuning::kClimbLimit; });
    EXPECT_GT(toTop.fuelUsed, 50.0f);
    EXPECT_LT(toTop.fuelUsed, 75.0f);

    // "Gleiten, Drehen, Sinken ... kosten nichts" and "in 5 Sekunden etwa halb so schnell".
    PlayerState s;
    CTaxiFlight flight(&s);
    flight.ResetFlight();
    flight.fuelRate = CPlayerRules::kFuelRate;
    s.positionY = 3.0f;
    s.velocityZ = 0.2f;
    TaxiKeys glide;
    glide.left = true;
    glide.descend = true;
    for (int i = 0; i < 300; ++i) {
        s.thrustDown = false;
        flight.Update(glide, 1.0f / 60.0f);
    }
    EXPECT_EQ(s.fuel, flight.maxFuel);
    EXPECT_NEAR(std::hypot(s.velocityX, s.velocityZ) / 0.2f, 0.5f, 0.05f);

    // "Abheben ... kostet nichts."
    PlayerState pad;
    CTaxiFlight lift(&pad);
    lift.ResetFlight();
    lift.fuelRate = CPlayerRules::kFuelRate;
    pad.positionY = 1.2f;
    for (int i = 0; i < 60; ++i) {
        lift.TakeOff(true, 1.0f / 60.0f);
    }
    EXPECT_GT(pad.positionY, 1.5f);
    EXPECT_EQ(pad.fuel, lift.maxFuel);
}

TEST(HelpPages, WhatTheyTellOfTheLandingBonusHoldsInTheScore)
{
    // "500 fuer jedes uebrige Ersatzleben", "10 fuer jede Einheit Treibstoff",
    // "100 geteilt durch die Flugzeit in Sekunden".
    EXPECT_EQ(CPlayerRules::LandingScore(50.0f, 3, 40.0f), 3 * 500 + 40 * 10 + 100 / 50);
    EXPECT_EQ(CPlayerRules::LandingScore(20.0f, 0, 100.0f), 1000 + 5);
}

} // namespace
