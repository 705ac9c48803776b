// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The level's per-frame work on a large level (64 x 64 columns of 3 cells each):
// Update, the see-through list, and the collision queries of 16 racing taxis.
#include <benchmark/benchmark.h>

#include <map>

#include "core/Timer.h"
#include "level/LevelWorld.h"
#include "level/SeeThrough.h"
#include "rules/TaxiFlight.h"

namespace {

// Builds one race per benchmark and times a piece of the frame on it: Update alone, the
// see-through collection alone, one collision query per taxi, or all three in frame order. Race
// owns the world, the taxi map the world points into, and the see-through list, so everything a
// benchmark touches lives as long as its loop. Collisions restores every taxi after its query, so
// each iteration starts from the same positions.
constexpr int kSide = 64;
constexpr int kTaxis = 16;

// Floors, a wall every few columns and a ceiling over all: every column has 3 cells.
void BuildLevel(CLevelWorld& world)
{
    world.grid.assign(kSide, LevelSlice(kSide));
    for (int x = 0; x < kSide; ++x) {
        for (int z = 0; z < kSide; ++z) {
            // Walls stand in columns x = 4, 12, 20 ... 60 and break where z is a multiple of 5,
            // leaving gaps at z = 0, 5, 10 and so on.
            const bool wall = (x % 8 == 4) && (z % 5 != 0);
            // Where there is no wall the middle cell is a flat slab with bottom and top both at 3,
            // so the column still holds three cells; the floor type cycles 0 to 4 with x + z.
            world.grid[x][z] = {{.bottom = 0, .top = 1, .type = (x + z) % 5, .texture = 0},
                                {.bottom = wall ? 1 : 3, .top = wall ? 4 : 3, .type = 0, .texture = 20},
                                {.bottom = 5, .top = 7, .type = 0, .texture = 21}};
        }
    }
}

struct Race {
    Race()
    {
        BuildLevel(world);
        // Set on the shared timer before any Update, and every benchmark passes this same frame
        // time to Update.
        CTimer::Get()->frameTime = 1.0f / 60.0f;
        for (int id = 1; id <= kTaxis; ++id) {
            PlayerState& taxi = taxis[id].state;
            CTaxiFlight flight(&taxi);
            flight.ResetFlight();
            taxi.id = id;
            // Pairs close together, so some queries find each other.
            flight.SetPosition(3.0f + 3.7f * static_cast<float>(id / 2), 3.8f,
                               10.0f + 0.5f * static_cast<float>(id % 2));
            // Headings run from 20 degrees for taxi 1 to 320 for taxi 16.
            taxi.heading = 20.0f * static_cast<float>(id);
            flight.UpdateFootprint();
        }
        world.otherTaxis = &taxis;
        world.raceMode = true;
        // Taxi 1 is the taxi Update and Collect work on outside the collision pass.
        world.taxi = &taxis[1].state;
        world.cameraDistance = 5.0f;
        world.cameraAngle = 60.0f;
    }

    void Collisions()
    {
        for (auto& [id, remote] : taxis) {
            PlayerState& taxi = remote.state;
            const PlayerState saved = taxi; // queries may push a taxi; keep the frame repeatable
            world.taxi = &taxi;
            // Runs for each taxi before its query, because world.taxi has just changed to it.
            world.UpdateColumn();
            ECollision kind = COLLISION_NONE;
            ECollision kind2 = COLLISION_NONE;
            int otherId = 0;
            benchmark::DoNotOptimize(world.CheckCollision(kind, kind2, otherId));
            taxi = saved;
        }
        // Points the world back at taxi 1, so the next Update and Collect in BM_LevelFrame work on
        // the same taxi as before the collision pass.
        world.taxi = &taxis[1].state;
    }

    CLevelWorld world;
    RemoteTaxiMap taxis;
    CSeeThrough seeThrough;
};

void BM_LevelUpdate(benchmark::State& state)
{
    Race race;
    for (auto _ : state) {
        race.world.Update(CameraKeys{}, CTimer::Get()->frameTime);
        benchmark::DoNotOptimize(race.world.floorCell);
    }
}
BENCHMARK(BM_LevelUpdate);

void BM_CollectSeeThrough(benchmark::State& state)
{
    Race race;
    // One Update before timing, so cameraPos comes from an Update and not from its starting value
    // when Collect reads it.
    race.world.Update(CameraKeys{}, CTimer::Get()->frameTime);
    for (auto _ : state) {
        race.seeThrough.Collect(race.world.grid, *race.world.taxi, race.world.cameraPos);
        benchmark::DoNotOptimize(race.seeThrough.Count());
    }
    // How many entries the last Collect listed, shown next to the timing.
    state.counters["listed"] = race.seeThrough.Count();
}
BENCHMARK(BM_CollectSeeThrough);

void BM_Collisions16Taxis(benchmark::State& state)
{
    Race race;
    for (auto _ : state) {
        race.Collisions();
    }
}
BENCHMARK(BM_Collisions16Taxis);

void BM_LevelFrame(benchmark::State& state)
{
    Race race;
    for (auto _ : state) {
        race.world.Update(CameraKeys{}, CTimer::Get()->frameTime);
        race.seeThrough.Collect(race.world.grid, *race.world.taxi, race.world.cameraPos);
        race.Collisions();
    }
}
BENCHMARK(BM_LevelFrame);

} // namespace

BENCHMARK_MAIN();
