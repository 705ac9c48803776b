// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The record of one player's taxi: what the flight model moves, the level tests, the
// rules manage, the head-up display shows and the network client fills.
// A default-constructed record is all zero; the flight model's reset makes it flyable.
// Threading: owned by one thread at a time; the client's remote records are guarded by
// its mutex and reach the game as copies.
#pragma once

#include <cmath>
#include <cstdint>

#include "body/FlightTuning.h"

// Every taxi's box (world units): length along the nose, width across, height. A reset
// taxi and each other racer's record take it; the collision tests read it from the record.
struct TaxiSize {
    static constexpr float kHeight = 0.2f;
    static constexpr float kWidth = 0.4f;
    static constexpr float kLength = 0.7f;
};

struct PlayerState {
    int32_t id = 0;
    const char* name = nullptr; // not owned
    bool thrustForward = false;
    bool thrustUp = false;
    bool thrustDown = false;
    bool engineGlow = false;
    bool ghost = false;
    float explodeTimer = 0.0f;
    float crashTimer = 0.0f;
    float levelTime = 0.0f;
    float fuel = 0.0f;
    float damage = 0.0f;
    float roll = 0.0f;
    float heading = 0.0f;
    float pitch = 0.0f;
    float velocityX = 0.0f;
    float velocityZ = 0.0f;
    float positionX = 0.0f;
    float positionY = 0.0f;
    float positionZ = 0.0f;
    float footprint[4][2] = {}; // corner offsets (x, z) from the position, around the taxi
    float height = 0.0f;
    float width = 0.0f;
    float length = 0.0f;
    int32_t itemScore = 0;
    int32_t landingScore = 0;
    int32_t lives = 0;

    void SetTaxiSize()
    {
        height = TaxiSize::kHeight;
        width = TaxiSize::kWidth;
        length = TaxiSize::kLength;
    }

    // The footprint's corners for the record's length, width and heading.
    void UpdateFootprint()
    {
        const float halfLength = length / 2.0f;
        const float halfWidth = width / 2.0f;
        const float corners[4][2] = {
            {halfLength, halfWidth}, {-halfLength, halfWidth}, {-halfLength, -halfWidth}, {halfLength, -halfWidth}};
        const float a = heading * (-FlightTuning::kDegToRad);
        const float cosA = std::cos(a);
        const float sinA = std::sin(a);
        for (int i = 0; i < 4; ++i) {
            const float x = corners[i][0];
            const float z = corners[i][1];
            footprint[i][0] = x * cosA - z * sinA;
            footprint[i][1] = x * sinA + z * cosA;
        }
    }
};
