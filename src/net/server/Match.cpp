// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/server/Match.h"

// The same key may be added more than once. The list only grows to kMaxLevels.
bool CMatch::AddLevel(uint8_t key)
{
    if (levelKeys.size() >= kMaxLevels) {
        return false;
    }
    levelKeys.push_back(key);
    return true;
}

bool CMatch::RemoveLevel(uint8_t position)
{
    if (position >= levelKeys.size()) {
        return false;
    }
    // Later levels move down one position, so positions always refer to the current order.
    levelKeys.erase(levelKeys.begin() + position);
    return true;
}

std::optional<uint8_t> CMatch::RoundLevel(size_t index) const
{
    if (index >= levelKeys.size()) {
        return std::nullopt;
    }
    return levelKeys[index];
}

bool CMatch::Join(uint16_t id, PlayerStatus status, bool spectator)
{
    // A duplicate id is refused and the existing racer is kept. A new one starts with zero wins.
    return racers.emplace(id, Racer{status, 0, spectator}).second;
}

void CMatch::Leave(uint16_t id)
{
    racers.erase(id);
}

PlayerStatus CMatch::Status(uint16_t id) const
{
    const auto found = racers.find(id);
    // An unknown id reads as Joined with zero wins.
    return found != racers.end() ? found->second.status : PlayerStatus::Joined;
}

uint8_t CMatch::Wins(uint16_t id) const
{
    const auto found = racers.find(id);
    return found != racers.end() ? found->second.wins : 0;
}

bool CMatch::Ready(uint16_t id, std::optional<Advance>& next)
{
    const auto found = racers.find(id);
    if (found == racers.end() || levelKeys.empty() || state == GameState::Finished) {
        return false;
    }
    if (IsRunning()) {
        // A late joiner races from the next round on; a racer's repeated Ready changes nothing.
        if (found->second.status == PlayerStatus::Joined) {
            found->second.status = PlayerStatus::Ready;
        }
        return true;
    }
    found->second.status = PlayerStatus::Ready;
    // The game starts only when every non-spectator is Ready; spectators never hold it up.
    for (const auto& [other, racer] : racers) {
        if (!racer.spectator && racer.status != PlayerStatus::Ready) {
            return true;
        }
    }
    state = GameState::Running;
    currentRound = 255; // the advance below makes it round 0
    next = AdvanceRound();
    return true;
}

bool CMatch::AnyoneRacing() const
{
    for (const auto& [id, racer] : racers) {
        if (!racer.spectator && racer.status == PlayerStatus::Racing) {
            return true;
        }
    }
    return false;
}

bool CMatch::RoundHasBegunFor(const Racer& racer, uint32_t now) const
{
    // A report counts only after the current serial was announced, and only from a Racing racer
    // once the start delay has passed. A report during the countdown is therefore ignored.
    return IsRunning() && IsAnnounced() && racer.status == PlayerStatus::Racing && now >= roundStartTime;
}

bool CMatch::Out(uint16_t id, uint32_t now, std::optional<Advance>& next)
{
    const auto found = racers.find(id);
    if (found == racers.end() || levelKeys.empty()) {
        return false;
    }
    // Out answers true even when it ignores the report, while Won answers false in that case.
    if (!RoundHasBegunFor(found->second, now)) {
        return true; // a report from an earlier round, or from outside a race
    }
    found->second.status = PlayerStatus::Out;
    // The round ends only when no non-spectator is still Racing. A Ready late joiner does not
    // count.
    if (!AnyoneRacing()) {
        next = AdvanceRound();
    }
    return true;
}

bool CMatch::Won(uint16_t id, uint32_t now, std::optional<Advance>& next)
{
    const auto found = racers.find(id);
    if (found == racers.end() || !RoundHasBegunFor(found->second, now)) {
        return false;
    }
    ++found->second.wins;
    next = AdvanceRound();
    return true;
}

std::optional<CMatch::Advance> CMatch::AdvanceIfNoneRacing()
{
    return AnyoneRacing() ? std::nullopt : AdvanceRound();
}

std::optional<CMatch::Advance> CMatch::EndEarly()
{
    if (state == GameState::Finished) {
        return std::nullopt;
    }
    state = GameState::Finished;
    Advance next;
    next.serial = ++roundSerial;
    next.finished = true;
    // The round is kept unchanged, so a finished advance with round below roundCount marks an
    // early end. The new serial makes any pending older advance stale.
    next.round = currentRound;
    next.roundCount = RoundCount();
    return next;
}

std::optional<CMatch::Advance> CMatch::AdvanceRound()
{
    if (!IsRunning()) {
        return std::nullopt;
    }
    ++currentRound;
    Advance next;
    next.serial = ++roundSerial;
    next.round = currentRound;
    next.roundCount = RoundCount();
    // With three levels, rounds 0 to 2 are played, and the advance to 3 finishes the game without
    // a level key.
    if (currentRound >= levelKeys.size()) {
        state = GameState::Finished;
        next.finished = true;
        return next;
    }
    next.levelKey = levelKeys[currentRound];
    // Every racer becomes Racing for the new round, whatever its status was, spectators and late
    // joiners included.
    for (auto& [id, racer] : racers) {
        racer.status = PlayerStatus::Racing;
    }
    return next;
}

bool CMatch::Announced(uint32_t serial, uint32_t now, uint32_t delay)
{
    // Only the newest advance is accepted; an overtaken one changes nothing. With now 100 and
    // delay 3, the round begins at 103.
    if (serial != roundSerial) {
        return false;
    }
    announcedSerial = roundSerial;
    roundStartTime = now + delay;
    return true;
}

bool CMatch::HearsAnnouncement(uint16_t id) const
{
    // Outside a running game every member hears it. During one, only Racing members do, so a
    // member who joined after the round was set up does not.
    return !IsRunning() || Status(id) == PlayerStatus::Racing;
}
