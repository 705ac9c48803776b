// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/play/Taxi.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <cstdio>
#include <initializer_list>
#include <utility>

#include "core/Timer.h"
#include "render/Model.h"
#include "render/Particle.h"
#include "render/Text3D.h"
#include "render/Texture.h"
#include "render/app/Framework.h"

CTaxi::CTaxi(PlayerState* record) : CTaxiFlight(record)
{
    for (const auto& [slot, file] :
         {std::pair{kHullTexture, "Data/taxi.png"}, std::pair{kGlowTexture, "Data/engine.png"}}) {
        // A texture that fails to load is reported on stderr, and construction goes on without it.
        if (!CTexture::Get()->Load(slot, file)) {
            std::fprintf(stderr, "Textur %d konnte nicht geladen werden!", slot);
        }
    }
    fuelRate = 0.0f;
    // Reset clears the flight and loads the models, so the taxi can be drawn straight after
    // construction.
    Reset();
}

bool CTaxi::Reset()
{
    ResetFlight();
    ReloadLook();
    // Always reports success.
    return true;
}

void CTaxi::ReloadLook()
{
    // Runs on every reset and every new life, reloading both models and putting the explosion
    // cloud back at the origin.
    CModel::Get()->Load(kHullModel, "Data/taxi.obj");
    CModel::Get()->Load(kGlowModel, "Data/engine.obj");
    CParticle::Get()->Reset(0.0f, 0.0f, 0.0f);
}

void CTaxi::Spin()
{
    CTaxiFlight::Spin(CTimer::Get()->frameTime);
}

TaxiKeys CTaxi::HeldKeys()
{
    const CFramework* framework = CFramework::Get();
    TaxiKeys keys;
    // Each of the five keys is taken from the framework's current action bindings, not from fixed
    // keys.
    keys.right = framework->IsActionHeld(KEY_TURN_RIGHT);
    keys.left = framework->IsActionHeld(KEY_TURN_LEFT);
    keys.forward = framework->IsActionHeld(KEY_THRUST);
    keys.climb = framework->IsActionHeld(KEY_CLIMB);
    keys.descend = framework->IsActionHeld(KEY_DESCEND);
    return keys;
}

namespace {

// How much of the rival's colour covers the yellow paint: enough to tell it at a glance,
// little enough that the stripes and windows still show through.
constexpr float kTintCover = 0.85f;
// With a pure red tint (1, 0, 0), the material comes out as (0.3, 0, 0) at an alpha of 0.85.
constexpr float kLitShare = 0.3f;

// The hull once more in the racer's colour, lit like the hull, blended over it.
void PaintHull(const RacerRgb& tint)
{
    // GL_LIGHTING_BIT also saves the material, so the tint's material settings do not leak into
    // later models.
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The second pass covers the hull at exactly the same depth, which the default GL_LESS test
    // would reject.
    glDepthFunc(GL_LEQUAL);
    // Two bright lights shine on the taxi: a third of the colour as material gives back
    // about the colour itself on a lit face instead of washing it out to white.
    const GLfloat material[] = {tint.r * kLitShare, tint.g * kLitShare, tint.b * kLitShare, kTintCover};
    const GLfloat noShine[] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, noShine);
    glColor4f(tint.r, tint.g, tint.b, kTintCover);
    CModel::Get()->Draw(CTaxi::kHullModel);
    glPopAttrib();
}

} // namespace

void CTaxi::Draw(bool showFootprint, bool showName, float cameraAngle, const RacerRgb* tint)
{
    // state must point to a record; GetTaxi and DrawPlayer bind it before drawing.
    const PlayerState& s = *state;
    // This translation is outside the push below, so it stays on the caller's matrix afterwards.
    glTranslatef(s.positionX, s.positionY, s.positionZ);
    glPushMatrix();

    if (showFootprint) {
        glDisable(GL_LIGHTING);
        glColor3f(1.0f, 1.0f, 1.0f);
        // The corners are drawn before the rotations, so they are offsets in world axes from the
        // position.
        for (const auto& corner : s.footprint) {
            glPushMatrix();
            glTranslatef(corner[0], 0.0f, corner[1]);
            glutSolidSphere(0.05, 10, 10);
            glPopMatrix();
        }
        glEnable(GL_LIGHTING);
    }

    glRotatef(s.roll, 1.0f, 0.0f, 0.0f);
    glRotatef(s.heading, 0.0f, 1.0f, 0.0f);
    glRotatef(s.pitch, 0.0f, 0.0f, 1.0f);

    if (s.engineGlow) {
        CTexture::Get()->Bind(kGlowTexture);
        glPushAttrib(GL_COLOR_BUFFER_BIT);
        glPushMatrix();
        glEnable(GL_BLEND);
        // The glow is placed in the rotated frame but before the hull's 0.4 scale, so its offset
        // is in unscaled units.
        glTranslatef(0.47f, -0.08f, 0.0f);
        glScalef(0.5f, 0.5f, 0.5f);
        CModel::Get()->Draw(kGlowModel);
        glDisable(GL_BLEND);
        glPopAttrib();
        glPopMatrix();
    }

    CTexture::Get()->Bind(kHullTexture);
    // PaintHull redraws the hull under this same scale, so the tint lines up with the textured
    // pass.
    glScalef(0.4f, 0.4f, 0.4f);
    CModel::Get()->Draw(kHullModel);
    if (tint != nullptr) {
        PaintHull(*tint);
    }
    glPopMatrix();

    if (showName) {
        glPushMatrix();
        // The label is placed after the pop, so it follows the position but not the heading; it is
        // tilted by the camera angle and turned 180 degrees to face the viewer.
        glTranslatef(0.0f, 0.25f, -0.5f);
        glScalef(0.15f, 0.15f, 0.15f);
        glRotatef(cameraAngle, 1.0f, 0.0f, 0.0f);
        glRotatef(180.0f, 0.0f, 1.0f, 0.0f);
        const RacerRgb label = tint != nullptr ? *tint : RacerRgb{};
        CText3D::Get()->SetStyle(true, 0, label.r, label.g, label.b);
        glPushAttrib(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        // A record with no name prints an empty label.
        CText3D::Get()->Print("%s", s.name != nullptr ? s.name : "");
        glDisable(GL_BLEND);
        glPopAttrib();
        glPopMatrix();
    }
}
