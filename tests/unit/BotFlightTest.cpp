// A computer driver flies every shipped level with the game's race rules, in simulation
// (a fixed frame time, no server): from its start it must land on the goal within a time
// limit, never wrecked, never a ghost, never out of fuel, and never inside a block.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bots/BotRacer.h"
#include "bots/BotRoute.h"
#include "level/LevelWorld.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr float kTimeLimit = 150.0f;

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
    for (; flight.seconds < kTimeLimit && !flight.won; flight.seconds += kFrame) {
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
