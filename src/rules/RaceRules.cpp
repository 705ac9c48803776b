// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rules/RaceRules.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

#include "level/LevelWorld.h"
#include "rules/FlightSteps.h"

namespace {

bool StandsStill(const PlayerState& r)
{
    return std::fabs(r.velocityX) + std::fabs(r.velocityZ) < CRaceRules::kStill;
}

// A record the client has not yet filled from a position message sits on an axis.
bool HasRealPosition(const PlayerState& r)
{
    return r.positionX != 0.0f && r.positionY != 0.0f && r.positionZ != 0.0f;
}

bool IsWreck(const PlayerState& r)
{
    return r.damage >= CRaceRules::kWreckDamage || r.fuel <= 0.0f;
}

// The chase camera, which only the local player's explosions may move.
struct CameraPose {
    float pos[3];
    float distance;
    float angle;

    explicit CameraPose(const CLevelWorld& level)
        : pos{level.cameraPos[0], level.cameraPos[1], level.cameraPos[2]}, distance(level.cameraDistance),
          angle(level.cameraAngle)
    {
    }
    void RestoreTo(CLevelWorld& level) const
    {
        for (int i = 0; i < 3; ++i) {
            level.cameraPos[i] = pos[i];
        }
        level.cameraDistance = distance;
        level.cameraAngle = angle;
    }
};

} // namespace

CRaceRules::CRaceRules(int32_t id, RandomSource source) : CPlayerRules(std::move(source))
{
    flight.fuelRate = kRaceFuelRate;
    ownId = id;
    state.id = ownId;
}

CRaceRules::~CRaceRules() = default;

void CRaceRules::AttachLevel(CLevelWorld* newLevel)
{
    // A level let go of must not keep meeting these racers.
    if (level != nullptr && level != newLevel && level->otherTaxis == &racers) {
        level->otherTaxis = nullptr;
        level->meets = nullptr;
    }
    CPlayerRules::AttachLevel(newLevel);
    if (newLevel != nullptr) {
        newLevel->raceMode = true;
        newLevel->otherTaxis = &racers;
        newLevel->meets = [this](int32_t id, const RemoteTaxi& remote) { return InPlay(id, remote); };
    }
}

void CRaceRules::TakeRacers(const RemoteTaxiMap& composed)
{
    RemoteTaxiMap taken;
    for (const auto& [id, fresh] : composed) {
        const auto held = racers.find(id);
        if (held != racers.end() && held->second.Composition() == fresh.Composition()) {
            taken.emplace(id, held->second); // nothing new: the glide and the wreck go on
            continue;
        }
        RemoteTaxi& record = taken.emplace(id, fresh).first->second;
        if (held != racers.end()) {
            // A new block says where the racer flies; its ghost and timers are this game's.
            record.state.ghost = held->second.state.ghost;
            record.state.explodeTimer = held->second.state.explodeTimer;
            record.state.crashTimer = held->second.state.crashTimer;
        }
    }
    racers.swap(taken);
    // Nothing may point into the records just replaced.
    flight.state = &state;
    if (level != nullptr && level->taxi != nullptr) {
        level->taxi = &state;
    }
}

void CRaceRules::Reset()
{
    PlayerState& s = state;
    s.explodeTimer = kCrashSeconds;
    s.crashTimer = kCrashSeconds;
    s.itemScore = 0;
    s.landingScore = 0;
    s.lives = 0; // lives play no part in a race
    s.ghost = false;
    NewLife(s);
    flight.SetRotation(0.0f, 90.0f, 0.0f);
    roundWon = false;

    blocksAtReset.clear();
    for (auto& [id, remote] : racers) {
        remote.state.explodeTimer = kCrashSeconds;
        remote.state.crashTimer = kCrashSeconds;
        remote.state.ghost = false;
        blocksAtReset[id] = {remote.state.damage, remote.state.fuel};
    }
    outAtReset = listedOut;
    outRacers.clear();
}

PlayerState* CRaceRules::FindRacer(int32_t id)
{
    const auto found = racers.find(id);
    return found != racers.end() ? &found->second.state : nullptr;
}

void CRaceRules::ReadOutRacers()
{
    // Out at the reset is the last round's news until the list has said otherwise.
    std::erase_if(outAtReset, [this](int32_t id) { return !listedOut.contains(id); });
    outRacers.clear();
    std::set_difference(listedOut.begin(), listedOut.end(), outAtReset.begin(), outAtReset.end(),
                        std::inserter(outRacers, outRacers.end()));
}

bool CRaceRules::InPlay(int32_t id, const RemoteTaxi& remote) const
{
    return remote.placed && !remote.state.ghost && !outRacers.contains(id);
}

bool CRaceRules::IsWreckOfThisRound(int32_t id, const PlayerState& r)
{
    const auto old = blocksAtReset.find(id);
    if (old != blocksAtReset.end()) {
        // Only a sound taxi unlike the one at the reset proves a block of this round.
        const bool unchanged = r.damage == old->second.damage && r.fuel == old->second.fuel;
        if (IsWreck(r) || unchanged) {
            return false;
        }
        blocksAtReset.erase(old);
    }
    return IsWreck(r);
}

void CRaceRules::UpdateRemoteTaxis()
{
    for (auto& [id, remote] : racers) {
        if (id == ownId) {
            continue; // the local player is never taken from the client's records
        }
        PlayerState& r = remote.state;
        // Without thrust: the taxi levels out and glides on, slowed by the drag.
        flight.state = &r;
        flight.Update(TaxiKeys{}, clock);
        if (!InPlay(id, remote)) {
            continue;
        }
        // An explosion once begun runs to its ghost, whatever the next block says.
        if (r.explodeTimer < kCrashSeconds || (HasRealPosition(r) && IsWreckOfThisRound(id, r))) {
            // The wreck's own cell, so that its ghost starts where it was destroyed.
            level->taxi = &r;
            level->UpdateColumn();
            Explode(id);
        }
    }
}

void CRaceRules::Update()
{
    if (level == nullptr) {
        return;
    }
    ReadOutRacers();
    UpdateRemoteTaxis();
    UpdateLocal();
}

void CRaceRules::UpdateLocal()
{
    CFlightSteps steps(clock);
    while (UpdateLocalStep(steps)) { }
}

bool CRaceRules::UpdateLocalStep(CFlightSteps& steps)
{
    steps.UseRest();
    PlayerState& s = state;
    Bind(&s);
    // A wreck ended in the remote loop may have moved the level's column to another
    // taxi, and the step before has moved this one.
    level->UpdateColumn();
    flight.canClimb = true;
    flight.canDescend = true;
    TaxiKeys stepKeys = keys;

    if (s.ghost) {
        // A ghost flies through everything, lands nowhere and burns no fuel: nothing to
        // test between steps.
        Show(RULE_MESSAGE_GHOST);
        steps.FlyAll();
        flight.Update(keys, clock);
        return false;
    }
    if (IsWreck(s)) {
        Explode(-1);
        return false;
    } else if (level->IsOnLandingPlatform(s)) {
        Stand(level->IsAtGoal(s));
        if (level->IsAtGoal(s)) {
            Show(RULE_MESSAGE_WON);
            s.thrustForward = false;
            s.thrustUp = false;
            s.thrustDown = false;
            s.velocityX = 0.0f;
            s.velocityZ = 0.0f;
            if (!roundWon) {
                Report(RULE_ROUND_WON);
            }
            roundWon = true;
            return false; // parked on the goal
        }
        Show(RULE_MESSAGE_LANDED);
        flight.TakeOff(keys.climb, clock);
        return false;
    }
    Fly();
    if (level->TakeItem(CELL_FUEL)) {
        s.fuel = 100.0f;
        Cue(RULE_CUE_FUEL, s);
    } else if (level->TakeItem(CELL_STAR)) {
        s.damage = 0.0f; // in a race the star cells repair
        Cue(RULE_CUE_STAR, s);
    } else if (const std::optional<ECollision> contact = HandleContact()) {
        // No steering in a step with contact. Only the way off a floor or a ceiling stays
        // open: a taxi come to rest against one would otherwise be held there for good.
        stepKeys = TaxiKeys{};
        stepKeys.climb = *contact == COLLISION_FLOOR && keys.climb;
        stepKeys.descend = *contact == COLLISION_CEILING && keys.descend;
    }
    const bool flightLeft = steps.Fly();
    flight.Update(stepKeys, clock);
    return flightLeft;
}

std::optional<ECollision> CRaceRules::HandleContact()
{
    ECollision kind = COLLISION_NONE;
    ECollision kind2 = COLLISION_NONE;
    int otherId = 0;
    if (!level->CheckCollision(kind, kind2, otherId)) {
        return std::nullopt;
    }
    PlayerState& s = state;
    const PlayerState* other = nullptr;
    if (otherId > 0 && kind != COLLISION_CEILING && kind != COLLISION_FLOOR && otherId != ownId) {
        other = FindRacer(otherId);
    }
    const float damageBefore = s.damage;
    // The weight 100 on z alone is how the race has always counted.
    if (other == nullptr) {
        s.damage += std::fabs(s.velocityX) + 100.0f * std::fabs(s.velocityZ);
    } else {
        s.damage += std::fabs(s.velocityX - other->velocityX) + 100.0f * std::fabs(s.velocityZ - other->velocityZ);
        if (StandsStill(s) && StandsStill(*other)) {
            Nudge(s);
        }
    }
    Cue(other == nullptr ? RULE_CUE_WALL : RULE_CUE_BUMP, s);
    if (s.damage - damageBefore >= kDamageCue) {
        Cue(RULE_CUE_DAMAGE, s);
    }
    Bounce(kind, kind2);
    return kind;
}

void CRaceRules::Nudge(PlayerState& s)
{
    // Two taxis at rest in contact would stay stuck together: push the local one a
    // little, ((r mod 101) - 50) / 500 on x, then on z: at most 0.1 either way.
    const auto step = [this] { return static_cast<float>((random() % 101) - 50) / 500.0f; };
    s.positionX += step();
    s.positionZ += step();
}

void CRaceRules::Bounce(ECollision kind, ECollision kind2)
{
    const auto either = [kind, kind2](ECollision a, ECollision b) {
        return kind == a || kind == b || kind2 == a || kind2 == b;
    };
    PlayerState& s = state;
    if (either(COLLISION_MINUS_X, COLLISION_PLUS_X)) {
        s.velocityX = -kBounce * s.velocityX;
        s.velocityZ = kBounce * s.velocityZ;
    } else if (either(COLLISION_MINUS_Z, COLLISION_PLUS_Z)) {
        s.velocityX = kBounce * s.velocityX;
        s.velocityZ = -kBounce * s.velocityZ;
    } else if (either(COLLISION_CEILING, COLLISION_CEILING)) {
        flight.canClimb = false;
        flight.canDescend = true;
    } else if (either(COLLISION_FLOOR, COLLISION_FLOOR)) {
        flight.canDescend = false;
        flight.canClimb = true;
    }
    // Outside the grid nothing bounces.
}

void CRaceRules::Respawn(int cellX, int cellZ, int layer, int id)
{
    PlayerState* r = GetPlayerState(id);
    if (r == nullptr || level == nullptr) {
        return;
    }
    const bool local = id == -1 || id == ownId;
    r->explodeTimer = kCrashSeconds;
    r->crashTimer = kCrashSeconds;
    NewLife(*r);
    level->taxi = r;
    // Another racer's wreck ending must not throw the local camera back to its start.
    const CameraPose camera(*level);
    level->InitStart();
    level->PlaceAt(cellX, cellZ, layer);
    level->UpdateColumn();
    if (!local) {
        camera.RestoreTo(*level);
    }
    r->ghost = true;
    r->roll = 0.0f;
    r->pitch = 0.0f;
    r->heading = 90.0f;
    if (local) {
        Report(RULE_DIED);
    }
    Update();
}
