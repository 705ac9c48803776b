// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rules/PlayerRules.h"

#include <algorithm>
#include <utility>

#include "level/LevelWorld.h"
#include "rules/FlightSteps.h"

namespace {

constexpr const char* kLocalName = "Local Player";

void StopThrust(PlayerState& r)
{
    r.thrustForward = false;
    r.thrustUp = false;
    r.thrustDown = false;
    r.velocityX = 0.0f;
    r.velocityZ = 0.0f;
}

} // namespace

CPlayerRules::CPlayerRules(RandomSource source) : random(std::move(source))
{
    state.id = ownId;
    flight.fuelRate = kFuelRate;
    state.name = kLocalName;
    CPlayerRules::Reset();
}

CPlayerRules::~CPlayerRules() = default;

void CPlayerRules::AttachLevel(CLevelWorld* newLevel)
{
    level = newLevel;
}

void CPlayerRules::Reset()
{
    state.explodeTimer = kCrashSeconds;
    state.crashTimer = kCrashSeconds;
    state.itemScore = 0;
    state.landingScore = 0;
    state.lives = kStartLives;
    state.ghost = false;
    NewLife(state);
    flight.SetRotation(0.0f, 90.0f, 0.0f);
}

RuleEvents CPlayerRules::Step(const RuleFrame& frame)
{
    clock = frame.frameTime;
    playTime = frame.playTime;
    keys = frame.keys;
    state.thrustForward = false;
    state.thrustUp = false;
    state.engineGlow = false;
    events.clear();
    Update();
    return std::exchange(events, {});
}

PlayerState* CPlayerRules::GetPlayerState(int id)
{
    if (id == -1 || id == ownId) {
        return &state;
    }
    return FindRacer(id);
}

PlayerState* CPlayerRules::FindRacer(int32_t)
{
    return nullptr;
}

void CPlayerRules::Bind(PlayerState* record)
{
    flight.state = record;
    level->taxi = record;
}

void CPlayerRules::NewLife(PlayerState& record)
{
    if (&record == &state) {
        footing = EFooting::UNKNOWN;
    }
    flight.state = &record;
    flight.ResetFlight();
    if (view != nullptr) {
        view->NewLife();
    }
}

void CPlayerRules::Show(ERuleMessage message)
{
    if (view != nullptr) {
        view->Message(message, clock);
    }
}

void CPlayerRules::Cue(ERuleCue cue, const PlayerState& who)
{
    if (view != nullptr) {
        view->Cue(cue, who);
    }
}

void CPlayerRules::Stand(bool atGoal)
{
    if (footing == EFooting::FLYING) {
        Cue(atGoal ? RULE_CUE_GOAL : RULE_CUE_TOUCH_DOWN, state);
    }
    footing = EFooting::STANDING;
}

void CPlayerRules::Fly()
{
    if (footing == EFooting::STANDING) {
        Cue(RULE_CUE_TAKE_OFF, state);
    }
    footing = EFooting::FLYING;
}

void CPlayerRules::CueCrash(const PlayerState& record)
{
    if (record.explodeTimer >= kCrashSeconds) {
        Cue(RULE_CUE_WALL, record);
    }
}

int32_t CPlayerRules::LandingScore(float levelTime, int32_t lives, float fuel)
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

void CPlayerRules::ComputeScore(float time)
{
    state.levelTime = time;
    state.landingScore = LandingScore(state.levelTime, state.lives, state.fuel);
}

void CPlayerRules::Update()
{
    if (level == nullptr) {
        return;
    }
    CFlightSteps steps(clock);
    while (UpdateStep(steps)) {
        level->UpdateColumn();
    }
}

bool CPlayerRules::UpdateStep(CFlightSteps& steps)
{
    steps.UseRest();
    PlayerState& s = state;
    Bind(&s);
    flight.canClimb = true;
    flight.canDescend = true;

    // Fuel first: a taxi that runs dry on a platform falls too.
    if (s.fuel <= 0.0f) {
        FuelOut(-1);
        return false;
    }
    if (level->IsOnLandingPlatform(s)) {
        Stand(level->IsAtGoal(s));
        if (level->IsAtGoal(s)) {
            Report(RULE_LEVEL_COMPLETE);
            ComputeScore(playTime);
        }
        Show(RULE_MESSAGE_LANDED);
        // On a platform the taxi neither turns nor moves; only the space bar lifts it.
        flight.TakeOff(keys.climb, clock);
        return false;
    }
    Fly();
    ECollision kind = COLLISION_NONE;
    ECollision kind2 = COLLISION_NONE;
    int otherId = 0;
    if (level->CheckCollision(kind, kind2, otherId)) {
        CueCrash(s);
        Explode(-1);
        return false;
    }
    // At most one item per step, fuel first.
    if (level->TakeItem(CELL_FUEL)) {
        s.fuel = 100.0f;
        Cue(RULE_CUE_FUEL, s);
    } else if (level->TakeItem(CELL_STAR)) {
        s.itemScore += StarPoints();
        Cue(RULE_CUE_STAR, s);
    }
    const bool flightLeft = steps.Fly();
    flight.Update(keys, clock);
    return flightLeft;
}

void CPlayerRules::Respawn(int cellX, int cellZ, int layer, int /*id*/)
{
    PlayerState& s = state;
    // A game already over stays over: a fall and an explosion ending in the same frame
    // must not count one loss twice.
    if (s.lives < 0 || level == nullptr) {
        return;
    }
    s.lives -= 1;
    if (s.lives < 0) {
        Report(RULE_GAME_OVER);
        return;
    }
    s.explodeTimer = kCrashSeconds;
    s.crashTimer = kCrashSeconds;
    NewLife(s);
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

void CPlayerRules::MoveCameraIn(float timer)
{
    // Per frame, not per second: the camera closes in on the wreck.
    level->cameraDistance = std::clamp(level->cameraDistance - timer * 0.02f, 1.0f, 10.0f);
}

void CPlayerRules::Explode(int id)
{
    PlayerState* r = GetPlayerState(id);
    if (r == nullptr || level == nullptr) {
        return;
    }
    flight.state = r;
    // Zero speed keeps a taxi that hit something in contact until the explosion is over.
    StopThrust(*r);
    if (r->explodeTimer >= kCrashSeconds) {
        Cue(RULE_CUE_EXPLOSION, *r);
    }
    if (view != nullptr) {
        view->ExplosionFrame(*r, clock);
    }
    r->explodeTimer -= clock;
    level->taxi = r;
    if (id == -1) {
        MoveCameraIn(r->explodeTimer);
    }
    if (r->explodeTimer <= 0.0f) {
        Respawn(level->columnX, level->columnZ, level->floorIndex, id);
    }
}

void CPlayerRules::FuelOut(int id)
{
    PlayerState* r = GetPlayerState(id);
    if (r == nullptr || level == nullptr) {
        return;
    }
    flight.state = r;
    StopThrust(*r);
    r->crashTimer -= clock;
    level->taxi = r;
    ECollision kind = COLLISION_NONE;
    ECollision kind2 = COLLISION_NONE;
    int otherId = 0;
    if (level->CheckCollision(kind, kind2, otherId)) {
        CueCrash(*r);
        Explode(id);
    } else {
        flight.state = r;
        flight.Tumble(clock, random);
    }
    if (id == -1) {
        MoveCameraIn(r->crashTimer);
    }
    // An explosion that already gave a new life has set both timers back to full.
    if (r->crashTimer <= 0.0f) {
        Respawn(level->columnX, level->columnZ, level->floorIndex, id);
    }
}
