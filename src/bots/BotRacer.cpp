// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bots/BotRacer.h"

#include <cstring>
#include <utility>

#include "body/FlightTuning.h"

CBotRacer::CBotRacer(int32_t id, const char* name, int skill, uint32_t seed)
    : generator(seed), rules(id, [this] { return Random(); }), pilot(skill)
{
    std::strncpy(this->name.data(), name != nullptr ? name : "", this->name.size() - 1);
    rules.Local().name = this->name.data();
    rules.AttachLevel(&world);
}

// Numbers in the game generator's range, 0 to 32767.
int CBotRacer::Random()
{
    return static_cast<int>(generator() % 32768u);
}

bool CBotRacer::BeginRound(const CLevelWorld& level, int slot)
{
    inRound = false;
    world.Clear();
    world.grid = level.grid;
    world.startPositions = level.startPositions;
    world.goal = level.goal;
    const int starts = static_cast<int>(world.startPositions.size());
    if (starts == 0) {
        return false;
    }
    world.startIndex = slot >= 0 ? slot % starts : 0;
    rules.TakeRacers({});
    rules.SetListedOut({});
    rules.Reset();
    world.taxi = &rules.Local();
    if (!world.InitStart()) {
        return false;
    }
    world.UpdateColumn();
    pilot.BeginRound(world, rules.Local());
    inRound = true;
    return true;
}

// The racers the contact test would meet, as the rules hold them: ghosts and taxis out
// of the round are no traffic.
std::vector<BotTraffic> CBotRacer::Traffic() const
{
    std::vector<BotTraffic> traffic;
    for (const auto& [id, remote] : rules.Racers()) {
        if (id == Id() || !rules.InPlay(id, remote)) {
            continue;
        }
        const PlayerState& r = remote.state;
        // Velocities in the record are world units per tick.
        traffic.push_back(BotTraffic{r.positionX, r.positionY, r.positionZ, FlightTuning::kTicksPerSecond * r.velocityX,
                                     FlightTuning::kTicksPerSecond * r.velocityZ, id > Id()});
    }
    return traffic;
}

RuleEvents CBotRacer::Frame(float frameTime, const RemoteTaxiMap& others, std::set<int32_t> listedOut)
{
    if (!inRound) {
        return {};
    }
    rules.TakeRacers(others);
    rules.SetListedOut(std::move(listedOut));
    world.taxi = &rules.Local();
    world.Update(CameraKeys{}, frameTime);
    RuleFrame frame;
    frame.frameTime = frameTime;
    frame.keys = pilot.Fly(world, rules.Local(), Traffic(), frameTime);
    return rules.Step(frame);
}
