#include "player/PlayerCtrlMP.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Random.h"
#include "level/Level.h"
#include "net/client/Client.h"
#include "player/FlightSteps.h"
#include "player/Taxi.h"

namespace {

constexpr const char* kGhostText = "- Du bist tot! Du kannst aber noch weiter als Geist zuschauen! -";
constexpr const char* kWonText = "- Geschafft! Du hast diese Runde gewonnen! -";
constexpr const char* kLandedText = "- Gelandet! Zum Starten Leertaste druecken! -";

bool StandsStill(const PlayerState& r)
{
    return std::fabs(r.velocityX) + std::fabs(r.velocityZ) < CPlayerCtrlMP::kStill;
}

// A record the client has not yet filled from a position message sits on an axis.
bool HasRealPosition(const PlayerState& r)
{
    return r.positionX != 0.0f && r.positionY != 0.0f && r.positionZ != 0.0f;
}

bool IsWreck(const PlayerState& r)
{
    return r.damage >= CPlayerCtrlMP::kWreckDamage || r.fuel <= 0.0f;
}

// ((r mod 101) - 50) / 500: at most 0.1 either way.
float NudgeStep()
{
    return static_cast<float>((GameRandom() % 101) - 50) / 500.0f;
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

CPlayerCtrlMP::CClientLock::CClientLock(CClient* lockedClient) : client(lockedClient)
{
    if (client != nullptr) {
        client->Lock();
    }
}

CPlayerCtrlMP::CClientLock::~CClientLock()
{
    if (client != nullptr) {
        client->Unlock();
    }
}

CPlayerCtrlMP::CPlayerCtrlMP(CClient* raceClient, int* gameState, int* gameMode)
    : CPlayerCtrl(gameState, gameMode), client(raceClient)
{
    taxi->fuelRate = kRaceFuelRate;
    if (client != nullptr) {
        ownId = client->GetOwnId();
        state->id = ownId;
        client->SetOwnTaxi(state.get());
        players = &client->GetRemoteTaxis();
    } else {
        players = &noClientTaxis;
    }
    roundWon = false;
}

CPlayerCtrlMP::~CPlayerCtrlMP()
{
    // The client must stop reading the local record before the base frees it. The level
    // is not touched: it may be gone already.
    if (client != nullptr) {
        client->SetOwnTaxi(nullptr);
    }
    players = nullptr;
}

void CPlayerCtrlMP::DetachClient()
{
    if (client == nullptr) {
        return;
    }
    client->SetOwnTaxi(nullptr);
    client = nullptr;
    players = &noClientTaxis;
    if (level != nullptr) {
        level->otherTaxis = players;
    }
}

void CPlayerCtrlMP::AttachLevel(CLevel* newLevel)
{
    // A level let go of must not keep pointing into the client's map.
    if (level != nullptr && level != newLevel && level->otherTaxis == players) {
        level->otherTaxis = nullptr;
        level->meets = nullptr;
    }
    CPlayerCtrl::AttachLevel(newLevel);
    if (newLevel != nullptr) {
        newLevel->raceMode = true;
        newLevel->otherTaxis = players;
        newLevel->meets = [this](int32_t id, const RemoteTaxi& remote) { return InPlay(id, remote); };
    }
}

void CPlayerCtrlMP::Reset()
{
    PlayerState& s = *state;
    s.explodeTimer = kCrashSeconds;
    s.crashTimer = kCrashSeconds;
    s.itemScore = 0;
    s.landingScore = 0;
    s.lives = 0; // lives play no part in a race
    s.ghost = false;
    taxi->state = &s;
    taxi->Reset();
    taxi->SetRotation(0.0f, 90.0f, 0.0f);
    roundWon = false;

    CClientLock lock(client);
    blocksAtReset.clear();
    for (auto& [id, remote] : *players) {
        remote.state.explodeTimer = kCrashSeconds;
        remote.state.crashTimer = kCrashSeconds;
        remote.state.ghost = false;
        blocksAtReset[id] = {remote.state.damage, remote.state.fuel};
    }
    outAtReset = ListedOut();
    outRacers.clear();
}

std::set<int32_t> CPlayerCtrlMP::ListedOut()
{
    std::set<int32_t> listed;
    if (client != nullptr) {
        CClientLock lock(client);
        // Reading the list also asks the server for a fresh one when it has grown old.
        for (const PlayerListEntry& entry : client->GetPlayerList()) {
            if (entry.score.status == static_cast<uint8_t>(PlayerStatus::Out)) {
                listed.insert(entry.ident.id);
            }
        }
    }
    return listed;
}

void CPlayerCtrlMP::ReadOutRacers()
{
    const std::set<int32_t> listed = ListedOut();
    // Out at the reset is the last round's news until the list has said otherwise.
    std::erase_if(outAtReset, [&listed](int32_t id) { return !listed.contains(id); });
    outRacers.clear();
    std::set_difference(listed.begin(), listed.end(), outAtReset.begin(), outAtReset.end(),
                        std::inserter(outRacers, outRacers.end()));
}

bool CPlayerCtrlMP::InPlay(int32_t id, const RemoteTaxi& remote) const
{
    return remote.placed && !remote.state.ghost && !outRacers.contains(id);
}

bool CPlayerCtrlMP::IsWreckOfThisRound(int32_t id, const PlayerState& r)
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

void CPlayerCtrlMP::UpdateRemoteTaxis()
{
    CClientLock lock(client);
    for (auto& [id, remote] : *players) {
        if (id == ownId) {
            continue; // the local player is never taken from the client's map
        }
        PlayerState& r = remote.state;
        // Without thrust: the taxi levels out and glides on, slowed by the drag.
        taxi->state = &r;
        taxi->Update(false);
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

void CPlayerCtrlMP::Update()
{
    if (level != nullptr) {
        ReadOutRacers();
        UpdateRemoteTaxis();
        UpdateLocal();
    }
    // The network thread sends this copy, never the record itself.
    if (client != nullptr) {
        client->SyncOwnTaxi();
    }
}

void CPlayerCtrlMP::UpdateLocal()
{
    CFlightSteps steps;
    while (UpdateLocalStep(steps)) { }
}

bool CPlayerCtrlMP::UpdateLocalStep(CFlightSteps& steps)
{
    steps.UseRest();
    PlayerState& s = *state;
    Bind(&s);
    // A wreck ended in the remote loop may have moved the level's column to another
    // taxi, and the step before has moved this one.
    level->UpdateColumn();
    taxi->canClimb = true;
    taxi->canDescend = true;
    bool useKeys = true;

    if (s.ghost) {
        // A ghost flies through everything, lands nowhere and burns no fuel: nothing to
        // test between steps.
        Show(kGhostText, 200, 70, 0.0f);
        steps.FlyAll();
        taxi->Update(true);
        return false;
    }
    if (s.damage >= kWreckDamage || s.fuel <= 0.0f) {
        Explode(-1);
        return false;
    } else if (level->IsOnLandingPlatform()) {
        if (level->IsAtGoal()) {
            Show(kWonText, 200, 70, 0.0f);
            s.thrustForward = false;
            s.thrustUp = false;
            s.thrustDown = false;
            s.velocityX = 0.0f;
            s.velocityZ = 0.0f;
            if (!roundWon && client != nullptr) {
                client->ReportRoundWon();
            }
            roundWon = true;
            return false; // parked on the goal
        }
        Show(kLandedText, 200, 70, 0.0f);
        taxi->TakeOff();
        return false;
    } else if (level->TakeItem(CELL_FUEL)) {
        s.fuel = 100.0f;
    } else if (level->TakeItem(CELL_STAR)) {
        s.damage = 0.0f; // in a race the star cells repair
    } else if (HandleContact()) {
        useKeys = false; // no steering in a step with contact
    }
    const bool flightLeft = steps.Fly();
    taxi->Update(useKeys);
    return flightLeft;
}

bool CPlayerCtrlMP::HandleContact()
{
    // Held until the other taxi's record is no longer used.
    CClientLock lock(client);
    ECollision kind = COLLISION_NONE;
    ECollision kind2 = COLLISION_NONE;
    int otherId = 0;
    if (!level->CheckCollision(kind, kind2, otherId)) {
        return false;
    }
    PlayerState& s = *state;
    const PlayerState* other = nullptr;
    if (otherId > 0 && kind != COLLISION_CEILING && kind != COLLISION_FLOOR && otherId != ownId) {
        const auto found = players->find(otherId);
        other = found != players->end() ? &found->second.state : nullptr;
    }
    // The weight 100 on z alone is how the race has always counted.
    if (other == nullptr) {
        s.damage += std::fabs(s.velocityX) + 100.0f * std::fabs(s.velocityZ);
    } else {
        s.damage += std::fabs(s.velocityX - other->velocityX) + 100.0f * std::fabs(s.velocityZ - other->velocityZ);
        if (StandsStill(s) && StandsStill(*other)) {
            Nudge(s);
        }
    }
    Bounce(kind, kind2);
    return true;
}

void CPlayerCtrlMP::Nudge(PlayerState& s)
{
    // Two taxis at rest in contact would stay stuck together: push the local one a little.
    s.positionX += NudgeStep();
    s.positionZ += NudgeStep();
}

void CPlayerCtrlMP::Bounce(ECollision kind, ECollision kind2)
{
    const auto either = [kind, kind2](ECollision a, ECollision b) {
        return kind == a || kind == b || kind2 == a || kind2 == b;
    };
    PlayerState& s = *state;
    if (either(COLLISION_MINUS_X, COLLISION_PLUS_X)) {
        s.velocityX = -kBounce * s.velocityX;
        s.velocityZ = kBounce * s.velocityZ;
    } else if (either(COLLISION_MINUS_Z, COLLISION_PLUS_Z)) {
        s.velocityX = kBounce * s.velocityX;
        s.velocityZ = -kBounce * s.velocityZ;
    } else if (either(COLLISION_CEILING, COLLISION_CEILING)) {
        taxi->canClimb = false;
        taxi->canDescend = true;
    } else if (either(COLLISION_FLOOR, COLLISION_FLOOR)) {
        taxi->canDescend = false;
        taxi->canClimb = true;
    }
    // Outside the grid nothing bounces.
}

void CPlayerCtrlMP::Draw(bool showFootprint)
{
    {
        CClientLock lock(client);
        for (const auto& [id, remote] : *players) {
            // Remote ghosts, unplaced records and racers listed out are not drawn at all.
            if (id != ownId && InPlay(id, remote)) {
                DrawPlayer(id, showFootprint, true);
            }
        }
    }
    CPlayerCtrl::Draw(showFootprint);
}

void CPlayerCtrlMP::Respawn(int cellX, int cellZ, int layer, int id)
{
    PlayerState* r = GetPlayerState(id);
    if (r == nullptr || level == nullptr) {
        return;
    }
    const bool local = id == -1 || id == ownId;
    r->explodeTimer = kCrashSeconds;
    r->crashTimer = kCrashSeconds;
    taxi->state = r;
    taxi->Reset();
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
    if (local && client != nullptr) {
        client->ReportDied();
    }
    Update();
}
