// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/Particle.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

#include "core/Log.h"
#include "core/Random.h"
#include "render/Texture.h"

CParticle::CParticle()
{
    // A failed load is only logged, and construction goes on.
    if (!CTexture::Get()->Load(kTextureSlot, "Data/particle.png")) {
        logging::Write(ELogLevel::Error, "textures", "Textur %d konnte nicht geladen werden!", kTextureSlot);
        std::fflush(stdout);
    }
}

float CParticle::RandomFloat(float a, float b)
{
    // With n = 16384, RandomFloat(-0.5, 0.5) gives -0.5 + 0.50002 ≈ 0.00002.
    const float r = static_cast<float>(GameRandom()) / 32767.0f;
    return a + r * (b - a);
}

int CParticle::RandomInt(int a, int b)
{
    const float r = static_cast<float>(GameRandom()) / 32767.0f;
    // Example: RandomInt(20, 40) with r = 0.5 gives 20 + floor(10) = 30.
    return a + static_cast<int>(std::floor(r * static_cast<float>(b - a)));
}

void CParticle::Reset(float x, float y, float z)
{
    for (Particle& p : pool) {
        // Every particle starts at the centre. Its starting offset of at most ±0.1 per axis is
        // kept in initialVelocity, so each rebirth in Advance restarts from it.
        p.size = RandomFloat(0.1f, 0.25f);
        p.position[0] = x;
        p.position[1] = y;
        p.position[2] = z;
        for (int axis = 0; axis < 3; ++axis) {
            p.velocity[axis] = RandomFloat(-0.5f, 0.5f) * 0.2f;
            p.initialVelocity[axis] = p.velocity[axis];
        }
        // Random lives of 0 to 99 frames spread the rebirths over different frames.
        p.life = RandomInt(0, 100);
    }
}

void CParticle::UpdateAndDraw(float x, float y, float z, float frameTime, float cameraAngle)
{
    Advance(x, y, z, frameTime);
    Draw(cameraAngle);
}

void CParticle::Advance(float x, float y, float z, float frameTime)
{
    // f counts frame time in thirtieths of a second, so at 60 frames a second f = 0.5.
    const float f = 30.0f * frameTime;
    const float centre[3] = {x, y, z};
    for (Particle& p : pool) {
        // Life counts frames, not seconds, so the rebirth rate follows the frame rate while the
        // growth follows f.
        p.life -= 1;
        if (p.life <= 0) {
            for (int axis = 0; axis < 3; ++axis) {
                p.velocity[axis] = p.initialVelocity[axis];
            }
            p.life = RandomInt(0, 100);
            // A reborn size can be as small as 0.01, below Reset's 0.1.
            p.size = RandomFloat(0.01f, 0.25f);
        }
        for (int axis = 0; axis < 3; ++axis) {
            // Each offset grows by f/40 to f/20 of itself per frame, compounding. At f = 1, 0.1
            // becomes 0.1025 to 0.105. The position is the centre plus the offset, so a moving
            // centre carries the cloud along.
            p.velocity[axis] += p.velocity[axis] * f / static_cast<float>(RandomInt(20, 40));
            p.position[axis] = centre[axis] + p.velocity[axis];
        }
    }
}

void CParticle::Draw(float cameraAngle) const
{
    for (const Particle& p : pool) {
        glPushMatrix();
        // State is set for each particle: additive blending and no depth test, so particles
        // brighten whatever lies behind them. Depth test comes back on and blending goes off after
        // each one.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDisable(GL_DEPTH_TEST);

        glPushMatrix();
        glTranslatef(p.position[0], p.position[1], p.position[2]);
        // Rotating about x by the camera angle tilts the quad toward a camera pitched by that
        // angle. The size scales only x and y.
        glRotatef(cameraAngle, 1.0f, 0.0f, 0.0f);
        glScalef(p.size, p.size, 1.0f);
        CTexture::Get()->Bind(kTextureSlot);
        // The quad's corner, not its centre, lies on the particle's position.
        glBegin(GL_QUADS);
        glNormal3f(-1.0f, 0.0f, 0.0f);
        // Alpha 100 of 255 with GL_ONE as the destination factor adds about 39% of the texture's
        // colour.
        glColor4ub(255, 255, 255, 100);
        glTexCoord2f(0.0f, 0.0f);
        glVertex3f(0.0f, 0.0f, 0.0f);
        glTexCoord2f(1.0f, 0.0f);
        glVertex3f(1.0f, 0.0f, 0.0f);
        glTexCoord2f(1.0f, 1.0f);
        glVertex3f(1.0f, 1.0f, 0.0f);
        glTexCoord2f(0.0f, 1.0f);
        glVertex3f(0.0f, 1.0f, 0.0f);
        glEnd();
        glPopMatrix();

        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glPopMatrix();
    }
}
