// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The course of one race game, apart from who its members are and how they are reached:
// the levels chosen, each racer's status and wins by player id, and the state machine
//
//     waiting --every racer ready--> round 0 --a win, or no one racing--> next round ...
//        \                              \--after the last round--> finished
//         \--------------------- an early end -----------------------/
//
// A step that starts a round (or ends the game) returns an Advance to be announced; a
// round's reports count only once its own advance has been announced (Announced) and
// its start time has come, so a report from an earlier round counts for nothing.
//
//     CMatch match;
//     match.AddLevel(key); match.Join(id, PlayerStatus::Joined);
//     std::optional<CMatch::Advance> next;
//     match.Ready(id, next);                 // the last one ready: next is round 0
//     if (next && match.Announced(next->serial, now)) ... // tell the racers
//
// Threading: none of its own; the game session holds its mutex around every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "net/WireRecords.h"

class CMatch {
public:
    // roundCount and currentRound are bytes; 255 also means "before the first round".
    static constexpr size_t kMaxLevels = 255;

    // A round begun, or the game ended; serial counts every advance.
    struct Advance {
        uint32_t serial = 0;
        bool finished = false;
        uint8_t levelKey = 0;
        uint8_t round = 0;
        uint8_t roundCount = 0;
    };

    // The levels, one round each in this order; false when full or out of range.
    bool AddLevel(uint8_t key);
    bool RemoveLevel(uint8_t position);
    std::optional<uint8_t> RoundLevel(size_t index) const;
    bool HasLevels() const { return !levelKeys.empty(); }

    GameState State() const { return state; }
    bool IsRunning() const { return state == GameState::Running; }
    uint8_t CurrentRound() const { return currentRound; }
    uint8_t RoundCount() const { return static_cast<uint8_t>(levelKeys.size()); }
    // The level of the current round, none outside the list (before the first, after the last).
    std::optional<uint8_t> CurrentLevel() const { return RoundLevel(currentRound); }

    // A racer comes (Joined, or Ready for a bot) or goes. A spectator never races and
    // holds nothing up. Join refuses an id already in.
    bool Join(uint16_t id, PlayerStatus status, bool spectator = false);
    void Leave(uint16_t id);
    bool IsIn(uint16_t id) const { return racers.count(id) != 0; }
    PlayerStatus Status(uint16_t id) const;
    uint8_t Wins(uint16_t id) const;

    // Refused (false) for an id not in, without levels, or once finished. Running: a
    // late joiner is ready for the next round. Waiting: the last racer ready starts round 0.
    bool Ready(uint16_t id, std::optional<Advance>& next);
    // The racer's taxi is out; when no one is left racing, the next round. Counts only
    // for a racer of the announced round once it has begun; false for an id not in or
    // without levels.
    bool Out(uint16_t id, uint32_t now, std::optional<Advance>& next);
    // A win and the next round; false (nothing counted) unless the round has begun for it.
    bool Won(uint16_t id, uint32_t now, std::optional<Advance>& next);
    // After someone left: when the game runs and no one is left racing, the next round.
    std::optional<Advance> AdvanceIfNoneRacing();
    // The host's server goes away: the game ends in any state but finished.
    std::optional<Advance> EndEarly();

    // The advance `serial` is told now, to start `delay` seconds from `now`; false when a
    // newer advance has taken its place.
    bool Announced(uint32_t serial, uint32_t now, uint32_t delay);
    // The last advance has been announced.
    bool IsAnnounced() const { return announcedSerial == roundSerial; }
    uint32_t AnnouncedSerial() const { return announcedSerial; }
    uint32_t RoundStartTime() const { return roundStartTime; }
    // Who hears an announcement: everyone when the game ends, the round's racers otherwise
    // (not one who joined while its level was being read).
    bool HearsAnnouncement(uint16_t id) const;

private:
    struct Racer {
        PlayerStatus status = PlayerStatus::Joined;
        uint8_t wins = 0;
        bool spectator = false;
    };

    bool AnyoneRacing() const;
    bool RoundHasBegunFor(const Racer& racer, uint32_t now) const;
    std::optional<Advance> AdvanceRound();

    std::vector<uint8_t> levelKeys;
    std::map<uint16_t, Racer> racers;
    GameState state = GameState::Waiting;
    uint8_t currentRound = 0;
    uint32_t roundStartTime = 0;
    uint32_t roundSerial = 0;
    uint32_t announcedSerial = 0;
};
