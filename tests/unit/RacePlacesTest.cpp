// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The live place in a round: the order of racers by the way still to fly, with the winner
// first, ghosts and wrecks last and racers over unknown columns between.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "level/LevelReader.h"
#include "view/RacePlaces.h"

namespace {

// Slice 0 a run of floor to the goal at its end; slice 1 beside it walled in above the
// flight band in its middle, where no taxi can be.
//   slice 0: S . . . . G      distances 5 4 3 2 1 0
//   slice 1: . # # # . .      distances 6 - - - 2 1
const char* const kLevel = "{\n(0,1,0,1);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,0,0);\n(0,1,7,2);\n}\n"
                           "{\n(0,1,0,0);\n(0,6,0,0);\n(0,6,0,0);\n(0,6,0,0);\n(0,1,0,0);\n(0,1,0,0);\n}\n";

class RacePlaces : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::istringstream in(kLevel);
        LevelFile level;
        ASSERT_EQ(ReadLevelStream(in, level, nullptr), LEVEL_READ_OK);
        ASSERT_FALSE(level.goals.empty());
        places.Prepare(level.grid, level.goals.back());
    }

    CRacePlaces places;
};

// A racer over column (0, z).
PlaceRacer At(int32_t id, float z, bool out = false, bool won = false)
{
    return PlaceRacer{id, 0.0f, z, out, won};
}

TEST_F(RacePlaces, DistancesAreLookedUpByTheColumnUnderTheTaxi)
{
    EXPECT_EQ(places.DistanceAt(0.0f, 0.0f), 5);
    EXPECT_EQ(places.DistanceAt(0.4f, 4.6f), 0) << "a taxi near the goal's centre";
    EXPECT_EQ(places.DistanceAt(1.0f, 0.0f), 6);
    EXPECT_EQ(places.DistanceAt(1.0f, 4.0f), 2);
    EXPECT_EQ(places.DistanceAt(1.0f, 2.0f), CRacePlaces::kUnknown) << "a wall";
    EXPECT_EQ(places.DistanceAt(-3.0f, 0.0f), CRacePlaces::kUnknown) << "outside the grid";
    EXPECT_EQ(places.DistanceAt(0.0f, 40.0f), CRacePlaces::kUnknown);
}

struct PlaceCase {
    const char* name;
    std::vector<PlaceRacer> racers;
    int expected; // racer 1's place
};

TEST_F(RacePlaces, PlaceOrder)
{
    const PlaceCase cases[] = {
        {"nearest to the goal leads", {At(1, 4.0f), At(2, 1.0f), At(3, 2.0f)}, 1},
        {"furthest from the goal is last", {At(1, 0.0f), At(2, 1.0f), At(3, 3.0f)}, 3},
        {"one ahead", {At(1, 2.0f), At(2, 3.0f), At(3, 0.0f)}, 2},
        {"a tie shares the better place", {At(1, 2.0f), At(2, 2.2f), At(3, 4.0f), At(4, 0.0f)}, 2},
        {"a ghost near the goal ranks behind those flying", {At(1, 0.0f), At(2, 5.0f, true)}, 1},
        {"out itself, behind every flying racer", {At(1, 5.0f, true), At(2, 0.0f), At(3, 1.0f)}, 3},
        {"two out share the place after the flying", {At(1, 4.0f, true), At(2, 1.0f, true), At(3, 0.0f)}, 2},
        {"the winner is first even from far", {At(1, 0.0f, false, true), At(2, 4.0f)}, 1},
        {"behind the winner", {At(1, 4.0f), At(2, 0.0f, false, true), At(3, 1.0f)}, 2},
        {"over an unknown column, behind the known ones", {PlaceRacer{1, 1.0f, 2.0f}, At(2, 0.0f)}, 2},
        {"an unknown column still before a ghost", {PlaceRacer{1, -5.0f, 0.0f}, At(2, 4.0f, true)}, 1},
        {"alone", {At(1, 0.0f)}, 1},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(places.PlaceOf(c.racers, 1), c.expected);
    }
    EXPECT_EQ(places.PlaceOf(std::vector<PlaceRacer>{At(2, 0.0f)}, 1), 0) << "not among the racers";
}

TEST(RacePlacesText, PlaceOutOfTheRacers)
{
    EXPECT_EQ(hud::PlaceText(2, 4), "Platz 2/4");
    EXPECT_EQ(hud::PlaceText(1, 1), "Platz 1/1");
    EXPECT_EQ(hud::PlaceText(0, 4), "");
}

// A level without a goal has no way to it from anywhere.
TEST(RacePlacesNoGoal, EveryColumnIsUnknown)
{
    std::istringstream in("{\n(0,1,0,1);\n(0,1,0,0);\n}\n");
    LevelFile level;
    ASSERT_EQ(ReadLevelStream(in, level, nullptr), LEVEL_READ_OK);
    CRacePlaces places;
    places.Prepare(level.grid, std::nullopt);
    EXPECT_EQ(places.DistanceAt(0.0f, 1.0f), CRacePlaces::kUnknown);
    EXPECT_EQ(places.PlaceOf(std::vector<PlaceRacer>{At(1, 0.0f), At(2, 1.0f)}, 1), 1);
}

} // namespace
