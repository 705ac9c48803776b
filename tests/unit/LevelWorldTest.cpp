// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "level/LevelReader.h"
#include "level/LevelWorld.h"
#include "level/SeeThrough.h"
#include "rules/TaxiFlight.h"
#include "support/TempDir.h"

namespace {

// A flyable taxi record at a position and heading, with its footprint.
PlayerState Taxi(float x, float y, float z, float heading = 0.0f, int id = 1)
{
    // A CTaxiFlight over the local record sets the flight defaults and the position. The record is
    // returned by value, so the flight object does not outlive the call.
    PlayerState state;
    CTaxiFlight flight(&state);
    flight.ResetFlight();
    state.id = id;
    flight.SetPosition(x, y, z);
    state.heading = heading;
    // The footprint is recomputed after the heading is set, so its corners follow both the
    // position and this heading.
    flight.UpdateFootprint();
    return state;
}

// width x depth columns, each one floor block from 0 to 1.
LevelGrid Floor(int width, int depth)
{
    // Every column holds one cell with bottom 0, top 1, texture 0 and type 0.
    return LevelGrid(static_cast<size_t>(width), LevelSlice(static_cast<size_t>(depth), LevelColumn{{0, 1, 0, 0}}));
}

class World : public ::testing::Test {
protected:
    // The world keeps a pointer to the fixture's record. Tests assign new values to that record,
    // so the pointer stays valid.
    void SetUp() override { world.taxi = &taxi; }
    // Fills the world from text as Load would, but without touching the taxi or the camera. The
    // goal is the last goal cell, or none when the text has no goal.
    void Use(const std::string& text)
    {
        std::istringstream in(text);
        LevelFile file;
        ASSERT_EQ(ReadLevelStream(in, file), LEVEL_READ_OK);
        world.grid = file.grid;
        world.startPositions = file.startPositions;
        world.goal.reset();
        if (!file.goals.empty()) {
            world.goal = file.goals.back();
        }
    }
    // The column and floor cell are refreshed from the taxi's current position before the check,
    // because tests move the taxi between calls.
    bool Collides(ECollision& kind, ECollision& kind2, int& otherId)
    {
        world.UpdateColumn();
        return world.CheckCollision(kind, kind2, otherId);
    }

    CLevelWorld world;
    PlayerState taxi = Taxi(0, 0, 0);
    TempDir dir;
};

TEST_F(World, LoadPlacesTheTaxiOnItsStart)
{
    // The start is column 1 of slice 0 with top 2, so the taxi is placed at (0, 2.2, 1), 0.2 above
    // that top. Loading also resets the camera distance from 9 to 5 and the angle to 60.
    dir.Write("l.txt", "{\n(0,1,0,0);\n(0,2,0,1);\n}\n{\n(0,1,0,2);\n}\n");
    world.cameraDistance = 9.0f;
    ASSERT_TRUE(world.Load(dir.File("l.txt").c_str(), true));
    EXPECT_EQ(std::string(world.path), dir.File("l.txt"));
    EXPECT_EQ(world.goal, (CellRef{1, 0, 0}));
    EXPECT_FLOAT_EQ(taxi.positionX, 0.0f);
    EXPECT_FLOAT_EQ(taxi.positionZ, 1.0f);
    EXPECT_FLOAT_EQ(taxi.positionY, 2.2f);
    EXPECT_FLOAT_EQ(world.cameraDistance, 5.0f);
    EXPECT_FLOAT_EQ(world.cameraAngle, 60.0f);
    EXPECT_FLOAT_EQ(world.cameraPos[0], 3.0f);
}

// Neither the corner column nor the goal of the level before completes a level without
// a goal cell; the taxi's own start still takes it.
TEST_F(World, ALevelWithoutGoalCellHasNoGoal)
{
    // Both files have the same start, {1, 0, 0}. Only goal.txt has a goal cell, at {0, 1, 0}.
    dir.Write("goal.txt", "{\n(0,1,0,0);\n(0,1,0,2);\n}\n{\n(0,1,0,1);\n}\n");
    dir.Write("none.txt", "{\n(0,1,0,0);\n(0,1,0,0);\n}\n{\n(0,1,0,1);\n}\n");
    // The empty entry loads none.txt into a fresh world. The other entry loads goal.txt first, to
    // show its goal does not carry over.
    for (const char* before : {"", "goal.txt"}) {
        SCOPED_TRACE(before);
        CLevelWorld fresh;
        fresh.taxi = &taxi;
        if (*before != '\0') {
            ASSERT_TRUE(fresh.Load(dir.File(before).c_str(), true));
            ASSERT_EQ(fresh.goal, (CellRef{0, 1, 0}));
        }
        ASSERT_TRUE(fresh.Load(dir.File("none.txt").c_str(), true));
        EXPECT_FALSE(fresh.goal.has_value());
        for (const CellRef& cell : {CellRef{0, 0, 0}, CellRef{0, 1, 0}}) {
            fresh.PlaceAt(cell.x, cell.z, cell.k);
            EXPECT_FALSE(fresh.IsAtGoal(taxi)) << cell.z;
            EXPECT_FALSE(fresh.IsOnLandingPlatform(taxi)) << cell.z;
        }
        // The level's own start counts as a landing platform but never as the goal.
        fresh.PlaceAt(1, 0, 0);
        EXPECT_TRUE(fresh.IsOnLandingPlatform(taxi)) << "the start";
        EXPECT_FALSE(fresh.IsAtGoal(taxi));
    }
}

TEST_F(World, AMissingFileChangesNothingButTheGridAndPath)
{
    // After the failed load, the grid is empty and the floor cell is null. The starts and camera
    // distance from a.txt remain, and the path names the missing file.
    dir.Write("a.txt", "{\n(0,1,0,1);\n(0,1,0,2);\n}\n");
    ASSERT_TRUE(world.Load(dir.File("a.txt").c_str(), true));
    world.cameraDistance = 7.0f;
    EXPECT_FALSE(world.Load(dir.File("none.txt").c_str(), true));
    EXPECT_TRUE(world.grid.empty());
    EXPECT_EQ(world.startPositions.size(), 1u);
    EXPECT_FLOAT_EQ(world.cameraDistance, 7.0f);
    EXPECT_EQ(std::string(world.path), dir.File("none.txt"));
    EXPECT_EQ(world.floorCell, nullptr);
}

TEST_F(World, PathsOf256CharactersAreRefused)
{
    // 255 characters still fit: the path is stored, and the load fails only because no such file
    // exists. 256 characters are refused with a message on stderr, and the path is left empty.
    const std::string fits(255, 'a');
    EXPECT_FALSE(world.Load(fits.c_str(), false));
    EXPECT_EQ(std::string(world.path), fits);

    const std::string tooLong(256, 'b');
    testing::internal::CaptureStderr();
    EXPECT_FALSE(world.Load(tooLong.c_str(), false));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("zu lang"), std::string::npos);
    EXPECT_EQ(std::string(world.path), "");
    EXPECT_FALSE(world.Load(nullptr, false));
}

TEST_F(World, AStartIndexBeyondTheStartsFails)
{
    // Both starts stack in the first column, so the valid indices are 0 and 1. Index 2 and -1 fail
    // after the grid is already read.
    dir.Write("race.txt", "{\n(0,1,0,1);(0,1,0,1)\n(0,1,0,2);\n}\n");
    for (int index : {2, -1}) {
        SCOPED_TRACE(index);
        world.startIndex = index;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(world.Load(dir.File("race.txt").c_str(), true));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Startpositionsindex ist zu gross fuer diese Map!\n");
        EXPECT_EQ(world.grid.size(), 1u) << "the grid stays loaded";
        EXPECT_FALSE(world.IsOnLandingPlatform(taxi));
    }
    world.startIndex = 1;
    EXPECT_TRUE(world.Load(dir.File("race.txt").c_str(), true));
    EXPECT_TRUE(world.Load(dir.File("race.txt").c_str(), false));
}

TEST_F(World, MissingCellsNeitherMoveTheTaxiNorLandIt)
{
    // The only cell is at {0, 0, 0}. PlaceAt with slice 7 or cell 3 finds no cell, so it leaves
    // the taxi where it is. A goal outside the grid never matches.
    Use("{\n(0,1,0,1);\n}\n");
    world.goal = CellRef{5, 5, 0};
    taxi = Taxi(5, 1.2f, 5);
    world.PlaceAt(7, 0, 0);
    world.PlaceAt(0, 0, 3);
    EXPECT_FLOAT_EQ(taxi.positionX, 5.0f);
    EXPECT_FLOAT_EQ(taxi.positionY, 1.2f);
    EXPECT_FALSE(world.IsAtGoal(taxi));
    // Start index 4 has no start, and with no taxi attached neither the platform check nor the
    // collision check reports anything.
    world.startIndex = 4;
    EXPECT_FALSE(world.IsOnLandingPlatform(taxi));
    world.taxi = nullptr;
    world.PlaceAt(0, 0, 0);
    EXPECT_FALSE(world.IsOnLandingPlatform(taxi));
    ECollision kind = COLLISION_NONE, kind2 = COLLISION_NONE;
    int other = 0;
    EXPECT_FALSE(world.CheckCollision(kind, kind2, other));
}

TEST_F(World, LandingOnlyOnTheOwnStartOrTheGoal)
{
    // Starts are in columns 0 and 1, and the goal is in column 2 with top 2.
    Use("{\n(0,1,0,1);\n(0,1,0,1);\n(0,2,0,2);\n}\n");
    struct Case {
        float x, y, z;
        int startIndex;
        bool onPlatform, atGoal;
    } cases[] = {
        {0.0f, 1.2f, 0.0f, 0, true, false},   {0.29f, 1.3f, 0.0f, 0, true, false}, {0.31f, 1.2f, 0.0f, 0, false, false},
        {0.0f, 1.31f, 0.0f, 0, false, false}, {0.0f, 1.2f, 1.0f, 0, false, false}, {0.0f, 1.2f, 1.0f, 1, true, false},
        {0.0f, 2.3f, 2.0f, 0, true, true},    {0.0f, 0.5f, 2.0f, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z << " start " << c.startIndex);
        taxi = Taxi(c.x, c.y, c.z);
        world.startIndex = c.startIndex;
        EXPECT_EQ(world.IsOnLandingPlatform(taxi), c.onPlatform);
        EXPECT_EQ(world.IsAtGoal(taxi), c.atGoal);
    }
}

TEST_F(World, ColumnsTruncateTowardZero)
{
    // A half is added and the result is truncated toward zero. For example, -1.6 + 0.5 = -1.1
    // gives -1, and -0.5 + 0.5 gives 0. NaN and values beyond int range give kNoColumn.
    EXPECT_EQ(CLevelWorld::ColumnOf(2.5f), 3);
    EXPECT_EQ(CLevelWorld::ColumnOf(2.49f), 2);
    EXPECT_EQ(CLevelWorld::ColumnOf(-0.5f), 0);
    EXPECT_EQ(CLevelWorld::ColumnOf(-1.6f), -1);
    EXPECT_EQ(CLevelWorld::ColumnOf(std::numeric_limits<float>::quiet_NaN()), CLevelWorld::kNoColumn);
    EXPECT_EQ(CLevelWorld::ColumnOf(1e30f), CLevelWorld::kNoColumn);
    EXPECT_EQ(CLevelWorld::ColumnOf(-std::numeric_limits<float>::infinity()), CLevelWorld::kNoColumn);

    world.grid = Floor(4, 1);
    taxi = Taxi(2.5f, 2.0f, -0.5f);
    world.UpdateColumn();
    EXPECT_EQ(world.columnX, 3);
    EXPECT_EQ(world.columnZ, 0);
    EXPECT_EQ(world.floorCell, world.GetCell(3, 0, 0));
}

TEST_F(World, FloorIsTheLastCellAtOrBelowTheTaxi)
{
    // Column 0 has cells 0–1, 3–4 and 6–7. Column 1 has a single cell at 5–6.
    Use("{\n(0,1,0,0);(3,4,0,0);(6,7,0,0)\n(5,6,0,0);\n}\n");
    struct Case {
        float y;
        int z, floorIndex;
        ECollision kind;
    } cases[] = {
        {2.0f, 0, 0, COLLISION_NONE},  {1.05f, 0, 0, COLLISION_FLOOR}, {2.95f, 0, 0, COLLISION_CEILING},
        {4.0f, 0, 1, COLLISION_FLOOR}, {5.0f, 0, 1, COLLISION_NONE},   {6.5f, 0, 1, COLLISION_CEILING},
        {8.0f, 0, 2, COLLISION_NONE},  {2.0f, 1, 0, COLLISION_FLOOR}, // only cell above the taxi: floor contact
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "y " << c.y << " z " << c.z);
        taxi = Taxi(0, c.y, static_cast<float>(c.z));
        // Both kinds start as something other than COLLISION_NONE, to show the check overwrites
        // them. otherId starts at -1 to show it is left alone.
        ECollision kind = COLLISION_PLUS_Z, kind2 = COLLISION_PLUS_Z;
        int other = -1;
        EXPECT_EQ(Collides(kind, kind2, other), c.kind != COLLISION_NONE);
        EXPECT_EQ(world.floorIndex, c.floorIndex);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(kind2, COLLISION_NONE);
        EXPECT_EQ(other, -1) << "otherId is written only for neighbours and taxis";
    }
}

// What the taxi's shadow lies on: the first top at or below the point, never a ceiling
// above it, nothing where the column holds nothing below or is not in the grid.
TEST_F(World, TheSurfaceBelowIsTheHighestTopNotAboveThePoint)
{
    // Slice 0 has column 0 with tops 1 and 4 and column 1 with cell 2–5. Slice 1 has a floor.
    Use("{\n(0,1,0,0);(3,4,0,0)\n(2,5,0,0);\n}\n{\n(0,1,0,1);\n}\n");
    struct Case {
        float x, y, z;
        int top; // -1: no surface
    } cases[] = {
        {0.0f, 2.0f, 0.0f, 1},  {0.0f, 1.0f, 0.0f, 1},   {0.0f, 0.9f, 0.0f, -1}, {0.0f, 4.5f, 0.0f, 4},
        {0.4f, 3.5f, -0.4f, 1}, {0.0f, 4.9f, 1.0f, -1},  {0.0f, 5.0f, 1.0f, 5},  {1.0f, 1.2f, 0.0f, 1},
        {2.0f, 3.0f, 0.0f, -1}, {0.0f, 3.0f, -1.6f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
        const LevelCell* below = world.SurfaceBelow(c.x, c.y, c.z);
        ASSERT_EQ(below != nullptr, c.top >= 0);
        if (below != nullptr) {
            EXPECT_EQ(below->top, c.top);
        }
    }
}

// Only the own start and the goal are pads a taxi can land on, each in its own column.
TEST_F(World, TheLandingPadInAColumnIsTheOwnStartOrTheGoal)
{
    // Starts are in columns 0 and 1, column 2 is plain, and the goal is in column 3 with top 2.
    Use("{\n(0,1,0,1);\n(0,1,0,1);\n(0,1,0,0);\n(0,2,0,2);\n}\n");
    struct Case {
        float x, z;
        int startIndex;
        int padZ; // -1: none
    } cases[] = {
        {0.0f, 0.0f, 0, 0},  {0.45f, -0.45f, 0, 0}, {0.0f, 1.0f, 0, -1}, {0.0f, 1.0f, 1, 1},
        {0.0f, 0.0f, 1, -1}, {0.0f, 2.0f, 0, -1},   {0.2f, 3.3f, 0, 3},  {0.0f, 0.0f, 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.z << " start " << c.startIndex);
        world.startIndex = c.startIndex;
        const std::optional<CellRef> pad = world.LandingPadAt(c.x, c.z);
        ASSERT_EQ(pad.has_value(), c.padZ >= 0);
        if (pad) {
            EXPECT_EQ(*pad, (CellRef{0, c.padZ, 0}));
        }
    }
}

TEST_F(World, OutsideTheGridIsACollisionOfItsOwnKind)
{
    // -1.6, 2.5 and NaN give columns -1, 3 and kNoColumn, all outside the 2 by 2 grid.
    world.grid = Floor(2, 2);
    for (float x : {-1.6f, 2.5f, std::numeric_limits<float>::quiet_NaN()}) {
        taxi = Taxi(x, 2.0f, 0.0f);
        ECollision kind = COLLISION_NONE, kind2 = COLLISION_NONE;
        int other = 0;
        EXPECT_TRUE(Collides(kind, kind2, other));
        EXPECT_EQ(kind, COLLISION_OUTSIDE);
    }
}

struct WallCase {
    int dx, dz;
    ECollision kind, kind2;
};

// One case per neighbour of the middle column. A diagonal neighbour reports its x side as the kind
// and its z side as kind2.
constexpr WallCase kWalls[] = {
    {+1, 0, COLLISION_PLUS_X, COLLISION_NONE},  {+1, +1, COLLISION_PLUS_X, COLLISION_PLUS_Z},
    {0, +1, COLLISION_PLUS_Z, COLLISION_NONE},  {-1, +1, COLLISION_MINUS_X, COLLISION_PLUS_Z},
    {-1, 0, COLLISION_MINUS_X, COLLISION_NONE}, {-1, -1, COLLISION_MINUS_X, COLLISION_MINUS_Z},
    {0, -1, COLLISION_MINUS_Z, COLLISION_NONE}, {+1, -1, COLLISION_PLUS_X, COLLISION_MINUS_Z},
};

TEST_F(World, WallsAroundTheColumn)
{
    for (const WallCase& c : kWalls) {
        SCOPED_TRACE(testing::Message() << "wall at " << c.dx << ", " << c.dz);
        world.grid = Floor(3, 3);
        // The wall is a cell from 1 to 5 stacked on the neighbour's floor. The taxi flies at 2,
        // inside that height.
        world.grid[static_cast<size_t>(1 + c.dx)][static_cast<size_t>(1 + c.dz)].push_back({1, 5, 0, 0});
        // Centred, no corner reaches out; moved towards the wall, one does.
        taxi = Taxi(1.0f, 2.0f, 1.0f);
        ECollision kind = COLLISION_NONE, kind2 = COLLISION_NONE;
        int other = -1;
        EXPECT_FALSE(Collides(kind, kind2, other));
        // With heading 0 the corners reach 0.35 along x and 0.2 along z from the centre. Shifts of
        // 0.3 and 0.35 put a corner at 1.65 or 1.55, past the face at 1.5.
        taxi = Taxi(1.0f + 0.3f * static_cast<float>(c.dx), 2.0f, 1.0f + 0.35f * static_cast<float>(c.dz));
        ASSERT_TRUE(Collides(kind, kind2, other));
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(kind2, c.kind2);
        // A wall hit writes otherId as 0.
        EXPECT_EQ(other, 0);
        // Above the wall nothing is touched.
        taxi.positionY = 5.5f;
        EXPECT_FALSE(Collides(kind, kind2, other));
        // A corner exactly on the face (or edge) touches: the face belongs to the neighbour.
        taxi = Taxi(1.0f, 2.0f, 1.0f);
        // Footprint corners are offsets from the position. At 0.25 they lie inside the own column,
        // and corner 0 is then set exactly to the face, or the edge for a diagonal.
        for (auto& corner : taxi.footprint) {
            corner[0] = 0.25f;
            corner[1] = 0.25f;
        }
        taxi.footprint[0][0] = 0.5f * static_cast<float>(c.dx);
        taxi.footprint[0][1] = 0.5f * static_cast<float>(c.dz);
        ASSERT_TRUE(Collides(kind, kind2, other));
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(kind2, c.kind2);
    }
}

TEST_F(World, WallsNoHigherThanTheOwnFloorNeverBlock)
{
    world.grid = Floor(3, 3);
    // The neighbour's top at 2 is no higher than the own floor at 2. The corner reaching into it
    // at 1.65 is not blocked.
    world.grid[1][1][0].top = 2; // own floor at 2
    world.grid[2][1][0] = {0, 2, 0, 0};
    taxi = Taxi(1.3f, 2.15f, 1.0f);
    ECollision kind = COLLISION_NONE, kind2 = COLLISION_NONE;
    int other = 0;
    EXPECT_FALSE(Collides(kind, kind2, other));
}

TEST_F(World, RacePushesTheTaxiOutOfWallsSinglePlayerDoesNot)
{
    for (bool race : {false, true}) {
        SCOPED_TRACE(race ? "race" : "single player");
        world.grid = Floor(3, 3);
        world.grid[2][1].push_back({1, 5, 0, 0});
        world.grid[2][2].push_back({1, 5, 0, 0});
        world.grid[1][2].push_back({1, 5, 0, 0});
        world.raceMode = race;
        // The footprint has its corners 0.35 along x from the centre, so corner 0 is at 1.65, 0.15
        // past the face at 1.5.
        taxi = Taxi(1.3f, 2.0f, 1.0f); // corner 0 at x 1.65
        ECollision kind = COLLISION_NONE, kind2 = COLLISION_NONE;
        int other = 0;
        ASSERT_TRUE(Collides(kind, kind2, other));
        EXPECT_EQ(kind, COLLISION_PLUS_X);
        // A hair inside the face, so that the next frame is free of the wall.
        EXPECT_NEAR(taxi.positionX, race ? 1.149f : 1.3f, 1e-5f);
        EXPECT_EQ(Collides(kind, kind2, other), !race);
        EXPECT_FLOAT_EQ(taxi.positionZ, 1.0f);

        // Into the +x +z corner: only the diagonal neighbour is hit once the sides are clear.
        world.grid[2][1].pop_back();
        world.grid[1][2].pop_back();
        // Only the diagonal wall remains. Both axes are pushed, z by 0.1 + 0.001 to 1.299.
        taxi = Taxi(1.3f, 2.0f, 1.4f); // corner 0 at (1.65, 1.6)
        ASSERT_TRUE(Collides(kind, kind2, other));
        EXPECT_EQ(kind, COLLISION_PLUS_X);
        EXPECT_EQ(kind2, COLLISION_PLUS_Z);
        EXPECT_NEAR(taxi.positionX, race ? 1.149f : 1.3f, 1e-5f);
        EXPECT_NEAR(taxi.positionZ, race ? 1.299f : 1.4f, 1e-5f);
    }
}

TEST_F(World, TheOutermostColumnTouchesTheOutsideOnlyAcrossTheEdge)
{
    world.grid = Floor(1, 1);
    ECollision kind = COLLISION_NONE, kind2 = COLLISION_NONE;
    int other = -1;
    // The grid's single column ends at 0.5. A corner at 0.45 is inside it, while 0.51 crosses the
    // edge. That crossing is reported as a +x wall with otherId 0, not as COLLISION_OUTSIDE.
    taxi = Taxi(0.1f, 2.0f, 0.0f); // corner at 0.45
    EXPECT_FALSE(Collides(kind, kind2, other));
    taxi = Taxi(0.16f, 2.0f, 0.0f); // corner at 0.51
    EXPECT_TRUE(Collides(kind, kind2, other));
    EXPECT_EQ(kind, COLLISION_PLUS_X);
    EXPECT_EQ(other, 0);
}

TEST_F(World, AnItemIsTakenOnce)
{
    // A star (type 3) is in column 0 and a fuel item (type 4) is in column 1, both with top 1.
    Use("{\n(0,1,0,3);\n(0,1,0,4);\n}\n");
    struct Case {
        float x, y, z;
        int type;
        bool taken;
    } cases[] = {
        {0.0f, 1.6f, 0.0f, 4, false},                                 // a fuel cell is no star
        {0.0f, 1.6f, 0.0f, 3, false},                                 // too high
        {0.45f, 1.3f, 0.25f, 3, false},                               // too far from the centre
        {0.3f, 1.5f, 0.3f, 3, true},    {0.3f, 1.5f, 0.3f, 3, false}, // gone
        {0.0f, 1.2f, 1.0f, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z << " type " << c.type);
        taxi = Taxi(c.x, c.y, c.z);
        world.UpdateColumn();
        EXPECT_EQ(world.TakeItem(c.type), c.taken);
    }
    EXPECT_EQ(world.GetCell(0, 0, 0)->type, 0);
    // With an empty grid the refreshed column has no cell, and no item can be taken.
    world.grid.clear();
    world.UpdateColumn();
    EXPECT_FALSE(world.TakeItem(3));
}

class Racers : public World {
protected:
    // A 4 by 4 floor, the shared map of other taxis, and the own taxi with id 1 at (1, 2, 1),
    // heading 0.
    void SetUp() override
    {
        World::SetUp();
        world.grid = Floor(4, 4);
        world.otherTaxis = &others;
        taxi = Taxi(1.0f, 2.0f, 1.0f, 0.0f, 1);
    }
    RemoteTaxiMap others;
};

TEST_F(Racers, CollinearFootprintEdgesTouchEvenApart)
{
    // The own taxi spans x 0.65 to 1.35, and the other spans 1.85 to 2.55, so they are apart along
    // x. Their long edges lie on the same lines, which still counts as touching. Shifting the
    // other by 0.1 in z ends that.
    others[2].state = Taxi(2.2f, 2.0f, 1.0f, 0.0f, 2); // long edges on the lines z = 0.8 and 1.2
    EXPECT_EQ(world.FindTaxiAt(2, 1), &others[2].state);
    others[2].state = Taxi(2.2f, 2.0f, 1.1f, 0.0f, 2); // parallel, not on one line
    EXPECT_EQ(world.FindTaxiAt(2, 1), nullptr);
}

TEST_F(Racers, FindTaxiAtSkipsItselfGhostsOtherColumnsAndOtherHeights)
{
    struct Case {
        const char* name;
        PlayerState other;
        bool found;
    } cases[] = {
        {"overlapping", Taxi(1.3f, 2.1f, 1.2f, 30.0f, 2), true},
        {"own id", Taxi(1.3f, 2.1f, 1.2f, 30.0f, 1), false},
        {"other column", Taxi(1.6f, 2.1f, 1.0f, 0.0f, 2), false},
        {"just above", Taxi(1.0f, 2.21f, 1.0f, 0.0f, 2), false},
        {"at the height limit", Taxi(1.0f, 2.2f, 1.0f, 45.0f, 2), true},
        {"far position", Taxi(std::numeric_limits<float>::quiet_NaN(), 2.0f, 1.0f, 0.0f, 2), false},
    };
    // "At the height limit" is 0.2 above and found, while 0.21 is not. x 1.6 rounds to column 2.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        others.clear();
        // The record with the own id is stored under key 5. It is still skipped, which shows the
        // check uses the record's id and not the map key.
        others[c.other.id == 1 ? 5 : c.other.id].state = c.other;
        EXPECT_EQ(world.FindTaxiAt(1, 1) != nullptr, c.found);
        // The same taxi marked as a ghost is never found.
        others.begin()->second.state.ghost = true;
        EXPECT_EQ(world.FindTaxiAt(1, 1), nullptr);
    }
}

TEST_F(Racers, ATaxiInTheOwnColumnIsHitAndLeftVertically)
{
    // The other taxi is 0.15 higher in the same column. The own taxi is set to 0.2 below it, at
    // 1.95, and the side is reported as +x because the other lies toward +x.
    others[3].state = Taxi(1.3f, 2.15f, 1.0f, 10.0f, 3);
    ECollision kind = COLLISION_NONE, kind2 = COLLISION_NONE;
    int other = 0;
    ASSERT_TRUE(Collides(kind, kind2, other));
    EXPECT_EQ(kind, COLLISION_PLUS_X);
    EXPECT_EQ(other, 3);
    EXPECT_FLOAT_EQ(taxi.positionY, 1.95f) << "placed below the other";

    taxi = Taxi(1.0f, 2.0f, 1.0f, 0.0f, 1);
    // This time the other taxi is 0.05 lower, so the own taxi is set 0.2 above it, at 2.15.
    others[3].state = Taxi(0.8f, 1.95f, 1.0f, 10.0f, 3);
    ASSERT_TRUE(Collides(kind, kind2, other));
    EXPECT_EQ(kind, COLLISION_MINUS_X);
    EXPECT_FLOAT_EQ(taxi.positionY, 2.15f) << "placed on top of the other";
}

TEST_F(Racers, ATaxiInANeighbourColumnGivesItsId)
{
    // Both noses point along z. The two footprints meet at z 1.55, and the other taxi's centre is
    // in neighbour column z 2, so its id 7 is reported with +z.
    others[7].state = Taxi(1.0f, 2.0f, 1.9f, 90.0f, 7); // nose along z, reaching back to 1.55
    taxi = Taxi(1.0f, 2.0f, 1.2f, 90.0f, 1);            // reaching forward to 1.55
    ECollision kind = COLLISION_NONE, kind2 = COLLISION_NONE;
    int other = 0;
    ASSERT_TRUE(Collides(kind, kind2, other));
    EXPECT_EQ(kind, COLLISION_PLUS_Z);
    EXPECT_EQ(other, 7);
}

TEST_F(World, CameraKeysStepPerFrameWithinTheirLimits)
{
    // The loop stops on the first frame the distance does not change, so that last frame is
    // subtracted. The 41 steps from 5 to 0.9 make 0.1 per frame.
    int frames = 0;
    for (float before = -1.0f; before != world.cameraDistance; ++frames) {
        before = world.cameraDistance;
        world.UpdateCameraKeys(CameraKeys{.closer = true});
    }
    EXPECT_EQ(frames - 1, 41);
    EXPECT_NEAR(world.cameraDistance, 0.9f, 1e-4f);

    // 200 frames run far past the limits: distance stops at 10, the angle at 89, and lowering
    // stops at 1.
    for (int i = 0; i < 200; ++i) {
        world.UpdateCameraKeys(CameraKeys{.farther = true, .raise = true});
    }
    EXPECT_NEAR(world.cameraDistance, 10.0f, 0.1f);
    EXPECT_EQ(world.cameraAngle, 89.0f);
    for (int i = 0; i < 200; ++i) {
        world.UpdateCameraKeys(CameraKeys{.lower = true});
    }
    EXPECT_EQ(world.cameraAngle, 1.0f);
}

TEST_F(World, TheCameraChasesFromBehindAndAbove)
{
    // At distance 5 and angle 60 the camera keeps the taxi's x. Its y is 5 sin 60 + 3 ≈ 7.33, and
    // its z is 6 - 5 cos 60 = 3.5, behind the taxi.
    taxi = Taxi(4.0f, 1.5f, 6.0f);
    world.UpdateCamera();
    EXPECT_FLOAT_EQ(world.cameraPos[0], 4.0f);
    EXPECT_NEAR(world.cameraPos[1], 5.0f * std::sin(60.0 * M_PI / 180.0) + 3.0, 1e-4);
    EXPECT_NEAR(world.cameraPos[2], 6.0 - 5.0 * std::cos(60.0 * M_PI / 180.0), 1e-4);
    // The taxi at 20 is above that height, and the camera is lifted to 20.5.
    taxi.positionY = 20.0f;
    world.UpdateCamera();
    EXPECT_FLOAT_EQ(world.cameraPos[1], 20.5f);
}

TEST_F(World, ItemsTurnTenDegreesPerSecond)
{
    // Two seconds at 10 degrees per second take 350 to 370, which wraps to 10. The same update
    // also refreshes the floor cell.
    world.itemAngle = 350.0f;
    world.grid = Floor(1, 1);
    taxi = Taxi(0, 2, 0);
    world.Update(CameraKeys{}, 2.0f);
    EXPECT_FLOAT_EQ(world.itemAngle, 10.0f);
    EXPECT_EQ(world.floorCell, world.GetCell(0, 0, 0));
}

class SeeThrough : public World {
protected:
    void SetUp() override
    {
        World::SetUp();
        world.grid = Floor(5, 7);
        world.cameraDistance = 5.0f;
        world.cameraAngle = 60.0f;
        // With distance 5 and angle 60 the camera sits at x 2 and z 4 - 5 cos 60 = 1.5, so the
        // sight line runs along x 2.
        taxi = Taxi(2.0f, 1.2f, 4.0f);
        world.UpdateCamera(); // behind the taxi at z 1.5, high above
    }

    CSeeThrough list;
};

TEST_F(SeeThrough, AWallBetweenCameraAndTaxiIsListedOneBesideIsNot)
{
    // Column (2, 2) lies between the camera at z 1.5 and the taxi at z 4. Column (4, 3) is off
    // that line, and (2, 6) is beyond the taxi.
    world.grid[2][2][0].top = 5; // on the sight line
    world.grid[4][3][0].top = 5; // beside it
    world.grid[2][6][0].top = 5; // in front of the taxi
    list.Collect(world.grid, taxi, world.cameraPos);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.At(0), (CellRef{2, 2, 0}));
    EXPECT_TRUE(list.Contains(2, 2, 0));
    EXPECT_FALSE(list.Contains(4, 3, 0));

    world.grid[2][2][0].top = 1; // a low cell never hides the taxi
    list.Collect(world.grid, taxi, world.cameraPos);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(SeeThrough, AtMost256CellsInGridOrder)
{
    // The 300 cells stack in the taxi's own column (2, 4). Together with the floor they are more
    // than the list holds.
    for (int i = 0; i < 300; ++i) {
        world.grid[2][4].push_back({2 + i, 3 + i, 0, 0});
    }
    world.grid[3][4][0].top = 5; // later in grid order than the full list
    list.Collect(world.grid, taxi, world.cameraPos);
    // The list stops at kMax, which is 256, in grid order. The floor at k 0, with top 1, is not
    // listed, so the entries run from k 1 to k 256. The later column (3, 4) never gets in.
    ASSERT_EQ(list.Count(), CSeeThrough::kMax);
    EXPECT_EQ(list.At(0), (CellRef{2, 4, 1}));
    EXPECT_EQ(list.At(255), (CellRef{2, 4, 256}));
    EXPECT_FALSE(list.Contains(3, 4, 0));
}

TEST_F(SeeThrough, AnEmptyGridListsNothing)
{
    world.grid[2][2][0].top = 5;
    list.Collect(world.grid, taxi, world.cameraPos);
    ASSERT_EQ(list.Count(), 1);
    // Collecting over an empty grid clears the entry from the earlier call.
    world.grid.clear();
    list.Collect(world.grid, taxi, world.cameraPos);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.Contains(2, 2, 0));
}

} // namespace
