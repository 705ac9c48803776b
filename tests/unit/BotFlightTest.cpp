// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A computer driver flies every shipped level with the game's race rules, in simulation
// (a fixed frame time, no server): from its start it must land on the goal within a time
// limit, never wrecked, never a ghost, never out of fuel, and never inside a block. Two
// bots from neighbouring starts, each seeing the other as the server relays it, must
// not wreck each other on their common way. The beginner (skill 0) gets there from
// every start of every race level, only later, and sits on its start longer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bots/BotRacer.h"
#include "bots/BotRoute.h"
#include "level/LevelWorld.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr float kTimeLimit = 150.0f;
constexpr float kRaceLimit = 60.0f;
// Simulated seconds: the beginner is slow by design, about two minutes on the longest
// race level.
constexpr float kBeginnerLimit = 300.0f;
constexpr int kBeginner = 0;

float LimitOf(int skill, float limit)
{
    return skill == kBeginner ? kBeginnerLimit : limit;
}

struct Flight {
    bool won = false;
    bool died = false;
    float seconds = 0.0f;
    std::string fault;
};

// The taxi's centre inside a block of its column: it went through a wall or a floor.
bool InsideBlock(const CLevelWorld& level, const PlayerState& taxi)
{
    const int x = CLevelWorld::ColumnOf(taxi.positionX);
    const int z = CLevelWorld::ColumnOf(taxi.positionZ);
    for (int k = 0; const LevelCell* cell = level.GetCell(x, z, k); ++k) {
        if (static_cast<float>(cell->bottom) < taxi.positionY && taxi.positionY < static_cast<float>(cell->top)) {
            return true;
        }
    }
    return false;
}

Flight FlyLevel(const std::string& path, int slot, int skill)
{
    CLevelWorld level;
    Flight flight;
    if (!level.Load(path.c_str(), false)) {
        flight.fault = "cannot load";
        return flight;
    }
    CBotRacer bot(7, "BOT-1", skill, 1234);
    if (!bot.BeginRound(level, slot)) {
        flight.fault = "no start";
        return flight;
    }
    for (; flight.seconds < LimitOf(skill, kTimeLimit) && !flight.won; flight.seconds += kFrame) {
        for (const ERuleEvent event : bot.Frame(kFrame, {}, {})) {
            flight.won = flight.won || event == RULE_ROUND_WON;
            flight.died = flight.died || event == RULE_DIED;
        }
        const PlayerState& taxi = bot.Taxi();
        if (taxi.ghost || taxi.damage >= 100.0f || taxi.fuel <= 0.0f || InsideBlock(level, taxi)) {
            flight.fault = "ghost, wreck, empty tank or inside a block at " + std::to_string(taxi.positionX) + ", " +
                           std::to_string(taxi.positionY) + ", " + std::to_string(taxi.positionZ);
            break;
        }
    }
    return flight;
}

// The other bot as a racer's game composes it from its block: alive, timers full.
RemoteTaxi Relayed(const PlayerState& taxi)
{
    RemoteTaxi remote;
    PlayerState& r = remote.state;
    r.id = taxi.id;
    r.fuel = taxi.fuel;
    r.damage = taxi.damage;
    r.roll = taxi.roll;
    r.heading = taxi.heading;
    r.pitch = taxi.pitch;
    r.velocityX = taxi.velocityX;
    r.velocityZ = taxi.velocityZ;
    r.positionX = taxi.positionX;
    r.positionY = taxi.positionY;
    r.positionZ = taxi.positionZ;
    std::copy(&taxi.footprint[0][0], &taxi.footprint[0][0] + 8, &r.footprint[0][0]);
    r.SetTaxiSize();
    r.explodeTimer = 3.0f;
    r.crashTimer = 3.0f;
    remote.placed = true;
    return remote;
}

struct Pair {
    bool won = false;
    int died = 0;
    float seconds = 0.0f;
};

// Two bots in one round, stepped in turn, each frame of `frame` seconds (0: uneven
// frames as the server's bot thread has them on a busy machine).
Pair FlyPair(const std::string& path, int skill, float frame, uint32_t seed)
{
    CLevelWorld level;
    Pair pair;
    if (!level.Load(path.c_str(), false)) {
        return pair;
    }
    CBotRacer first(2, "BOT-1", skill, seed);
    CBotRacer second(3, "BOT-2", skill, seed + 1);
    first.BeginRound(level, 1);
    second.BeginRound(level, 2);
    std::set<int32_t> out;
    std::minstd_rand rhythm(seed);
    std::uniform_real_distribution<float> uneven(0.01f, 0.1f);
    while (pair.seconds < LimitOf(skill, kRaceLimit) && !pair.won) {
        const float t = frame > 0.0f ? frame : uneven(rhythm);
        pair.seconds += t;
        for (CBotRacer* bot : {&first, &second}) {
            const CBotRacer& other = bot == &first ? second : first;
            const RemoteTaxiMap others{{other.Id(), Relayed(other.Taxi())}};
            for (const ERuleEvent event : bot->Frame(t, others, out)) {
                pair.won = pair.won || event == RULE_ROUND_WON;
                if (event == RULE_DIED) {
                    ++pair.died;
                    out.insert(bot->Id());
                }
            }
            if (pair.won) {
                break;
            }
        }
    }
    return pair;
}

struct LevelCase {
    const char* path;
    int slot;
};

class BotFlight : public ::testing::TestWithParam<LevelCase> { };

TEST_P(BotFlight, LandsOnTheGoalAtEverySkill)
{
    for (int skill = CBotPilot::kLowestSkill; skill <= CBotPilot::kHighestSkill; ++skill) {
        const Flight flight = FlyLevel(GetParam().path, GetParam().slot, skill);
        EXPECT_TRUE(flight.fault.empty()) << "skill " << skill << ": " << flight.fault;
        EXPECT_TRUE(flight.won) << "skill " << skill << " after " << flight.seconds << " s";
        EXPECT_FALSE(flight.died) << "skill " << skill;
    }
}

// Side by side from neighbouring starts, on one way to the goal: one lands first and
// neither is wrecked, whatever the skill and the frame rhythm.
class BotPair : public ::testing::TestWithParam<const char*> { };

TEST_P(BotPair, NeighboursReachTheGoalWithoutWreckingEachOther)
{
    for (int skill = CBotPilot::kLowestSkill; skill <= CBotPilot::kHighestSkill; ++skill) {
        for (const float frame : {1.0f / 30.0f, 0.1f, 0.0f}) {
            for (uint32_t seed = 1; seed <= 3; ++seed) {
                SCOPED_TRACE("skill " + std::to_string(skill) + ", frame " + std::to_string(frame) + ", seed " +
                             std::to_string(seed));
                const Pair pair = FlyPair(GetParam(), skill, frame, seed);
                EXPECT_TRUE(pair.won) << "no one landed within " << LimitOf(skill, kRaceLimit) << " s";
                EXPECT_EQ(pair.died, 0);
            }
        }
    }
}

// Simulated seconds until the taxi is off its start platform, or a negative number.
float Departure(const CLevelWorld& level, int slot, int skill)
{
    CBotRacer bot(7, "BOT-1", skill, 99);
    if (!bot.BeginRound(level, slot)) {
        return -1.0f;
    }
    const float ground = bot.Taxi().positionY;
    for (float t = 0.0f; t < kTimeLimit; t += kFrame) {
        bot.Frame(kFrame, {}, {});
        if (bot.Taxi().positionY > ground + 0.1f) {
            return t;
        }
    }
    return -1.0f;
}

class BotBeginner : public ::testing::TestWithParam<const char*> { };

TEST_P(BotBeginner, LandsFromEveryStartAndLeavesItLaterThanANormalBot)
{
    CLevelWorld level;
    ASSERT_TRUE(level.Load(GetParam(), false));
    const int starts = static_cast<int>(level.startPositions.size());
    ASSERT_GT(starts, 1);
    for (int slot = 0; slot < starts; ++slot) {
        SCOPED_TRACE("start " + std::to_string(slot));
        const Flight flight = FlyLevel(GetParam(), slot, kBeginner);
        EXPECT_TRUE(flight.fault.empty()) << flight.fault;
        EXPECT_TRUE(flight.won) << "not landed after " << flight.seconds << " s";
        EXPECT_FALSE(flight.died);
        const float beginner = Departure(level, slot, kBeginner);
        const float normal = Departure(level, slot, 2);
        ASSERT_GE(normal, 0.0f);
        // Late enough for a newcomer who needs a moment to find the keys.
        EXPECT_GE(beginner, normal + 3.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(RaceLevels, BotBeginner,
                         ::testing::Values("Data/Levels/race/race1.txt", "Data/Levels/race/race2.txt",
                                           "Data/Levels/race/race3.txt", "Data/Levels/race/race4.txt"));

INSTANTIATE_TEST_SUITE_P(RaceLevels, BotPair,
                         ::testing::Values("Data/Levels/race/race1.txt", "Data/Levels/race/race2.txt",
                                           "Data/Levels/race/race3.txt", "Data/Levels/race/race4.txt"));

// Race levels from their outermost starts, single-player levels from their one start.
INSTANTIATE_TEST_SUITE_P(
    ShippedLevels, BotFlight,
    ::testing::Values(LevelCase{"Data/Levels/race/race1.txt", 0}, LevelCase{"Data/Levels/race/race1.txt", 15},
                      LevelCase{"Data/Levels/race/race2.txt", 0}, LevelCase{"Data/Levels/race/race2.txt", 15},
                      LevelCase{"Data/Levels/race/race3.txt", 0}, LevelCase{"Data/Levels/race/race3.txt", 15},
                      LevelCase{"Data/Levels/race/race4.txt", 0}, LevelCase{"Data/Levels/race/race4.txt", 15},
                      LevelCase{"Data/Levels/taxi/taxi1.txt", 0}, LevelCase{"Data/Levels/taxi/taxi2.txt", 0},
                      LevelCase{"Data/Levels/taxi/taxi3.txt", 0}, LevelCase{"Data/Levels/taxi/taxi4.txt", 0},
                      LevelCase{"Data/Levels/taxi/taxi5.txt", 0}, LevelCase{"Data/Levels/taxi/taxi6.txt", 0}));

} // namespace
