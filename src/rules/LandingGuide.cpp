// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rules/LandingGuide.h"

#include <cmath>

#include "level/LevelWorld.h"
#include "rules/TaxiFlight.h"

namespace {

// The squared distance from the platform's cell coordinates is compared with the squared reach, so
// no square root is needed.
bool WithinReach(const CellRef& pad, const PlayerState& body)
{
    const float dx = static_cast<float>(pad.x) - body.positionX;
    const float dz = static_cast<float>(pad.z) - body.positionZ;
    return dx * dx + dz * dz <= CLevelWorld::kLandingReachSquared;
}

// The floor test of the rules' collision query for a body over any column.
bool TouchesFloor(const CLevelWorld& world, const PlayerState& body)
{
    const LevelCell* floor = world.SurfaceBelow(body.positionX, body.positionY, body.positionZ);
    // With no surface below, the body counts as touching, which ends the forecast. Otherwise it
    // touches when the floor's top reaches its underside, half its height below the centre.
    return floor == nullptr || static_cast<float>(floor->top) >= body.positionY - 0.5f * body.height;
}

} // namespace

float CLandingGuide::LandingReach()
{
    return static_cast<float>(std::sqrt(CLevelWorld::kLandingReachSquared));
}

LandingOutlook CLandingGuide::Judge(const CLevelWorld& world, const PlayerState& taxi)
{
    LandingOutlook outlook;
    outlook.pad = world.LandingPadAt(taxi.positionX, taxi.positionZ);
    if (!outlook.pad) {
        return outlook;
    }
    const LevelCell* padCell = world.GetCell(outlook.pad->x, outlook.pad->z, outlook.pad->k);
    // A missing cell, or a taxi below the platform's top, gives no pad and leaves the verdict at
    // LANDING_NO_PAD.
    if (padCell == nullptr || taxi.positionY < static_cast<float>(padCell->top)) {
        // Under the platform, not over it.
        outlook.pad.reset();
        return outlook;
    }
    // The flight model acts on a copy, so the real record stays as it is.
    PlayerState body = taxi;
    CTaxiFlight flight(&body);
    TaxiKeys sink;
    sink.descend = true;
    // 10 / 0.02 gives at most 500 forecast steps.
    const int steps = static_cast<int>(kHorizon / kStep);
    for (int i = 0; i < steps; ++i) {
        if (world.IsLandedOn(*outlook.pad, body)) {
            outlook.verdict = LANDING_WOULD_LAND;
            return outlook;
        }
        const float before = body.positionY;
        if (TouchesFloor(world, body)) {
            break;
        }
        flight.Update(sink, kStep);
        // The negated comparison also stops the forecast on a NaN height.
        if (!(body.positionY < before)) {
            // Held at the lowest altitude thrust allows: the height no longer changes.
            break;
        }
    }
    // Reach is judged from the taxi's present position, not where the forecast ended.
    outlook.verdict = WithinReach(*outlook.pad, taxi) ? LANDING_TOO_FAST : LANDING_OFF_CENTRE;
    return outlook;
}
