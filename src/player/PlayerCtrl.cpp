#include "player/PlayerCtrl.h"

#include <GL/freeglut.h>
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "core/Timer.h"
#include "game/GameState.h"
#include "level/Level.h"
#include "player/FlightSteps.h"
#include "player/Taxi.h"
#include "render/Hud.h"

namespace {

constexpr const char* kLocalName = "Local Player";
constexpr float kFuelRate = 1.5f;

float FrameTime()
{
    return CTimer::Get()->frameTime;
}

void StopThrust(PlayerState& r)
{
    r.thrustForward = false;
    r.thrustUp = false;
    r.thrustDown = false;
    r.velocityX = 0.0f;
    r.velocityZ = 0.0f;
}

} // namespace

CPlayerCtrl::CPlayerCtrl(int* gameState, int* gameMode) : screenState(gameState), screenMode(gameMode)
{
    ownId = 0;
    state = std::make_unique<PlayerState>();
    state->id = ownId;
    players = &noOtherPlayers;
    taxi = std::make_unique<CTaxi>(state.get());
    taxi->fuelRate = kFuelRate;
    state->name = kLocalName;
    state->id = ownId;
    CPlayerCtrl::Reset();
}

CPlayerCtrl::~CPlayerCtrl() = default;

void CPlayerCtrl::AttachLevel(CLevel* newLevel)
{
    level = newLevel;
    taxi->level = newLevel;
}

void CPlayerCtrl::Reset()
{
    PlayerState& s = *state;
    s.explodeTimer = kCrashSeconds;
    s.crashTimer = kCrashSeconds;
    s.itemScore = 0;
    s.landingScore = 0;
    s.lives = kStartLives;
    s.ghost = false;
    taxi->state = state.get();
    taxi->Reset();
    taxi->SetRotation(0.0f, 90.0f, 0.0f);
}

PlayerState* CPlayerCtrl::GetPlayerState(int id)
{
    if (id == -1 || id == ownId) {
        return state.get();
    }
    if (players == nullptr) {
        return nullptr;
    }
    const auto found = players->find(id);
    return found != players->end() ? &found->second.state : nullptr;
}

CTaxi* CPlayerCtrl::GetTaxi(int id)
{
    PlayerState* record = GetPlayerState(id);
    if (record == nullptr) {
        return nullptr;
    }
    taxi->state = record;
    return taxi.get();
}

void CPlayerCtrl::Bind(PlayerState* record)
{
    taxi->state = record;
    level->taxi = record;
}

void CPlayerCtrl::Show(const char* text, int x, int y, float period)
{
    if (hud != nullptr) {
        hud->ShowMessage(text, x, y, period);
    }
}

int32_t CPlayerCtrl::LandingScore(float levelTime, int32_t lives, float fuel)
{
    if (levelTime == 0.0f) {
        return kNoScore;
    }
    const float score = 100.0f / levelTime + static_cast<float>(lives) * 500.0f + fuel * 10.0f;
    // Inside the int32 range after truncation; NaN and infinities fail both tests.
    const double wide = score;
    if (!(wide > -2147483649.0 && wide < 2147483648.0)) {
        return kNoScore;
    }
    return static_cast<int32_t>(score);
}

void CPlayerCtrl::ComputeScore()
{
    PlayerState& s = *state;
    s.levelTime = hud != nullptr ? hud->GetPlayTime() : 0.0f;
    s.landingScore = LandingScore(s.levelTime, s.lives, s.fuel);
}

void CPlayerCtrl::Update()
{
    if (level == nullptr) {
        return;
    }
    CFlightSteps steps;
    while (UpdateStep(steps)) {
        level->UpdateColumn();
    }
}

bool CPlayerCtrl::UpdateStep(CFlightSteps& steps)
{
    steps.UseRest();
    PlayerState& s = *state;
    Bind(&s);
    taxi->canClimb = true;
    taxi->canDescend = true;

    // Fuel first: a taxi that runs dry on a platform falls too.
    if (s.fuel <= 0.0f) {
        FuelOut(-1);
        return false;
    }
    if (level->IsOnLandingPlatform()) {
        if (level->IsAtGoal()) {
            *screenMode = MODE_NONE;
            *screenState = STATE_LEVEL_COMPLETE;
            ComputeScore();
        }
        Show("- Gelandet! Zum Starten Leertaste druecken! -", 200, 70, 0.0f);
        // On a platform the taxi neither turns nor moves; only the space bar lifts it.
        taxi->TakeOff();
        return false;
    }
    ECollision kind = COLLISION_NONE;
    ECollision kind2 = COLLISION_NONE;
    int otherId = 0;
    if (level->CheckCollision(kind, kind2, otherId)) {
        Explode(-1);
        return false;
    }
    // At most one item per step, fuel first.
    if (level->TakeItem(CELL_FUEL)) {
        s.fuel = 100.0f;
    } else if (level->TakeItem(CELL_STAR)) {
        s.itemScore += 100;
    }
    const bool flightLeft = steps.Fly();
    taxi->Update(true);
    return flightLeft;
}

void CPlayerCtrl::Draw(bool showFootprint)
{
    DrawPlayer(ownId, showFootprint, false);
    if (state->fuel <= kLowFuel) {
        Show("- Wenig Treibstoff! -", 300, 100, 0.7f);
    }
}

void CPlayerCtrl::Respawn(int cellX, int cellZ, int layer, int /*id*/)
{
    PlayerState& s = *state;
    // A game already over stays over: a fall and an explosion ending in the same frame
    // must not count one loss twice.
    if (s.lives < 0 || level == nullptr) {
        return;
    }
    s.lives -= 1;
    if (s.lives < 0) {
        *screenState = STATE_GAME_OVER;
        *screenMode = MODE_NONE;
        return;
    }
    s.explodeTimer = kCrashSeconds;
    s.crashTimer = kCrashSeconds;
    taxi->state = &s;
    taxi->Reset();
    level->taxi = &s;
    level->InitStart();
    level->PlaceAt(cellX, cellZ, layer);
    // The queries of the new life's first update must see the taxi where it now stands,
    // not the column it crashed in (a crash outside the grid respawns on the start).
    level->UpdateColumn();
    s.heading = 90.0f;
    s.roll = 0.0f;
    s.pitch = 0.0f;
    Update();
}

void CPlayerCtrl::MoveCameraIn(float timer)
{
    // Per frame, not per second: the camera closes in on the wreck.
    level->cameraDistance = std::clamp(level->cameraDistance - timer * 0.02f, 1.0f, 10.0f);
}

void CPlayerCtrl::Explode(int id)
{
    PlayerState* r = GetPlayerState(id);
    if (r == nullptr || level == nullptr) {
        return;
    }
    taxi->state = r;
    // Zero speed keeps a taxi that hit something in contact until the explosion is over.
    StopThrust(*r);
    taxi->DrawExplosion();
    r->explodeTimer -= FrameTime();
    level->taxi = r;
    if (id == -1) {
        MoveCameraIn(r->explodeTimer);
    }
    if (r->explodeTimer <= 0.0f) {
        Respawn(level->columnX, level->columnZ, level->floorIndex, id);
    }
}

void CPlayerCtrl::FuelOut(int id)
{
    PlayerState* r = GetPlayerState(id);
    if (r == nullptr || level == nullptr) {
        return;
    }
    taxi->state = r;
    StopThrust(*r);
    r->crashTimer -= FrameTime();
    level->taxi = r;
    ECollision kind = COLLISION_NONE;
    ECollision kind2 = COLLISION_NONE;
    int otherId = 0;
    if (level->CheckCollision(kind, kind2, otherId)) {
        Explode(id);
    } else {
        GetTaxi(id)->Tumble();
    }
    if (id == -1) {
        MoveCameraIn(r->crashTimer);
    }
    // An explosion that already gave a new life has set both timers back to full.
    if (r->crashTimer <= 0.0f) {
        Respawn(level->columnX, level->columnZ, level->floorIndex, id);
    }
}

void CPlayerCtrl::DrawPlayer(int id, bool showFootprint, bool showName)
{
    glPushMatrix();
    PlayerState* r = GetPlayerState(id);
    if (r == nullptr) {
        glPopMatrix();
        return;
    }
    const bool exploding = r->explodeTimer < kCrashSeconds;
    if (r->ghost) {
        glColor4f(0.0f, 1.0f, 0.3f, 0.25f);
    } else if (exploding) {
        showName = false;
        // The wreck fades out over the explosion.
        glColor4f(0.0f, 1.0f, 0.3f, r->explodeTimer / kCrashSeconds);
    }
    if (r->ghost || exploding) {
        glEnable(GL_BLEND);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
    }
    taxi->state = r;
    taxi->Draw(showFootprint, showName);
    if (r->ghost || exploding) {
        glDisable(GL_BLEND);
        glEnable(GL_LIGHTING);
        glEnable(GL_TEXTURE_2D);
        glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    }
    if (showFootprint) {
        // The debug axis cross through the taxi's position.
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        glColor3f(1.0f, 1.0f, 1.0f);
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
