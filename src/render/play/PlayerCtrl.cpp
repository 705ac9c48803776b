// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/play/PlayerCtrl.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>
#include <optional>
#include <string>

#include "audio/SoundCues.h"
#include "core/Language.h"
#include "core/Random.h"
#include "render/Hud.h"
#include "render/Particle.h"
#include "render/app/Framework.h"
#include "render/play/Level.h"
#include "render/play/PlayCues.h"
#include "render/play/Taxi.h"
#include "rules/LandingGuide.h"
#include "view/HudValues.h"

namespace {

struct MessageLine {
    const char* text;
    int x;
    int y;
    float period;
};

// By ERuleMessage.
constexpr MessageLine kMessages[] = {
    {N_("- Gelandet! Zum Starten Leertaste druecken! -"), 200, 70, 0.0f},
    {N_("- Du bist tot! Du kannst aber noch weiter als Geist zuschauen! -"), 200, 70, 0.0f},
    {N_("- Geschafft! Du hast diese Runde gewonnen! -"), 200, 70, 0.0f},
};
// Shown by Draw on every frame in which the local fuel is at or below kLowFuel.
constexpr MessageLine kLowFuelLine = {N_("- Wenig Treibstoff! -"), 300, 100, 0.7f};
// Above the low-fuel line, which an empty tank's fall shows too.
constexpr int kLifeLostX = 250;
constexpr int kLifeLostY = 130;

} // namespace

// The single-player rules, drawing on the game's shared random source.
CPlayerCtrl::CPlayerCtrl() : CPlayerCtrl(std::make_unique<CPlayerRules>(GameRandom)) { }

// rules is initialised before taxi because it is declared first, and taxi needs &rules->Local();
// swapping the two declarations would hand the taxi a record from rules that do not yet exist.
CPlayerCtrl::CPlayerCtrl(std::unique_ptr<CPlayerRules> ownRules)
    : rules(std::move(ownRules)), taxi(std::make_unique<CTaxi>(&rules->Local()))
{
    // A new game's reset reads the look once more, as every reset does.
    NewLife();
    // From here on, the rules call NewLife, ExplosionFrame, Message and Cue on this object; those
    // calls reach taxi, which already exists at this point.
    rules->SetView(this);
}

CPlayerCtrl::~CPlayerCtrl() = default;

void CPlayerCtrl::AttachLevel(CLevel* newLevel)
{
    // The level is kept for the shadow, the landing ring, star popups and CameraAngle; null clears
    // both this pointer and the rules' one.
    level = newLevel;
    rules->AttachLevel(newLevel);
}

void CPlayerCtrl::Reset()
{
    rules->Reset();
    // Popups from the level before would otherwise keep rising over the new one.
    pickups.Clear();
}

RuleEvents CPlayerCtrl::Update(float frameTime, float playTime)
{
    // The keys are read once so that the rules' step and the engine sound hear the same input.
    const TaxiKeys keys = CTaxi::HeldKeys();
    RuleEvents events = rules->Step({frameTime, playTime, keys});
    pickups.Advance(frameTime);
    if (sound != nullptr) {
        sound->Frame({&rules->Local(), keys, rules->IsStanding()}, OthersHeard(), frameTime);
    }
    return events;
}

PlayerState* CPlayerCtrl::GetPlayerState(int id)
{
    return rules->GetPlayerState(id);
}

CTaxi* CPlayerCtrl::GetTaxi(int id)
{
    // Unknown ids return null and leave the shared taxi bound as it was.
    PlayerState* record = GetPlayerState(id);
    if (record == nullptr) {
        return nullptr;
    }
    // There is only one CTaxi, so every id returns the same object; the next GetTaxi or DrawPlayer
    // call rebinds it.
    taxi->state = record;
    return taxi.get();
}

void CPlayerCtrl::ComputeScore()
{
    // Without a HUD, the score is computed from a play time of 0.
    rules->ComputeScore(hud != nullptr ? hud->GetPlayTime() : 0.0f);
}

float CPlayerCtrl::CameraAngle() const
{
    // With no level attached, the angle is 0, which leaves sparks and names untilted.
    return level != nullptr ? level->cameraAngle : 0.0f;
}

void CPlayerCtrl::NewLife()
{
    taxi->ReloadLook();
}

void CPlayerCtrl::ExplosionFrame(const PlayerState& wreck, float frameTime)
{
    // The particle cloud is advanced by frameTime and drawn at the wreck, facing the camera.
    CParticle::Get()->UpdateAndDraw(wreck.positionX, wreck.positionY, wreck.positionZ, frameTime, CameraAngle());
}

void CPlayerCtrl::Message(ERuleMessage message, float time)
{
    // The table is indexed directly by the message value, so the enum's order must match the three
    // rows.
    const MessageLine& line = kMessages[message];
    if (hud == nullptr) {
        return;
    }
    // Where climbing is bound to another key than the space bar, the line names that key.
    const int climb = CFramework::Get()->Keys().Key(KEY_CLIMB);
    if (message == RULE_MESSAGE_LANDED && climb != SDLK_SPACE) {
        char text[128];
        // The buffer holds 128 bytes; snprintf cuts a longer translated line short instead of
        // overflowing.
        std::snprintf(text, sizeof text, _("- Gelandet! Zum Starten %s druecken! -"),
                      CKeyBindings::ShownName(climb).c_str());
        hud->ShowMessage(text, line.x, line.y, line.period, time);
        return;
    }
    hud->ShowMessage(_(line.text), line.x, line.y, line.period, time);
}

void CPlayerCtrl::Cue(ERuleCue cue, const PlayerState& who)
{
    if (cue == RULE_CUE_STAR && level != nullptr) {
        // From the star itself, which turns above the top of the cell it was taken from.
        const LevelCell* cell = level->SurfaceBelow(who.positionX, who.positionY, who.positionZ);
        // A cell at height 2 puts the popup at y 2.25; with no surface under the taxi, the taxi's
        // own height is used.
        const float y = cell != nullptr ? static_cast<float>(cell->top) + 0.25f : who.positionY;
        // The popup sits at the centre of the taxi's column in x and z, not at the taxi's exact
        // position.
        pickups.Add(static_cast<float>(CLevelWorld::ColumnOf(who.positionX)), y,
                    static_cast<float>(CLevelWorld::ColumnOf(who.positionZ)), rules->StarPoints());
    }
    if (sound != nullptr) {
        sound->Cue(cue, who);
    }
}

void CPlayerCtrl::Draw(bool showFootprint)
{
    DrawPlayer(rules->OwnId(), showFootprint, false);
    const PlayerState& local = rules->Local();
    // explodeTimer at or above kCrashSeconds means no explosion is running; a ghost, a wreck or an
    // empty tank gets no ring.
    if (level != nullptr && !local.ghost && local.explodeTimer >= CPlayerRules::kCrashSeconds && local.fuel > 0.0f) {
        playcues::DrawLandingRing(*level, CLandingGuide::Judge(*level, local));
    }
    // Either timer below kCrashSeconds means a crash or an explosion is still in progress.
    const bool lost =
        local.explodeTimer < CPlayerRules::kCrashSeconds || local.crashTimer < CPlayerRules::kCrashSeconds;
    if (lost && CountsLives() && hud != nullptr) {
        const std::string text = hud::LifeLostText(local.lives);
        hud->ShowMessage(text.c_str(), kLifeLostX, kLifeLostY, 0.0f);
    }
    if (rules->Local().fuel <= kLowFuel && hud != nullptr) {
        hud->ShowMessage(_(kLowFuelLine.text), kLowFuelLine.x, kLowFuelLine.y, kLowFuelLine.period);
    }
}

void CPlayerCtrl::DrawPlayer(int id, bool showFootprint, bool showName)
{
    // CTaxi::Draw leaves its position translation on the matrix, and this push is what undoes it;
    // the early return below must pop as well.
    glPushMatrix();
    PlayerState* r = GetPlayerState(id);
    if (r == nullptr) {
        glPopMatrix();
        return;
    }
    const bool exploding = r->explodeTimer < CPlayerRules::kCrashSeconds;
    if (r->ghost) {
        glColor4f(0.0f, 1.0f, 0.3f, 0.25f);
    } else if (exploding) {
        showName = false;
        // The wreck fades out over the explosion.
        glColor4f(0.0f, 1.0f, 0.3f, r->explodeTimer / CPlayerRules::kCrashSeconds);
    }
    if (r->ghost || exploding) {
        // Lighting and textures are turned off so that the flat translucent glColor is what shows.
        glEnable(GL_BLEND);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
    }
    if (level != nullptr && !r->ghost && !exploding) {
        playcues::DrawShadow(*level, *r);
    }
    taxi->state = r;
    // A ghost or a wreck keeps its own see-through colour.
    const std::optional<RacerRgb> tint =
        r->ghost || exploding ? std::nullopt
                              : RacerTint(static_cast<uint16_t>(id), static_cast<uint16_t>(rules->OwnId()));
    taxi->Draw(showFootprint, showName, CameraAngle(), tint ? &*tint : nullptr);
    if (r->ghost || exploding) {
        glDisable(GL_BLEND);
        glEnable(GL_LIGHTING);
        glEnable(GL_TEXTURE_2D);
        // Lighting and textures come back, but blending off, for whatever is drawn next.
        glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    }
    if (showFootprint) {
        // The debug axis cross through the taxi's position.
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        glColor3f(1.0f, 1.0f, 1.0f);
        // glutSolidCube(0.5) scaled 10 by 0.05 gives a bar 5 long and 0.025 thick along each axis,
        // centred on the taxi's position, which taxi->Draw left on the matrix.
        const float scales[3][3] = {{10.0f, 0.05f, 0.05f}, {0.05f, 10.0f, 0.05f}, {0.05f, 0.05f, 10.0f}};
        for (const auto& scale : scales) {
            glPushMatrix();
            glScalef(scale[0], scale[1], scale[2]);
            glutSolidCube(0.5);
            glPopMatrix();
        }
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_LIGHTING);
    }
    glPopMatrix();
}

void CPlayerCtrl::DrawOverlay()
{
    // Sparks are drawn before the labels; the labels project through the matrices still set by the
    // camera.
    playcues::DrawPickupSparks(pickups, CameraAngle());
    playcues::DrawPickupLabels(pickups);
}
