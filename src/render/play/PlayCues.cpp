// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/play/PlayCues.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <string>

#include "level/LevelWorld.h"
#include "render/Draw2D.h"
#include "render/Particle.h"
#include "render/Text.h"
#include "render/Texture.h"
#include "view/ShadowLook.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr int kRimSegments = 32;
// The platform model's top above its cell's top (half its height of 0.1 at scale 0.5,
// lifted by 0.01 when drawn).
constexpr float kPadThickness = 0.06f;
// Above the surface, with the polygon offset, so the cue never flickers into it.
constexpr float kLift = 0.01f;
// The shadow's half length and half width at full size: a little more than the taxi's
// footprint (0.7 by 0.4), as a soft edge fades.
constexpr float kShadowHalfLength = 0.5f;
constexpr float kShadowHalfWidth = 0.34f;
// The dark core's share of the radius; beyond it the shadow fades out to the rim.
constexpr float kShadowCore = 0.55f;
constexpr float kRingWidth = 0.07f;

float SurfaceTop(const LevelCell& cell)
{
    const bool pad = cell.type == CELL_START || cell.type == CELL_GOAL;
    return static_cast<float>(cell.top) + (pad ? kPadThickness : 0.0f) + kLift;
}

// Blended flat shapes on a surface: depth tested, not written, pulled toward the eye.
void BeginDecal()
{
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_LIGHTING_BIT |
                 GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f, -4.0f);
    glShadeModel(GL_SMOOTH);
}

void EndDecal()
{
    glPopAttrib();
}

// A flat ring in the x-z plane round the origin, from radius inner to outer.
void Ring(float inner, float outer, const float colour[4])
{
    glBegin(GL_QUAD_STRIP);
    glColor4fv(colour);
    for (int i = 0; i <= kRimSegments; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / kRimSegments;
        glVertex3f(inner * std::cos(a), 0.0f, inner * std::sin(a));
        glVertex3f(outer * std::cos(a), 0.0f, outer * std::sin(a));
    }
    glEnd();
}

// A disc of the colour out to `core`, fading from there to nothing at radius 1.
void SoftDisc(float core, const float colour[4])
{
    glBegin(GL_TRIANGLE_FAN);
    glColor4fv(colour);
    glVertex3f(0.0f, 0.0f, 0.0f);
    for (int i = 0; i <= kRimSegments; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / kRimSegments;
        glVertex3f(core * std::cos(a), 0.0f, core * std::sin(a));
    }
    glEnd();
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= kRimSegments; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / kRimSegments;
        glColor4fv(colour);
        glVertex3f(core * std::cos(a), 0.0f, core * std::sin(a));
        glColor4f(colour[0], colour[1], colour[2], 0.0f);
        glVertex3f(std::cos(a), 0.0f, std::sin(a));
    }
    glEnd();
}

} // namespace

namespace playcues {

void DrawShadow(const CLevelWorld& world, const PlayerState& taxi)
{
    const LevelCell* surface = world.SurfaceBelow(taxi.positionX, taxi.positionY, taxi.positionZ);
    if (surface == nullptr) {
        return;
    }
    const float top = SurfaceTop(*surface);
    const ShadowLook look = shadow::AtHeight(taxi.positionY - static_cast<float>(surface->top));
    BeginDecal();
    glPushMatrix();
    glTranslatef(taxi.positionX, top, taxi.positionZ);
    // Along the taxi, as its footprint lies.
    glRotatef(taxi.heading, 0.0f, 1.0f, 0.0f);
    glScalef(kShadowHalfLength * look.scale, 1.0f, kShadowHalfWidth * look.scale);
    const float dark[4] = {0.0f, 0.0f, 0.0f, look.alpha};
    SoftDisc(kShadowCore, dark);
    glPopMatrix();
    EndDecal();
}

void DrawLandingRing(const CLevelWorld& world, const LandingOutlook& outlook)
{
    if (!outlook.pad) {
        return;
    }
    const LevelCell* cell = world.GetCell(outlook.pad->x, outlook.pad->z, outlook.pad->k);
    if (cell == nullptr) {
        return;
    }
    static constexpr float kGreen[4] = {0.15f, 1.0f, 0.3f, 0.9f};
    static constexpr float kAmber[4] = {1.0f, 0.7f, 0.05f, 0.9f};
    static constexpr float kRed[4] = {1.0f, 0.15f, 0.1f, 0.9f};
    const float* colour = outlook.verdict == LANDING_WOULD_LAND ? kGreen
                          : outlook.verdict == LANDING_TOO_FAST ? kAmber
                                                                : kRed;
    // The ring's middle is the landing reach: the taxi's centre must sink inside it.
    const float reach = CLandingGuide::LandingReach();
    static constexpr float kOutline[4] = {0.0f, 0.0f, 0.0f, 0.6f};
    const float inside[4] = {colour[0], colour[1], colour[2], 0.18f};
    BeginDecal();
    glPushMatrix();
    glTranslatef(static_cast<float>(outlook.pad->x), SurfaceTop(*cell), static_cast<float>(outlook.pad->z));
    Ring(0.0f, reach - kRingWidth / 2.0f, inside);
    // Dark edges keep the ring apart from a bright platform.
    Ring(reach - kRingWidth / 2.0f - 0.015f, reach - kRingWidth / 2.0f, kOutline);
    Ring(reach + kRingWidth / 2.0f, reach + kRingWidth / 2.0f + 0.015f, kOutline);
    Ring(reach - kRingWidth / 2.0f, reach + kRingWidth / 2.0f, colour);
    glPopMatrix();
    EndDecal();
}

void DrawPickupSparks(const CPickupPopups& popups, float cameraAngle)
{
    if (popups.Live().empty()) {
        return;
    }
    CParticle::Get(); // loads the particle texture
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // Not added to the backdrop: gold must show on the white tiles too. Over the taxi
    // that took the star, like the explosion cloud.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    CTexture::Get()->Bind(CParticle::kTextureSlot);
    for (const CPickupPopups::Popup& popup : popups.Live()) {
        for (int i = 0; i < CPickupPopups::kSparks; ++i) {
            const CPickupPopups::Spark spark = CPickupPopups::SparkOf(popup, i);
            const float half = spark.size / 2.0f;
            glPushMatrix();
            glTranslatef(spark.x, spark.y, spark.z);
            // Facing the camera, which looks along +z down at its angle.
            glRotatef(cameraAngle, 1.0f, 0.0f, 0.0f);
            glBegin(GL_QUADS);
            glColor4f(1.0f, 0.85f, 0.15f, spark.alpha);
            glTexCoord2f(0.0f, 0.0f);
            glVertex3f(-half, -half, 0.0f);
            glTexCoord2f(1.0f, 0.0f);
            glVertex3f(half, -half, 0.0f);
            glTexCoord2f(1.0f, 1.0f);
            glVertex3f(half, half, 0.0f);
            glTexCoord2f(0.0f, 1.0f);
            glVertex3f(-half, half, 0.0f);
            glEnd();
            glPopMatrix();
        }
    }
    glPopAttrib();
}

void DrawPickupLabels(const CPickupPopups& popups)
{
    if (popups.Live().empty()) {
        return;
    }
    GLdouble model[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0) {
        return;
    }
    void* const font = GLUT_BITMAP_HELVETICA_18;
    CText* text = CText::Get();
    void* const oldFont = text->font;
    const float oldColour[3] = {text->colour[0], text->colour[1], text->colour[2]};
    Begin2D();
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    // The whole ringed text fades as one, outline and all.
    glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
    text->SetStyle(font, 1.0f, 0.85f, 0.2f);
    for (const CPickupPopups::Popup& popup : popups.Live()) {
        const std::string label = CPickupPopups::Label(popup);
        GLdouble wx = 0.0;
        GLdouble wy = 0.0;
        GLdouble wz = 0.0;
        if (label.empty() ||
            gluProject(popup.x, CPickupPopups::TextHeight(popup), popup.z, model, projection, viewport, &wx, &wy,
                       &wz) != GL_TRUE ||
            wz < 0.0 || wz > 1.0) {
            continue;
        }
        // Overlay units from window pixels; the glyphs themselves are pixels wide.
        const double toOverlayX = 800.0 / viewport[2];
        const double toOverlayY = 600.0 / viewport[3];
        const int width = glutBitmapLength(font, reinterpret_cast<const unsigned char*>(label.c_str()));
        const int x = static_cast<int>((wx - viewport[0] - width / 2.0) * toOverlayX);
        const int y = static_cast<int>((wy - viewport[1]) * toOverlayY);
        glBlendColor(0.0f, 0.0f, 0.0f, CPickupPopups::TextAlpha(popup));
        text->Print(x, y, "%s", label.c_str());
    }
    glPopAttrib();
    End2D();
    text->SetStyle(oldFont, oldColour[0], oldColour[1], oldColour[2]);
}

} // namespace playcues
