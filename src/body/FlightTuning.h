// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The taxi's flight numbers in one place: the flight model flies by them, the bots plan
// and steer by them, the level checker measures reach by them. Velocities in a taxi's
// record are world units per tick; a tick is 1/kTicksPerSecond of a second.
// Threading: constants only.
#pragma once

#include <cstdint>

struct FlightTuning {
    static constexpr float kTicksPerSecond = 30.0f;
    // Headings are degrees; the model has always turned them with this rounding of pi/180.
    static constexpr float kDegToRad = 0.017453292f;

    // Turning, banking and pitching while keys are held; time counts in half seconds.
    static constexpr float kKeyTimeScale = 0.5f;
    static constexpr float kTurnPerHalfSecond = 300.0f; // degrees of heading
    // Degrees of heading a second: what a held turn key gives.
    static constexpr float kTurnRate = kTurnPerHalfSecond * kKeyTimeScale;
    // Banking grows with the square of the two velocity components' sum, up to the limit.
    static constexpr float kBankPerHalfSecond = 8000.0f;
    static constexpr float kBankLimit = 20.0f;        // degrees of roll
    static constexpr float kThrustPitchLimit = 12.0f; // degrees the nose dips under thrust
    static constexpr float kThrustPitchPerHalfSecond = 60.0f;

    // Per tick: levelling out of roll and pitch, and the nose lifting while climbing.
    static constexpr float kLevelOutPerTick = 0.6f;
    static constexpr float kClimbPitchPerTick = 0.7f;
    // Forward thrust per tick is 1/kThrustDivisor along the heading.
    static constexpr int32_t kThrustDivisor = 333;
    // Each tick the velocity is divided by 1 + kDragPerTick * drag.
    static constexpr float kDragPerTick = 0.005f;
    static constexpr float kDrag = 1.005f;
    // Climbing and descending move the taxi by its altitude / kClimbDivisor a tick.
    static constexpr float kClimbDivisor = 80.0f;
    // Climbing burns this share of forward thrust's fuel.
    static constexpr float kClimbFuelShare = 0.333f;
    // Altitudes between which thrust can hold the taxi.
    static constexpr float kClimbLimit = 4.9f;
    static constexpr float kDescendLimit = 1.2f;
    static constexpr float kFullTank = 100.0f;

    // Lifting off a platform: the altitude rises by kTakeOffRate of itself a second until
    // kTakeOffHeight, the nose by kTakeOffPitch degrees per unit of that rate.
    static constexpr float kTakeOffRate = 0.375f;
    static constexpr float kTakeOffPitch = 56.0f;
    static constexpr float kTakeOffHeight = 0.2f;

    // The fall without fuel: each step (kTumbleRate * the frame time) turns by a random
    // draw, spread kTumbleSpread wide around zero, over kTumbleDivisor and sinks
    // kTumbleSink.
    static constexpr float kTumbleRate = 10.0f;
    static constexpr int kTumbleSpread = 1000;
    static constexpr float kTumbleDivisor = 100.0f;
    static constexpr float kTumbleSink = 0.1f;
    // The turn on the spot, degrees a second.
    static constexpr float kSpinRate = 10.0f;
};
