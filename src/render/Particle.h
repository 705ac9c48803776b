// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The explosion cloud: one pool of 200 textured particles, shared by every exploding
// taxi. Each particle grows outward from the cloud centre and snaps back when reborn.
// The quads face a camera looking down at the camera angle the caller gives.
// Lives from first use to the end of the program. Threading: main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "core/Singleton.h"

struct Particle {
    float position[3] = {};
    float initialVelocity[3] = {}; // the offset each rebirth starts from
    float velocity[3] = {};        // the current offset from the cloud centre
    float size = 0.0f;
    int32_t life = 0; // frames left until rebirth
};

class CParticle : public TSingleton<CParticle> {
public:
    static constexpr int kParticleCount = 200;
    static constexpr int kTextureSlot = 5;

    CParticle();

    void Reset(float x, float y, float z);
    // One frame of frameTime seconds of the cloud around (x, y, z): Advance, then Draw.
    void UpdateAndDraw(float x, float y, float z, float frameTime, float cameraAngle);
    void Advance(float x, float y, float z, float frameTime);
    // Facing a camera that looks down at cameraAngle degrees.
    void Draw(float cameraAngle) const;

    // n / 32767 of the game's next random number, scaled to [a, b].
    static float RandomFloat(float a, float b);
    // a + floor of the same fraction of (b - a): a to b - 1, and b once in 32768 draws.
    static int RandomInt(int a, int b);

    const std::array<Particle, kParticleCount>& Particles() const { return pool; }
    std::array<Particle, kParticleCount>& Particles() { return pool; }

private:
    std::array<Particle, kParticleCount> pool{};
};
