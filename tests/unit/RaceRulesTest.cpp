// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The race rules flying the test level against other racers' records, handed in once a
// frame as the network client composes them: bounces and damage, nudges, items, wrecks
// and ghosts, the won round, racers out or never placed, and how the rules' own copy of
// the racers follows the client's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "rules/RaceRules.h"
#include "support/RulesWorld.h"

namespace {

using gamedata::kFuel;
using gamedata::kGoal;
using gamedata::kStar;
using gamedata::kStart;

constexpr int32_t kOwnId = 9;

struct Vec3 {
    float x, y, z;
};

long Count(const RuleEvents& events, ERuleEvent event)
{
    return std::count(events.begin(), events.end(), event);
}

class Race : public RulesWorld {
protected:
    void SetUp() override
    {
        auto made = std::make_unique<CRaceRules>(kOwnId, Random());
        race = made.get();
        // The round starts before its level is loaded, as the game starts it.
        race->Reset();
        Attach(std::move(made));
    }

    // What the race controller takes in before each step: the client's records, the
    // racers the player list has out.
    void BeforeStep() override
    {
        race->TakeRacers(composed);
        race->SetListedOut(listedOut);
    }
    void ResetRound()
    {
        race->TakeRacers(composed);
        race->SetListedOut(listedOut);
        race->Reset();
        playTime = 0.0f;
    }

    // Another racer's block as the client composes a record of it: flyable, heading
    // along +z. Changes made to it before the next frame are part of the block.
    PlayerState& Send(int32_t id, Vec3 at)
    {
        RemoteTaxi taxi;
        PlayerState& r = taxi.state;
        CTaxiFlight flight(&r);
        flight.ResetFlight();
        r.id = id;
        flight.SetPosition(at.x, at.y, at.z);
        r.heading = 90.0f;
        r.explodeTimer = 3.0f;
        r.crashTimer = 3.0f;
        flight.UpdateFootprint();
        taxi.SetName("ANNA", 4);
        taxi.placed = true;
        composed[id] = taxi;
        return composed[id].state;
    }
    // The rules' own record of another racer.
    const PlayerState& Racer(int32_t id) const { return race->Racers().at(id).state; }

    CRaceRules* race = nullptr;
    RemoteTaxiMap composed;
    std::set<int32_t> listedOut;
};

// With a frame time of 0 the flight step moves nothing, so the velocities after the
// frame are the ones the contact left.
TEST_F(Race, AWallContactCostsDamageAndBouncesWithoutSteering)
{
    struct Case {
        const char* name;
        Vec3 at;
        float velocityX, velocityZ;
        float damage;
        float velocityXAfter, velocityZAfter;
    };
    const Case cases[] = {
        {"+x", {1.35f, 2.0f, 2.0f}, 0.05f, 0.0f, 0.05f, -0.04f, 0.0f},
        {"+z", {2.0f, 2.0f, 1.35f}, 0.0f, 0.05f, 5.0f, 0.0f, -0.04f},
        // The weight of 100 is on z alone; the side velocity keeps going at 0.8.
        {"-x", {2.65f, 2.0f, 2.0f}, -0.05f, 0.01f, 1.05f, 0.04f, 0.008f},
        {"-z", {2.0f, 2.0f, 2.65f}, 0.01f, -0.05f, 5.01f, 0.008f, 0.04f},
    };
    keys.forward = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(c.at.x, c.at.y, c.at.z);
        Local().velocityX = c.velocityX;
        Local().velocityZ = c.velocityZ;
        Local().damage = 0.0f;
        Run(1, 0.0f);
        EXPECT_NEAR(Local().damage, c.damage, 1e-5f);
        EXPECT_NEAR(Local().velocityX, c.velocityXAfter, 1e-6f);
        EXPECT_NEAR(Local().velocityZ, c.velocityZAfter, 1e-6f);
        EXPECT_FALSE(Local().engineGlow) << "the held thrust key is ignored in a frame with contact";
        EXPECT_EQ(Local().explodeTimer, 3.0f) << "a race taxi does not explode on contact";
    }
}

// A taxi come to rest touching a wall, its floor or its ceiling is not held there: the
// push out of a wall leaves it free for the next frame, and in contact with a floor or a
// ceiling the way off it still answers the key.
TEST_F(Race, ATaxiAtRestInContactCanFlyAway)
{
    struct Case {
        const char* name;
        Vec3 at;
        float heading;
        TaxiKeys keys;
        Vec3 away; // the direction it must leave in
    };
    TaxiKeys thrust;
    thrust.forward = true;
    TaxiKeys climb;
    climb.climb = true;
    TaxiKeys descend;
    descend.descend = true;
    // Heading 0 points the nose along -x, away from the wall cell at x 1.5.
    const Case cases[] = {
        {"wall", {1.2f, 2.0f, 2.0f}, 0.0f, thrust, {-1.0f, 0.0f, 0.0f}},
        {"raised floor", {3.0f, 2.05f, 2.0f}, 90.0f, climb, {0.0f, 1.0f, 0.0f}},
        {"ceiling", {3.0f, 2.95f, 3.0f}, 90.0f, descend, {0.0f, -1.0f, 0.0f}},
    };
    world.grid[3][2][0].top = 2;
    world.grid[3][3].push_back({3, 5, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(c.at.x, c.at.y, c.at.z);
        Local().heading = c.heading;
        CTaxiFlight(&Local()).UpdateFootprint();
        Local().velocityX = 0.0f;
        Local().velocityZ = 0.0f;
        keys = c.keys;
        Run(1, 1.0f / 30.0f);
        const Vec3 touched{Local().positionX, Local().positionY, Local().positionZ};
        Run(30, 1.0f / 30.0f);
        const float moved = (Local().positionX - touched.x) * c.away.x + (Local().positionY - touched.y) * c.away.y +
                            (Local().positionZ - touched.z) * c.away.z;
        EXPECT_GT(moved, 0.05f);
        EXPECT_LT(Local().damage, 1.0f);
    }
}

TEST_F(Race, TaxisInContactShareDamageByRelativeSpeedAndStillOnesAreNudgedApart)
{
    struct Case {
        const char* name;
        float localX, localZ, remoteX, remoteZ;
        float damage;
        bool nudged;
    };
    const Case cases[] = {
        {"both still", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, true},
        {"local moving", 0.05f, 0.0f, 0.0f, 0.0f, 0.05f, false},
        {"remote moving", 0.0f, 0.0f, 0.0f, 0.01f, 1.0f, false},
        {"side by side", 0.03f, 0.02f, 0.03f, 0.02f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerState& other = Send(7, {3.1f, 2.0f, 2.0f});
        other.velocityX = c.remoteX;
        other.velocityZ = c.remoteZ;
        Place(3.0f, 2.0f, 2.0f);
        Local().velocityX = c.localX;
        Local().velocityZ = c.localZ;
        Local().damage = 0.0f;
        // x first, then z: ((n mod 101) - 50) / 500 each.
        script = {3 * 101 + 60, 5 * 101 + 10};
        Run(1, 0.0f);
        EXPECT_NEAR(Local().damage, c.damage, 1e-5f);
        EXPECT_FLOAT_EQ(Local().positionX, 3.0f + (c.nudged ? 0.02f : 0.0f));
        EXPECT_FLOAT_EQ(Local().positionZ, 2.0f + (c.nudged ? -0.08f : 0.0f));
        EXPECT_EQ(script.size(), c.nudged ? 0u : 2u);
        // The other taxi lies on the +x side: the x velocity turns round.
        EXPECT_FLOAT_EQ(Local().velocityX, -0.8f * c.localX);
        EXPECT_FLOAT_EQ(Local().velocityZ, 0.8f * c.localZ);
    }
    // Wrecked far from the local taxi, the other racer flies on as a ghost, no obstacle
    // wherever its next block puts it.
    Place(3.0f, 2.0f, 5.0f);
    Local().velocityX = Local().velocityZ = 0.0f;
    Send(7, {3.1f, 2.0f, 2.0f}).damage = 100.0f;
    Run(7, 0.5f);
    ASSERT_TRUE(Racer(7).ghost);
    Send(7, {3.1f, 2.0f, 2.0f});
    Place(3.0f, 2.0f, 2.0f);
    Local().velocityX = 0.05f;
    Local().damage = 0.0f;
    Run(1, 0.0f);
    EXPECT_EQ(Local().damage, 0.0f);
    EXPECT_EQ(Local().velocityX, 0.05f);
}

// A contact is heard as a wall or a bump, and as damage too when it costs 1 or more; a
// wreck's explosion is cued with the racer it belongs to.
TEST_F(Race, ContactsAndWrecksAreCued)
{
    struct Case {
        const char* name;
        bool racer; // the contact is with another racer, not a wall
        float velocityX, velocityZ;
        std::vector<ERuleCue> cues;
    };
    const Case cases[] = {
        {"wall, a graze", false, 0.05f, 0.0f, {RULE_CUE_WALL}},
        {"wall, head on", false, 0.0f, 0.05f, {RULE_CUE_WALL, RULE_CUE_DAMAGE}},
        {"racer, a graze", true, 0.05f, 0.0f, {RULE_CUE_BUMP}},
        {"racer, head on", true, 0.0f, 0.05f, {RULE_CUE_BUMP, RULE_CUE_DAMAGE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        composed.clear();
        if (c.racer) {
            Send(7, {3.1f, 2.0f, 2.0f});
            Place(3.0f, 2.0f, 2.0f);
        } else {
            Place(1.35f, 2.0f, 2.0f);
        }
        Local().velocityX = c.velocityX;
        Local().velocityZ = c.velocityZ;
        Local().damage = 0.0f;
        view.Clear();
        Run(1, 0.0f);
        std::vector<ERuleCue> heard;
        for (const CRecordingView::Heard& h : view.cues) {
            EXPECT_EQ(h.id, kOwnId);
            heard.push_back(h.cue);
        }
        EXPECT_EQ(heard, c.cues);
    }
    composed.clear();
    Place(3.0f, 2.0f, 5.0f);
    Local().velocityX = Local().velocityZ = 0.0f;
    Send(7, {1.0f, 2.0f, 2.0f}).damage = 100.0f;
    view.Clear();
    Run(7, 0.5f);
    ASSERT_EQ(view.cues.size(), 1u) << "one explosion, however many frames it lasts";
    EXPECT_EQ(view.cues[0].cue, RULE_CUE_EXPLOSION);
    EXPECT_EQ(view.cues[0].id, 7);
}

TEST_F(Race, StarCellsRepairAndFuelCellsFillUpOnce)
{
    struct Case {
        const char* name;
        gamedata::Cell cell;
        float damageAfter, fuelAfter;
    };
    for (const Case& c : {Case{"fuel", kFuel, 40.0f, 100.0f}, Case{"star", kStar, 0.0f, 30.0f}}) {
        SCOPED_TRACE(c.name);
        for (int pass = 0; pass < 2; ++pass) {
            Local().damage = 40.0f;
            Local().fuel = 30.0f;
            Place(static_cast<float>(c.cell.x), 1.3f, static_cast<float>(c.cell.z));
            Frame();
            if (pass == 0) {
                EXPECT_FLOAT_EQ(Local().damage, c.damageAfter);
                EXPECT_FLOAT_EQ(Local().fuel, c.fuelAfter);
                EXPECT_EQ(world.GetCell(c.cell.x, c.cell.z, c.cell.k)->type, CELL_BLOCK) << "consumed";
            } else {
                EXPECT_FLOAT_EQ(Local().damage, 40.0f) << "taken only once";
                EXPECT_FLOAT_EQ(Local().fuel, 30.0f);
            }
        }
        EXPECT_EQ(Local().itemScore, 0) << "stars score nothing in a race";
    }
}

TEST_F(Race, ARemoteWreckExplodesOnlyWithARealPosition)
{
    struct Case {
        const char* name;
        Vec3 at;
        float damage, fuel;
        bool explodes;
    };
    const Case cases[] = {
        {"x at 0, full damage", {0.0f, 2.0f, 3.0f}, 100.0f, 50.0f, false},
        {"y at 0, no fuel", {3.0f, 0.0f, 3.0f}, 10.0f, 0.0f, false},
        {"z at 0, full damage", {3.0f, 2.0f, 0.0f}, 150.0f, 50.0f, false},
        {"placed, full damage", {3.0f, 2.0f, 3.0f}, 100.0f, 50.0f, true},
        {"placed, no fuel", {3.0f, 2.0f, 5.0f}, 10.0f, -1.0f, true},
        {"placed, nearly wrecked", {1.0f, 2.0f, 3.0f}, 99.9f, 0.1f, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        PlayerState& r = Send(static_cast<int32_t>(i + 1), cases[i].at);
        r.damage = cases[i].damage;
        r.fuel = cases[i].fuel;
    }
    Run(7, 0.5f);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const PlayerState& r = Racer(static_cast<int32_t>(i + 1));
        EXPECT_EQ(r.ghost, c.explodes);
        if (!c.explodes) {
            EXPECT_EQ(r.explodeTimer, 3.0f);
            EXPECT_EQ(r.damage, c.damage);
        }
    }
}

TEST_F(Race, ARemoteWreckFliesOnAsAGhostFromItsOwnCellAndIsNotReported)
{
    PlayerState& block = Send(4, {3.0f, 2.0f, 3.0f});
    block.damage = 100.0f;
    block.velocityX = 0.05f;
    world.cameraDistance = 7.0f;
    RuleEvents events = Frame();
    EXPECT_LT(Racer(4).explodeTimer, 3.0f);
    EXPECT_EQ(Racer(4).velocityX, 0.0f) << "a wreck stops";
    EXPECT_FALSE(Racer(4).ghost);
    ASSERT_EQ(view.explosions.size(), 1u);
    EXPECT_EQ(view.explosions[0].id, 4) << "its cloud";
    const RuleEvents later = Run(6, 0.5f);
    events.insert(events.end(), later.begin(), later.end());
    const PlayerState& r = Racer(4);
    EXPECT_TRUE(r.ghost);
    EXPECT_EQ(r.explodeTimer, 3.0f);
    EXPECT_EQ(r.damage, 0.0f);
    EXPECT_EQ(r.fuel, 100.0f);
    EXPECT_FLOAT_EQ(r.positionX, 3.0f) << "the cell where it was destroyed";
    EXPECT_FLOAT_EQ(r.positionZ, 3.0f);
    EXPECT_FLOAT_EQ(r.positionY, 1.2f);
    EXPECT_EQ(r.heading, 90.0f);
    EXPECT_TRUE(events.empty()) << "only the local player's death is reported";
    EXPECT_EQ(world.cameraDistance, 7.0f) << "the local camera stays where it was";
    EXPECT_FALSE(Local().ghost);
    EXPECT_EQ(world.taxi, &Local()) << "the level's queries act on the local taxi again";
    EXPECT_FLOAT_EQ(Local().positionX, static_cast<float>(kStart.x)) << "still on its start platform";
}

TEST_F(Race, TheLocalWreckBecomesAGhostReportedOnce)
{
    struct Case {
        const char* name;
        float damage, fuel;
    };
    for (const Case& c : {Case{"damage", 100.0f, 50.0f}, Case{"no fuel", 20.0f, 0.0f}}) {
        SCOPED_TRACE(c.name);
        ResetRound();
        Place(3.0f, 2.0f, 3.0f);
        Local().damage = c.damage;
        Local().fuel = c.fuel;
        RuleEvents events = Frame();
        EXPECT_LT(Local().explodeTimer, 3.0f);
        EXPECT_FALSE(Local().ghost);
        const RuleEvents end = Run(6, 0.5f);
        events.insert(events.end(), end.begin(), end.end());
        EXPECT_TRUE(Local().ghost);
        EXPECT_FLOAT_EQ(Local().positionX, 3.0f);
        EXPECT_FLOAT_EQ(Local().positionZ, 3.0f);
        EXPECT_FLOAT_EQ(Local().fuel, 100.0f);
        EXPECT_EQ(Local().damage, 0.0f);
        EXPECT_EQ(events, RuleEvents{RULE_DIED});
        EXPECT_TRUE(Run(10, 0.5f).empty()) << "a ghost dies no more";
    }
    ResetRound();
    EXPECT_FALSE(Local().ghost) << "a new round starts alive";
    EXPECT_EQ(Local().lives, 0);
}

// A ghost is tested for nothing: walls, items, the goal and damage pass it by.
TEST_F(Race, AGhostFliesThroughEverythingOnFullFuel)
{
    struct Case {
        const char* name;
        Vec3 at;
        float damage;
    };
    const Case cases[] = {
        {"wall", {1.35f, 2.0f, 2.0f}, 0.0f},
        {"fuel item", {static_cast<float>(kFuel.x), 1.3f, static_cast<float>(kFuel.z)}, 0.0f},
        {"star", {static_cast<float>(kStar.x), 1.3f, static_cast<float>(kStar.z)}, 30.0f},
        {"goal", {static_cast<float>(kGoal.x), 1.2f, static_cast<float>(kGoal.z)}, 0.0f},
        {"wrecked", {3.0f, 2.0f, 3.0f}, 120.0f},
    };
    Local().ghost = true;
    RuleEvents events;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(c.at.x, c.at.y, c.at.z);
        Local().damage = c.damage;
        Local().velocityX = 0.01f;
        const RuleEvents frame = Frame();
        events.insert(events.end(), frame.begin(), frame.end());
        EXPECT_EQ(Local().explodeTimer, 3.0f);
        EXPECT_EQ(Local().damage, c.damage);
        EXPECT_GT(Local().velocityX, 0.0f) << "no bounce";
    }
    EXPECT_EQ(world.GetCell(kFuel.x, kFuel.z, kFuel.k)->type, CELL_FUEL);
    EXPECT_EQ(world.GetCell(kStar.x, kStar.z, kStar.k)->type, CELL_STAR);
    EXPECT_TRUE(events.empty()) << "no won round";

    // Through the wall east of (1, 2), thrusting along +x with the keys.
    Place(1.35f, 2.0f, 2.0f);
    Local().heading = 180.0f;
    Local().velocityX = 0.05f;
    Local().damage = 0.0f;
    Local().fuel = 100.0f;
    keys.forward = true;
    view.Clear();
    int frames = 0;
    while (Local().positionX < 2.7f && frames < 200) {
        Frame();
        ++frames;
    }
    EXPECT_GE(Local().positionX, 2.7f);
    EXPECT_GT(Local().velocityX, 0.05f) << "the keys steer a ghost";
    EXPECT_EQ(Local().damage, 0.0f);
    EXPECT_EQ(Local().fuel, 100.0f) << "a ghost burns no fuel";
    // One steady message a frame, the ghost's, for the whole frame.
    ASSERT_EQ(view.lines.size(), static_cast<size_t>(frames));
    for (const CRecordingView::Line& line : view.lines) {
        EXPECT_EQ(line.message, RULE_MESSAGE_GHOST);
        EXPECT_EQ(line.time, 0.02f);
    }
}

TEST_F(Race, TheGoalParksTheTaxiAndReportsTheWonRoundOncePerRound)
{
    keys.forward = true;
    RuleEvents events;
    const auto frame = [this, &events] {
        const RuleEvents now = Frame();
        events.insert(events.end(), now.begin(), now.end());
    };
    const auto land = [this, &frame] {
        world.PlaceAt(kGoal.x, kGoal.z, kGoal.k);
        Local().velocityX = 0.02f;
        frame();
    };
    land();
    EXPECT_TRUE(race->HasWonRound());
    EXPECT_EQ(events, RuleEvents{RULE_ROUND_WON});
    EXPECT_EQ(view.Count(RULE_MESSAGE_WON), 1);
    EXPECT_EQ(Local().velocityX, 0.0f);
    EXPECT_FALSE(Local().thrustForward);
    const float x = Local().positionX;
    frame();
    EXPECT_EQ(Local().positionX, x) << "parked";
    land();
    Place(3.0f, 2.0f, 4.5f);
    frame();
    land();
    EXPECT_EQ(Count(events, RULE_ROUND_WON), 1) << "one report per round";

    ResetRound();
    EXPECT_FALSE(race->HasWonRound());
    land();
    EXPECT_EQ(Count(events, RULE_ROUND_WON), 2) << "the next round's win";

    // The start platform only lets the taxi take off.
    view.Clear();
    world.PlaceAt(kStart.x, kStart.z, kStart.k);
    frame();
    EXPECT_EQ(Count(events, RULE_ROUND_WON), 2);
    EXPECT_EQ(view.Count(RULE_MESSAGE_LANDED), 1);
}

// The next round's level has no goal cell: where the goal was is plain floor now.
TEST_F(Race, ARoundWithoutGoalCellHasNoGoal)
{
    std::string level = gamedata::kLevel;
    level.replace(level.find("(0,1,0,2)"), 9, "(0,1,0,0)");
    dir.Write("nogoal.txt", level);
    ResetRound();
    ASSERT_TRUE(world.Load(dir.File("nogoal.txt").c_str(), true));
    world.PlaceAt(kGoal.x, kGoal.z, kGoal.k);
    EXPECT_TRUE(Frame().empty());
    EXPECT_FALSE(race->HasWonRound());
}

// However long the frame, the taxi at top speed bounces off the wall across its way.
TEST_F(Race, ALongFrameAtTopSpeedBouncesOffTheWallNotBeyond)
{
    for (const float frame : {0.1f, 0.2f}) {
        SCOPED_TRACE(frame);
        Place(2.0f, 2.0f, 1.1f);
        Local().velocityX = 0.0f;
        Local().velocityZ = 1.0f / (333.0f * 0.005f * 1.005f); // top speed
        Local().damage = 0.0f;
        Run(1, frame);
        EXPECT_GT(Local().damage, 0.0f);
        EXPECT_LT(Local().positionZ, 1.5f) << "short of the wall";
    }
}

TEST_F(Race, ResetStartsEveryRacerAliveWithFullTimers)
{
    PlayerState& r = Send(3, {3.0f, 2.0f, 3.0f});
    r.ghost = true;
    r.explodeTimer = 1.0f;
    r.crashTimer = 2.0f;
    Local().ghost = true;
    Local().explodeTimer = 0.5f;
    Local().lives = 5;
    view.Clear();
    ResetRound();
    EXPECT_FALSE(Racer(3).ghost);
    EXPECT_EQ(Racer(3).explodeTimer, 3.0f);
    EXPECT_EQ(Racer(3).crashTimer, 3.0f);
    EXPECT_FALSE(Local().ghost);
    EXPECT_EQ(Local().explodeTimer, 3.0f);
    EXPECT_EQ(Local().lives, 0);
    EXPECT_EQ(Local().heading, 90.0f);
    EXPECT_EQ(Local().fuel, 100.0f);
    EXPECT_EQ(view.newLives, 1) << "the taxi's look starts afresh";
}

// The round changes while another racer's wreck is the last block the client holds (its
// owner has not sent one of the new round yet): the new round starts that racer whole,
// and only a block of the new round can wreck it.
TEST_F(Race, ABlockOfTheRoundBeforeExplodesNoOne)
{
    Send(3, {3.0f, 2.0f, 3.0f}).damage = 100.0f;
    Frame();
    ASSERT_LT(Racer(3).explodeTimer, 3.0f) << "a wreck of this round explodes";

    ResetRound();
    Run(8, 0.5f); // longer than an explosion lasts
    EXPECT_EQ(Racer(3).explodeTimer, 3.0f) << "the old block, frame after frame";
    EXPECT_FALSE(Racer(3).ghost);
    Send(3, {3.0f, 2.0f, 3.0f}).damage = 120.0f; // a late block of the old round
    Run(2, 0.5f);
    EXPECT_EQ(Racer(3).explodeTimer, 3.0f);

    Send(3, {3.0f, 2.0f, 3.0f}).damage = 0.0f; // the racer's first block of the new round
    Frame();
    Send(3, {3.0f, 2.0f, 3.0f}).damage = 100.0f;
    Frame();
    EXPECT_LT(Racer(3).explodeTimer, 3.0f) << "a wreck of the new round explodes";
}

// The watcher's frames never saw the other racer's wreck (a pause, a late block): once the
// player list has it out, it is a ghost until the next round.
TEST_F(Race, ARacerListedOutIsAGhostUntilTheNextRound)
{
    Send(7, {3.1f, 2.0f, 2.0f});
    const auto collides = [this] {
        Place(3.0f, 2.0f, 2.0f);
        Local().velocityX = 0.05f;
        Local().damage = 0.0f;
        Run(1, 0.0f);
        return Local().damage > 0.0f;
    };
    ASSERT_TRUE(collides()) << "racing: an obstacle";
    listedOut = {7};
    EXPECT_FALSE(collides()) << "out: no obstacle";
    EXPECT_FALSE(race->InPlay(7, race->Racers().at(7)));

    ResetRound();
    EXPECT_TRUE(collides()) << "a new round; the list still says out from the last one";
    listedOut = {};
    EXPECT_TRUE(collides());
    listedOut = {7};
    EXPECT_FALSE(collides()) << "out in this round too";
}

// A racer whose block was never sent: the client's record is all zero but for its id,
// size and timers. On floors at height 0 a taxi can fly where that record sits.
TEST_F(Race, ANeverPlacedRacerIsNoObstacle)
{
    dir.Write("low.txt", "{\n(-1,0,0,0);\n(-1,0,0,0);\n}\n{\n(-1,0,0,0);\n(-1,0,0,1);\n}\n");
    ASSERT_TRUE(world.Load(dir.File("low.txt").c_str(), true));
    const auto collides = [this] {
        Place(0.25f, 0.15f, 0.1f);
        Local().velocityX = -0.05f;
        Local().damage = 0.0f;
        Run(1, 0.0f);
        return Local().damage > 0.0f || Local().velocityX != -0.05f;
    };
    ASSERT_FALSE(collides()) << "nothing in the way of its own";

    RemoteTaxi unplaced;
    unplaced.state.id = 5;
    unplaced.state.SetTaxiSize();
    unplaced.state.explodeTimer = 3.0f;
    unplaced.state.crashTimer = 3.0f;
    unplaced.SetName("NEU", 3);
    composed[5] = unplaced;
    EXPECT_FALSE(collides());
    EXPECT_FALSE(race->InPlay(5, race->Racers().at(5)));

    // Once it has sent a block, a racer on the first slice (x = 0) is there like any other.
    RemoteTaxi placed;
    placed.state = unplaced.state;
    placed.SetName("NEU", 3);
    placed.placed = true;
    composed[5] = placed;
    EXPECT_TRUE(collides());
}

TEST_F(Race, RemoteTaxisGlideOnWithoutThrust)
{
    PlayerState& r = Send(2, {3.0f, 2.0f, 4.5f});
    r.velocityX = 0.03f;
    r.roll = 10.0f;
    keys.forward = true; // the local keys never steer another racer
    Frame();
    const float k = 30.0f * 0.02f;
    EXPECT_FLOAT_EQ(Racer(2).positionX, 3.0f + k * 0.03f);
    EXPECT_FLOAT_EQ(Racer(2).velocityX, 0.03f / (1.0f + 0.005f * k * 1.005f));
    EXPECT_FLOAT_EQ(Racer(2).roll, 10.0f - 0.6f * k) << "levels out";
    EXPECT_EQ(Racer(2).fuel, 100.0f);
}

// The rules keep their own racers: the glide goes on from frame to frame until the client
// has composed a new record, which says where the racer is, even when its block is the
// same as before; what this game knows of the racer (an explosion running) stays.
TEST_F(Race, ANewBlockPlacesARacerAndKeepsWhatThisGameKnows)
{
    Send(2, {3.0f, 2.0f, 4.5f}).velocityX = 0.03f;
    Run(3, 0.02f);
    const float glided = Racer(2).positionX;
    EXPECT_GT(glided, 3.0f + 2.0f * 0.6f * 0.03f) << "three frames of glide";
    Send(2, {3.0f, 2.0f, 4.5f}).velocityX = 0.03f;
    Run(1, 0.0f);
    EXPECT_EQ(Racer(2).positionX, 3.0f) << "back where the block says";

    Send(4, {3.0f, 2.0f, 3.0f}).damage = 100.0f;
    Frame();
    const float timer = Racer(4).explodeTimer;
    ASSERT_LT(timer, 3.0f);
    Send(4, {3.2f, 2.0f, 3.0f}).damage = 100.0f;
    Run(1, 0.0f);
    EXPECT_EQ(Racer(4).explodeTimer, timer) << "the explosion runs on";
    EXPECT_EQ(Racer(4).positionX, 3.2f);

    composed.erase(2);
    Frame();
    EXPECT_EQ(race->Racers().count(2), 0u) << "gone from the client, gone here";
    race->TakeRacers({});
    EXPECT_TRUE(race->Racers().empty());
}

TEST_F(Race, TheLevelMeetsTheRulesOwnRacersAndIsLetGoOf)
{
    EXPECT_TRUE(world.raceMode);
    EXPECT_EQ(world.otherTaxis, &race->Racers());
    CLevelWorld next;
    race->AttachLevel(&next);
    EXPECT_EQ(world.otherTaxis, nullptr);
    EXPECT_FALSE(world.meets);
    EXPECT_EQ(next.otherTaxis, &race->Racers());
    EXPECT_TRUE(next.raceMode);
    race->AttachLevel(nullptr);
    EXPECT_EQ(next.otherTaxis, nullptr);
}

// In the frame in which another racer's wreck ends, the local taxi's queries still ask
// about its own cell: here, the fuel item under it.
TEST_F(Race, AWreckEndingElsewhereLeavesTheLocalQueriesOnTheLocalTaxi)
{
    Send(4, {3.0f, 2.0f, 3.0f}).damage = 100.0f;
    Run(5, 0.5f);
    ASSERT_FALSE(Racer(4).ghost);
    Place(static_cast<float>(kFuel.x), 1.3f, static_cast<float>(kFuel.z));
    Local().fuel = 30.0f;
    Run(1, 0.5f);
    ASSERT_TRUE(Racer(4).ghost);
    EXPECT_FLOAT_EQ(Local().fuel, 100.0f);
    EXPECT_EQ(world.GetCell(kFuel.x, kFuel.z, kFuel.k)->type, CELL_BLOCK);
}

} // namespace
