// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A taxi set down anywhere in a level's grid to ask whether it would touch something
// there, answered by the game's own collision test. The level checker's search for a
// flight path and the bots' route planning ask exactly this.
//
//     CTaxiProbe probe(level.grid);                  // a copy of the grid
//     if (!probe.Touches(x, y, z, heading)) { ...free... }
//
// Threading: one thread at a time; the probe owns its world.
#pragma once

#include "body/FlightTuning.h"
#include "body/PlayerState.h"
#include "level/LevelTypes.h"
#include "level/LevelWorld.h"

class CTaxiProbe {
public:
    explicit CTaxiProbe(const LevelGrid& grid)
    {
        world.grid = grid;
        world.taxi = &taxi;
        // As the flight model resets a taxi: all zero but its size and a full tank.
        taxi.SetTaxiSize();
        taxi.fuel = FlightTuning::kFullTank;
    }
    CTaxiProbe(const CTaxiProbe&) = delete;
    CTaxiProbe& operator=(const CTaxiProbe&) = delete;

    // Does the taxi at (x, y, z), nose along the heading, touch anything?
    bool Touches(float x, float y, float z, float heading)
    {
        taxi.positionX = x;
        taxi.positionY = y;
        taxi.positionZ = z;
        taxi.heading = heading;
        taxi.UpdateFootprint();
        world.UpdateColumn();
        ECollision kind = COLLISION_NONE;
        ECollision kind2 = COLLISION_NONE;
        int otherId = 0;
        return world.CheckCollision(kind, kind2, otherId);
    }

    const CLevelWorld& World() const { return world; }

private:
    CLevelWorld world;
    PlayerState taxi;
};
