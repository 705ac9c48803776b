// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The rules of a race. Besides the local taxi they move every other racer's taxi from the
// records the network client composes, so remote taxis glide on between two position
// messages. Contacts bounce and cost damage instead of exploding; 100 damage or an empty
// tank explodes the taxi and its player flies on as a ghost until the next round; star
// cells repair; the goal is reported once a round (RULE_ROUND_WON), the end of the local
// explosion as RULE_DIED.
//
//     CRaceRules race(ownId, GameRandom);
//     race.AttachLevel(&world);                     // a race level, meeting the racers below
//     per round: race.SetListedOut(out); race.Reset();
//     per frame: race.TakeRacers(clientCopy); race.SetListedOut(out);
//                world.Update(cameraKeys, frameTime); events = race.Step({...});
//
// The racers are this object's own copy: TakeRacers takes a record the client composed
// anew (a new position block) but keeps what this game knows of the racer, its ghost and
// its timers, and keeps its own glided or exploding record while the client has nothing
// newer. The level's collision test meets these records, never the client's.
//
// Another racer takes part in contacts and is drawn only while it is in play: placed (a
// record whose block was never sent sits at the origin), not a ghost, and not listed as
// out in the game's player list (read every frame, so a wreck missed on this screen still
// turns into a ghost). A block that was there when the round was reset belongs to the
// round before and explodes no one until the racer has sent a new one.
// Threading: main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "body/RemoteTaxi.h"
#include "level/LevelTypes.h"
#include "rules/PlayerRules.h"

class CRaceRules : public CPlayerRules {
public:
    static constexpr float kRaceFuelRate = 0.15f;
    static constexpr float kWreckDamage = 100.0f;
    // Below this sum of |velocityX| and |velocityZ| a taxi counts as standing still.
    static constexpr float kStill = 0.001f;
    static constexpr float kBounce = 0.8f;
    // A contact adding at least this much damage is cued as damage, not only as contact.
    static constexpr float kDamageCue = 1.0f;

    CRaceRules(int32_t ownId, RandomSource random);
    ~CRaceRules() override;

    // Marks the level as a race level meeting the racers; a level let go of is unhooked.
    void AttachLevel(CLevelWorld* newLevel) override;
    // Start of every round: every racer alive, timers full, the won round cleared.
    void Reset() override;
    // The end of an explosion, local or remote: the racer flies on as a ghost.
    void Respawn(int cellX, int cellZ, int layer, int id) override;
    // A star repairs in a race and scores nothing.
    int32_t StarPoints() const override { return 0; }

    // The other racers as the client holds them now (empty: none any more), once a frame.
    void TakeRacers(const RemoteTaxiMap& composed);
    // The ids the game's player list shows out, as read for the next reset or frame.
    void SetListedOut(std::set<int32_t> listed) { listedOut = std::move(listed); }
    const RemoteTaxiMap& Racers() const { return racers; }
    bool InPlay(int32_t id, const RemoteTaxi& remote) const;
    bool HasWonRound() const { return roundWon; }

protected:
    void Update() override;
    PlayerState* FindRacer(int32_t id) override;

private:
    // Damage and fuel of a racer's block as the round was reset.
    struct RoundStartBlock {
        float damage;
        float fuel;
    };

    // Who is out this round; the list may still be the last round's.
    void ReadOutRacers();
    // A wreck, unless it is still the block the round was reset with: only a sound block
    // unlike that one shows the racer has started the new round.
    bool IsWreckOfThisRound(int32_t id, const PlayerState& r);
    // Once a frame: remote taxis are placed by the network, they test nothing.
    void UpdateRemoteTaxis();
    // In flight steps short enough for the contact tests (CFlightSteps).
    void UpdateLocal();
    // Tests, then one flight step (true while flight time is left) or the rest of the
    // frame spent on a wreck or a platform.
    bool UpdateLocalStep(CFlightSteps& steps);
    // Damage, bounce and nudge of a step with contact: what was touched, or nothing.
    std::optional<ECollision> HandleContact();
    void Bounce(ECollision kind, ECollision kind2);
    void Nudge(PlayerState& s);

    RemoteTaxiMap racers;
    bool roundWon = false;
    std::set<int32_t> listedOut;
    // Per racer, its block at the round's reset until it sends one of this round.
    std::map<int32_t, RoundStartBlock> blocksAtReset;
    std::set<int32_t> outAtReset; // listed out at the reset, until listed otherwise
    std::set<int32_t> outRacers;  // listed out in this round
};
