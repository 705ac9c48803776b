// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rules/TaxiFlight.h"

#include <cmath>

namespace {

// A take-off call that still has not reached its height after this many steps ends
// anyway and goes on in the next frame (only absurdly small altitudes or frame times).
constexpr int kTakeOffStepLimit = 10000;

// One random draw spread evenly either way of zero.
float Swing(int draw)
{
    // With a non-negative draw the result runs from minus half the spread to one less than half of
    // it: a spread of 10 gives -5 through 4.
    constexpr int spread = FlightTuning::kTumbleSpread;
    return static_cast<float>((draw % spread) - spread / 2);
}

} // namespace

// The tuning values are restored even with no record bound. fuelRate is left as it is, so a rate
// the owner set, such as the race's, outlasts every reset.
void CTaxiFlight::ResetFlight()
{
    maxFuel = FlightTuning::kFullTank;
    drag = FlightTuning::kDrag;
    thrustDivisor = FlightTuning::kThrustDivisor;
    canClimb = true;
    canDescend = true;
    if (state == nullptr) {
        return;
    }
    PlayerState& s = *state;
    s.roll = s.heading = s.pitch = 0.0f;
    s.positionX = s.positionY = s.positionZ = 0.0f;
    s.velocityX = s.velocityZ = 0.0f;
    s.damage = 0.0f;
    // maxFuel was set just above, so every new life starts with a full tank.
    s.fuel = maxFuel;
    s.thrustForward = s.thrustUp = s.thrustDown = s.engineGlow = false;
    s.SetTaxiSize();
}

void CTaxiFlight::SetPosition(float x, float y, float z)
{
    state->positionX = x;
    state->positionY = y;
    state->positionZ = z;
}

void CTaxiFlight::SetRotation(float roll, float heading, float pitch)
{
    state->roll = roll;
    state->heading = heading;
    state->pitch = pitch;
}

void CTaxiFlight::ReadKeys(const TaxiKeys& keys, float frameTime)
{
    PlayerState& s = *state;
    // Per-half-second rates are multiplied by c, so a turn covers the same angle per second
    // whatever the frame time.
    const float c = FlightTuning::kKeyTimeScale * frameTime;
    // Banking squares the sum of the two velocity components, not the speed.
    const float bank = (s.velocityZ + s.velocityX) * (s.velocityZ + s.velocityX) * FlightTuning::kBankPerHalfSecond * c;
    // Heading wraps back into 0 to 360 only once. Roll is tested before the bank is subtracted, so
    // it may end up one bank step past the limit.
    if (keys.right) {
        s.heading -= FlightTuning::kTurnPerHalfSecond * c;
        if (s.heading < 0.0f) {
            s.heading += 360.0f;
        }
        if (s.roll > -FlightTuning::kBankLimit) {
            s.roll -= bank;
        }
    }
    if (keys.left) {
        s.heading += FlightTuning::kTurnPerHalfSecond * c;
        if (s.heading > 360.0f) {
            s.heading -= 360.0f;
        }
        if (s.roll < FlightTuning::kBankLimit) {
            s.roll += bank;
        }
    }
    // Only sets flags and pitch; Update turns the flags into motion and clears the ones it can
    // serve.
    if (keys.forward && s.pitch < FlightTuning::kThrustPitchLimit) {
        s.thrustForward = true;
        s.pitch += FlightTuning::kThrustPitchPerHalfSecond * c;
    }
    if (keys.climb) {
        s.thrustUp = true;
    }
    if (keys.descend) {
        s.thrustDown = true;
    }
}

// Keys first, then levelling out, thrust, climb or descent, movement, drag and the footprint, so
// this frame's thrust already moves the taxi this frame.
void CTaxiFlight::Update(const TaxiKeys& keys, float frameTime)
{
    ReadKeys(keys, frameTime);
    PlayerState& s = *state;
    const float k = FlightTuning::kTicksPerSecond * frameTime;
    const float d = FlightTuning::kLevelOutPerTick * k;

    // Level out; each test sees the value the step before left, so no snapping to zero.
    if (s.roll < 0.0f) s.roll += d;
    if (s.roll > 0.0f) s.roll -= d;
    if (s.pitch > 0.0f) s.pitch -= d;
    if (s.pitch < 0.0f) s.pitch += d;

    // Thrust lasts one frame per key read, because the flag is cleared here. A heading of 0 pushes
    // toward minus x, and 90 toward plus z.
    if (s.thrustForward) {
        const float a = s.heading * FlightTuning::kDegToRad;
        s.velocityX -= k * std::cos(a) / static_cast<float>(thrustDivisor);
        s.velocityZ += k * std::sin(a) / static_cast<float>(thrustDivisor);
        s.thrustForward = false;
        s.engineGlow = true;
        if (!s.ghost) {
            s.fuel -= k * fuelRate;
        }
    }

    const float h = FlightTuning::kClimbPitchPerTick * k;
    // A request that cannot be served stays pending.
    if (canClimb && s.thrustUp && s.positionY < FlightTuning::kClimbLimit) {
        s.thrustUp = false;
        // The climb is proportional to the current height, so a taxi at height 0 cannot rise this
        // way.
        s.positionY += k * s.positionY / FlightTuning::kClimbDivisor;
        s.pitch -= h;
        if (!s.ghost) {
            s.fuel -= k * fuelRate * FlightTuning::kClimbFuelShare;
        }
    }
    // Descent mirrors the climb but burns no fuel.
    if (canDescend && s.thrustDown && s.positionY > FlightTuning::kDescendLimit) {
        s.thrustDown = false;
        s.positionY -= k * s.positionY / FlightTuning::kClimbDivisor;
        s.pitch += h;
    }

    s.positionX += k * s.velocityX;
    s.positionZ += k * s.velocityZ;
    // Dividing by slow shrinks speed by the same factor each frame, so velocity fades toward zero
    // but never changes sign.
    const float slow = 1.0f + FlightTuning::kDragPerTick * k * drag;
    s.velocityX /= slow;
    s.velocityZ /= slow;

    // The collision queries read the footprint, so it must follow the new position before the next
    // test.
    UpdateFootprint();
}

void CTaxiFlight::TakeOff(bool climbHeld, float frameTime)
{
    PlayerState& s = *state;
    const float step = FlightTuning::kTakeOffRate * frameTime;
    if (climbHeld) {
        // The whole lift happens within one call. With a step of 0.1 and height 1, the height goes
        // 1.1, 1.21 and so on until it reaches the take-off height.
        for (int i = 0; i < kTakeOffStepLimit; ++i) {
            const float before = s.positionY;
            s.positionY += step * s.positionY;
            s.pitch -= FlightTuning::kTakeOffPitch * step;
            // Stop at the height, and after a step that could not raise the taxi.
            if (!(s.positionY < FlightTuning::kTakeOffHeight) || !(s.positionY > before)) {
                break;
            }
        }
    }
    UpdateFootprint();
}

void CTaxiFlight::Tumble(float frameTime, const RandomSource& random)
{
    PlayerState& s = *state;
    const float b = FlightTuning::kTumbleRate * frameTime;
    // The three draws are taken in a fixed order before use, so the random sequence stays the same
    // for every frame time.
    const int r1 = random();
    const int r2 = random();
    const int r3 = random();
    s.roll += b * Swing(r1) / FlightTuning::kTumbleDivisor;
    s.heading += b * Swing(r2) / FlightTuning::kTumbleDivisor;
    s.pitch += b * Swing(r3) / FlightTuning::kTumbleDivisor;
    s.positionY -= b * FlightTuning::kTumbleSink;
}

void CTaxiFlight::Spin(float frameTime)
{
    state->heading += FlightTuning::kSpinRate * frameTime;
    if (state->heading > 360.0f) {
        state->heading -= 360.0f;
    }
}

void CTaxiFlight::UpdateFootprint()
{
    // The footprint itself is computed by the bound record.
    state->UpdateFootprint();
}
