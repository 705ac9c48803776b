// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bots/BotPilot.h"

#include <algorithm>
#include <cmath>

#include "body/FlightTuning.h"
#include "bots/BotSteer.h"

namespace {

// Velocities in the record are world units per tick.
constexpr float kTicksPerSecond = FlightTuning::kTicksPerSecond;
// Full thrust gains (1/kThrustDivisor) * kTicksPerSecond per tick; with the pitch limit
// cutting in, about 2 columns per second each second is what the bot counts on.
constexpr float kAcceleration = 2.0f;
// Turning the nose round (180 degrees at kTurnRate) before it can brake, with a margin.
constexpr float kTurnRoundTime = 1.3f;
constexpr float kTurnRate = FlightTuning::kTurnRate;
static_assert(180.0f / kTurnRate < kTurnRoundTime);
// Velocity errors below this (columns per second) are left alone.
constexpr float kDeadBand = 0.3f;
constexpr float kFineDeadBand = 0.1f;
// Thrust only while the nose is this close to the wanted direction (degrees).
constexpr float kThrustCone = 25.0f;
constexpr float kAltitudeBand = 0.06f;
// Landing counts within 0.3 above the platform, an item within 0.5: aim a little lower.
constexpr float kLandingDrop = 0.35f;
constexpr float kSkimDrop = 0.2f;
constexpr float kStuckSeconds = 5.0f;
constexpr float kPlanRetrySeconds = 1.0f;
constexpr float kFullTank = 90.0f;
constexpr float kFuelRetrySeconds = 5.0f;
// Traffic: taxis touch when their footprints (0.7 long) meet within 0.2 of height.
// Within kTrafficLane of the bot's way and kTrafficLookAhead ahead, the bot flies no
// faster than lets it stop kTrafficGap short of the other taxi.
constexpr float kTrafficClearHeight = 0.25f;
constexpr float kTrafficLookAhead = 4.0f;
constexpr float kTrafficLane = 0.8f;
constexpr float kTrafficGap = 0.9f;
// Side by side (within this share of the distance either way) only one of two waits.
constexpr float kBesideShare = 0.3f;
// Waiting is bounded (a taxi parked in the way, two nose to nose): after kLongestWait the
// bot goes on regardless for kPushOnSeconds.
constexpr float kLongestWait = 3.0f;
constexpr float kPushOnSeconds = 2.0f;
// Side by side after take-off two taxis would close in on one way: a start next to a
// taxi that goes first is left once that one is kDepartClear away, and not while one
// comes toward it at more than kComingSpeed from within kDepartLookOut.
constexpr float kDepartClear = 1.6f;
constexpr float kDepartLookOut = 4.0f;
constexpr float kComingSpeed = 0.3f;

// Skill 0 is for a player's first races: slow, wide of the walls and looked after so
// often that it scarcely touches one, and so late off its start that a newcomer is
// away first.
constexpr BotSkill kSkills[] = {
    {0.55f, 0.2f, 0.05f, 4.0f},
    {1.5f, 0.15f, 0.15f, 0.0f},
    {2.5f, 0.1f, 0.08f, 0.0f},
    {3.5f, 0.05f, 0.03f, 0.0f},
};

float Length(float x, float z)
{
    return std::sqrt(x * x + z * z);
}

} // namespace

BotSkill CBotPilot::SkillOf(int level)
{
    return kSkills[std::clamp(level, kLowestSkill, kHighestSkill) - kLowestSkill];
}

CBotPilot::CBotPilot(int skillLevel) : skill(SkillOf(skillLevel)) { }

void CBotPilot::BeginRound(const CLevelWorld& level, const PlayerState& taxi)
{
    route = std::make_unique<CBotRoute>(level.grid);
    toFuel = false;
    planWait = 0.0f;
    waiting = false;
    waitTime = 0.0f;
    pushOnTime = 0.0f;
    departWait = 0.0f;
    PlanToGoal(level, taxi);
}

void CBotPilot::PlanToGoal(const CLevelWorld& level, const PlayerState& taxi)
{
    planned.clear();
    toFuel = false;
    if (route != nullptr && level.goal.has_value()) {
        route->Plan(taxi.positionX, taxi.positionY, taxi.positionZ, {*level.goal}, BOT_TARGET_LAND, skill.margin,
                    planned);
    }
    TakeWay(taxi);
}

bool CBotPilot::PlanToFuel(const CLevelWorld& level, const PlayerState& taxi)
{
    std::vector<CellRef> items;
    for (size_t x = 0; x < level.grid.size(); ++x) {
        for (size_t z = 0; z < level.grid[x].size(); ++z) {
            const LevelColumn& column = level.grid[x][z];
            for (size_t k = 0; k < column.size(); ++k) {
                if (column[k].type == CELL_FUEL) {
                    items.push_back(CellRef{static_cast<int32_t>(x), static_cast<int32_t>(z), static_cast<int32_t>(k)});
                }
            }
        }
    }
    if (items.empty() || route == nullptr ||
        !route->Plan(taxi.positionX, taxi.positionY, taxi.positionZ, items, BOT_TARGET_SKIM, skill.margin, planned)) {
        return false;
    }
    toFuel = true;
    fuelCell = route->Reached();
    TakeWay(taxi);
    return true;
}

void CBotPilot::TakeWay(const PlayerState& taxi)
{
    way = planned;
    next = 0;
    fromX = taxi.positionX;
    fromZ = taxi.positionZ;
    bestProgress = 1e9f;
    stuckTime = 0.0f;
    sinceLook = skill.reactionTime; // look at once
    if (way.empty()) {
        planWait = kPlanRetrySeconds;
    }
}

void CBotPilot::CheckFuel(const CLevelWorld& level, const PlayerState& taxi)
{
    if (taxi.ghost) {
        return; // a ghost burns no fuel
    }
    if (toFuel) {
        const LevelCell* cell = level.GetCell(fuelCell.x, fuelCell.z, fuelCell.k);
        if (taxi.fuel > kFullTank || cell == nullptr || cell->type != CELL_FUEL) {
            PlanToGoal(level, taxi); // filled up, or someone else took it
        }
    } else if (taxi.fuel < kLowFuel && fuelWait <= 0.0f && !PlanToFuel(level, taxi)) {
        fuelWait = kFuelRetrySeconds; // none left within reach: look again later
    }
}

TaxiKeys CBotPilot::Fly(const CLevelWorld& level, const PlayerState& taxi, const std::vector<BotTraffic>& traffic,
                        float frameTime)
{
    if (level.IsOnLandingPlatform(taxi)) {
        // Lift off the start (once the taxi next to it that goes first is away); stay
        // parked on the goal.
        TaxiKeys keys;
        if (!level.IsAtGoal(taxi)) {
            departWait += frameTime;
            const float waited = departWait - skill.departDelay;
            keys.climb = waited >= 0.0f && (waited > kLongestWait || !HasRightOfWayNear(taxi, traffic));
        }
        return keys;
    }
    if (way.empty()) {
        planWait -= frameTime;
        if (planWait <= 0.0f) {
            PlanToGoal(level, taxi);
        }
        if (way.empty()) {
            return TaxiKeys{};
        }
    }
    fuelWait -= frameTime;
    CheckFuel(level, taxi);
    Advance(taxi);
    WatchProgress(level, taxi, frameTime);
    sinceLook += frameTime;
    if (sinceLook >= skill.reactionTime) {
        sinceLook = 0.0f;
        Decide(taxi, traffic);
    }
    CountWaiting(waiting, frameTime);
    return Keys(taxi, frameTime);
}

void CBotPilot::Advance(const PlayerState& taxi)
{
    while (next + 1 < way.size() && Arrived(taxi)) {
        ++next;
        bestProgress = 1e9f;
        stuckTime = 0.0f;
    }
}

bool CBotPilot::Arrived(const PlayerState& taxi) const
{
    const BotWaypoint& w = way[next];
    const float dx = w.x - taxi.positionX;
    const float dz = w.z - taxi.positionZ;
    const float distance = Length(dx, dz);
    const float altitudeOff = std::fabs(taxi.positionY - w.y);
    if (w.kind == WAYPOINT_HOVER) {
        const float speed = Length(taxi.velocityX, taxi.velocityZ) * kTicksPerSecond;
        return distance < 0.2f && speed < 0.5f && altitudeOff < 0.12f;
    }
    if (w.kind != WAYPOINT_PASS || altitudeOff > 0.3f) {
        return false;
    }
    // Through it, or past it on the line of the leg.
    const float ux = w.x - (next > 0 ? way[next - 1].x : fromX);
    const float uz = w.z - (next > 0 ? way[next - 1].z : fromZ);
    const float past = -(dx * ux + dz * uz);
    return distance < 0.45f || (past > 0.0f && distance < 0.8f);
}

// A taxi that has not come closer to its waypoint for a while (pushed off its way by a
// wall or another taxi) plans again from where it is.
void CBotPilot::WatchProgress(const CLevelWorld& level, const PlayerState& taxi, float frameTime)
{
    const BotWaypoint& w = way[next];
    const float progress = Length(w.x - taxi.positionX, w.z - taxi.positionZ) + std::fabs(taxi.positionY - w.y);
    if (progress < bestProgress - 0.2f) {
        bestProgress = progress;
        stuckTime = 0.0f;
        return;
    }
    stuckTime += frameTime;
    if (stuckTime > kStuckSeconds) {
        if (!toFuel || !PlanToFuel(level, taxi)) {
            PlanToGoal(level, taxi);
        }
    }
}

float CBotPilot::SafeSpeed(float distance, float end)
{
    const float a = kAcceleration;
    const float t = kTurnRoundTime;
    const float room = std::max(0.0f, distance - 0.1f);
    const float speed = -a * t + std::sqrt(a * a * t * t + end * end + 2.0f * a * room);
    return std::max(speed, end);
}

// How fast the taxi may pass the waypoint: full speed straight on, slow for a sharp turn.
float CBotPilot::CornerSpeed() const
{
    const BotWaypoint& w = way[next];
    if (w.kind != WAYPOINT_PASS || next + 1 >= way.size()) {
        return 0.0f;
    }
    const BotWaypoint& after = way[next + 1];
    const float inX = w.x - (next > 0 ? way[next - 1].x : fromX);
    const float inZ = w.z - (next > 0 ? way[next - 1].z : fromZ);
    const float outX = after.x - w.x;
    const float outZ = after.z - w.z;
    const float lengths = Length(inX, inZ) * Length(outX, outZ);
    if (after.kind == WAYPOINT_HOVER && outX == 0.0f && outZ == 0.0f) {
        return 0.0f;
    }
    const float cosTurn = lengths > 0.0f ? (inX * outX + inZ * outZ) / lengths : 1.0f;
    const float turning = std::max(0.4f, skill.topSpeed * cosTurn * std::fabs(cosTurn));
    // No faster than the next leg allows, should it end in a stop.
    const float afterEnd = after.kind == WAYPOINT_PASS ? skill.topSpeed : 0.0f;
    return std::min(turning, SafeSpeed(Length(outX, outZ), afterEnd));
}

float CBotPilot::TrafficSpeed(const PlayerState& taxi, float ux, float uz, const std::vector<BotTraffic>& traffic)
{
    float allowed = -1.0f;
    for (const BotTraffic& other : traffic) {
        if (std::fabs(other.y - taxi.positionY) > kTrafficClearHeight) {
            continue;
        }
        const float rx = other.x - taxi.positionX;
        const float rz = other.z - taxi.positionZ;
        const float distance = Length(rx, rz);
        const float along = rx * ux + rz * uz;
        const float across = std::fabs(rz * ux - rx * uz);
        const float cone = other.givesWay ? kBesideShare : -kBesideShare;
        if (distance > kTrafficLookAhead || across > kTrafficLane || along <= cone * distance) {
            continue;
        }
        // Slow enough to stop (turning round first) short of it, should it stop.
        const float speed = distance > kTrafficGap ? SafeSpeed(distance - kTrafficGap, 0.0f) : 0.0f;
        allowed = allowed < 0.0f ? speed : std::min(allowed, speed);
    }
    return allowed;
}

bool CBotPilot::HasRightOfWayNear(const PlayerState& taxi, const std::vector<BotTraffic>& traffic)
{
    return std::any_of(traffic.begin(), traffic.end(), [&](const BotTraffic& other) {
        const float rx = taxi.positionX - other.x;
        const float rz = taxi.positionZ - other.z;
        const float distance = Length(rx, rz);
        const bool coming = distance > 0.0f && (other.velocityX * rx + other.velocityZ * rz) / distance > kComingSpeed;
        return !other.givesWay && (distance < kDepartClear || (coming && distance < kDepartLookOut));
    });
}

void CBotPilot::CountWaiting(bool waitingNow, float frameTime)
{
    pushOnTime = std::max(0.0f, pushOnTime - frameTime);
    waitTime = waitingNow ? waitTime + frameTime : 0.0f;
    if (waitTime > kLongestWait) {
        waitTime = 0.0f;
        waiting = false;
        pushOnTime = kPushOnSeconds;
    }
}

void CBotPilot::Decide(const PlayerState& taxi, const std::vector<BotTraffic>& traffic)
{
    const BotWaypoint& w = way[next];
    const float px = taxi.positionX;
    const float pz = taxi.positionZ;
    const float dx = w.x - px;
    const float dz = w.z - pz;
    const float distance = Length(dx, dz);
    float speedCap = std::min(skill.topSpeed, SafeSpeed(distance, CornerSpeed()));

    // The velocity wanted, in columns per second: along the leg, drawn back onto its line.
    float wantX = 0.0f;
    float wantZ = 0.0f;
    const float legX = w.x - (next > 0 ? way[next - 1].x : fromX);
    const float legZ = w.z - (next > 0 ? way[next - 1].z : fromZ);
    const float leg = Length(legX, legZ);
    const bool direct = distance < 0.6f || leg < 0.01f;
    waiting = false;
    if (!taxi.ghost && pushOnTime <= 0.0f && (direct ? distance : leg) > 0.0f) {
        const float ux = direct ? dx / distance : legX / leg;
        const float uz = direct ? dz / distance : legZ / leg;
        const float allowed = TrafficSpeed(taxi, ux, uz, traffic);
        if (allowed >= 0.0f && allowed < speedCap) {
            speedCap = allowed;
            waiting = allowed < 0.1f;
        }
    }
    if (direct) {
        const float speed = std::min(speedCap, 1.5f * distance);
        if (distance > 0.0f) {
            wantX = dx / distance * speed;
            wantZ = dz / distance * speed;
        }
    } else {
        const float ux = legX / leg;
        const float uz = legZ / leg;
        // Signed distance from the leg's line, across it.
        const float across = (px - w.x) * -uz + (pz - w.z) * ux;
        const float pull = std::clamp(-1.5f * across, -0.8f, 0.8f);
        wantX = speedCap * ux - pull * uz;
        wantZ = speedCap * uz + pull * ux;
    }
    const float errorX = wantX - taxi.velocityX * kTicksPerSecond;
    const float errorZ = wantZ - taxi.velocityZ * kTicksPerSecond;
    // Close to a stop every small drift counts.
    wantThrust = Length(errorX, errorZ) > (distance < 0.6f ? kFineDeadBand : kDeadBand);
    if (wantThrust) {
        thrustHeading = HeadingOf(errorX, errorZ);
        targetHeading = thrustHeading;
    } else if (Length(wantX, wantZ) > 0.2f) {
        targetHeading = HeadingOf(wantX, wantZ);
    } else {
        targetHeading = taxi.heading;
    }

    float altitude = w.y;
    const float speed = Length(taxi.velocityX, taxi.velocityZ) * kTicksPerSecond;
    if (w.kind == WAYPOINT_LAND && distance < 0.2f && speed < 0.5f) {
        altitude = w.y - kLandingDrop;
    } else if (w.kind == WAYPOINT_SKIM && distance < 0.35f) {
        altitude = w.y - kSkimDrop;
    }
    wantClimb = taxi.positionY < altitude - kAltitudeBand;
    wantDescend = taxi.positionY > altitude + kAltitudeBand;
}

TaxiKeys CBotPilot::Keys(const PlayerState& taxi, float frameTime) const
{
    TaxiKeys keys;
    const float turn = TurnBetween(taxi.heading, targetHeading);
    const float step = 0.5f * kTurnRate * frameTime;
    keys.left = turn > step;
    keys.right = turn < -step;
    keys.forward = wantThrust && std::fabs(TurnBetween(taxi.heading, thrustHeading)) < kThrustCone;
    keys.climb = wantClimb;
    keys.descend = wantDescend;
    return keys;
}
