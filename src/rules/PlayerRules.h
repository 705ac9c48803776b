// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The rules of the local player in a single-player level, without drawing or keyboard.
// Each frame they decide from the level's queries whether the taxi flies, stands on a
// platform, takes an item, explodes or falls without fuel; they count lives, compute the
// landing score, and report a completed level or a lost game (RuleEvents). What is to be
// seen or heard goes to the CRuleView at the moment it happens.
//
//     CPlayerRules rules(GameRandom);     // the local record, reset
//     rules.SetView(&view);               // optional
//     rules.AttachLevel(&world);
//     per frame: world.Update(cameraKeys, frameTime);
//                RuleEvents events = rules.Step({frameTime, playTime, keys});
//
// The race rules (CRaceRules) derive from this class, keep the bookkeeping (player
// lookup, binding, explosion and fall sequences) and override the virtual operations.
// Threading: main thread only.
#pragma once

#include <cstdint>

#include "body/PlayerState.h"
#include "core/Random.h"
#include "rules/RuleEvents.h"
#include "rules/TaxiFlight.h"

class CFlightSteps;
class CLevelWorld;

// What a frame hands the rules.
struct RuleFrame {
    float frameTime = 0.0f;
    // The play clock as the display shows it in this frame: a landing scores with it.
    float playTime = 0.0f;
    TaxiKeys keys;
};

class CPlayerRules {
public:
    static constexpr float kLowFuel = 20.0f;
    static constexpr float kCrashSeconds = 3.0f;
    static constexpr int32_t kStartLives = 3;
    static constexpr float kFuelRate = 1.5f;
    static constexpr int32_t kStarPoints = 100;
    // The score of a level time of 0 or of a result beyond int32; the score store refuses it.
    static constexpr int32_t kNoScore = INT32_MIN;

    // The local record named and reset; `random` gives the tumble's numbers.
    explicit CPlayerRules(RandomSource random);
    virtual ~CPlayerRules();
    CPlayerRules(const CPlayerRules&) = delete;
    CPlayerRules& operator=(const CPlayerRules&) = delete;

    // Null shows nothing.
    void SetView(CRuleView* newView) { view = newView; }
    // Null detaches (before the level goes). The level's `taxi` is the caller's to set.
    virtual void AttachLevel(CLevelWorld* newLevel);
    // New game or level: three lives, timers full, scores cleared, taxi reset facing +z.
    virtual void Reset();
    // One frame, flown in steps short enough for the collision tests (CFlightSteps). The
    // picture has shown the frame before: a forward or climb request not used by then is
    // dropped and the engine glow goes out first.
    RuleEvents Step(const RuleFrame& frame);

    // A new life where the last one ended; the fourth loss ends the game instead.
    virtual void Respawn(int cellX, int cellZ, int layer, int id);
    // One frame of a player's explosion or of the fall without fuel.
    void Explode(int id);
    void FuelOut(int id);

    // -1 and the own id mean the local player; other ids are the race's other racers.
    PlayerState* GetPlayerState(int id);
    PlayerState& Local() { return state; }
    const PlayerState& Local() const { return state; }
    int32_t OwnId() const { return ownId; }
    // True while the local taxi stands on a platform (known from its first update of a life).
    bool IsStanding() const { return footing == EFooting::STANDING; }
    // The points a star taken adds to the item score.
    virtual int32_t StarPoints() const { return kStarPoints; }
    // The local landing score from the play time.
    void ComputeScore(float playTime);
    // 100 / levelTime + lives * 500 + fuel * 10, truncated; kNoScore for a time of 0 or
    // a value beyond int32.
    static int32_t LandingScore(float levelTime, int32_t lives, float fuel);

protected:
    // Whether the local taxi stood or flew at its last update; unknown when a life begins.
    enum class EFooting : uint8_t { UNKNOWN, STANDING, FLYING };

    // One update of the frame; a new life runs another at once.
    virtual void Update();
    // Another racer's record; none in single play.
    virtual PlayerState* FindRacer(int32_t id);
    // The flight model on the record, which the level's queries act on from now.
    void Bind(PlayerState* record);
    // A taxi's flight and record back to the start of a life; its look starts afresh.
    void NewLife(PlayerState& record);
    void MoveCameraIn(float timer);
    void Show(ERuleMessage message);
    void Cue(ERuleCue cue, const PlayerState& who);
    // The local taxi stands on a platform (the goal or not) or flies: a change is cued.
    void Stand(bool atGoal);
    void Fly();
    // A crash begins: the first contact of a taxi not yet exploding is cued.
    void CueCrash(const PlayerState& record);
    void Report(ERuleEvent event) { events.push_back(event); }

    PlayerState state;
    CTaxiFlight flight{&state};
    CLevelWorld* level = nullptr; // not owned
    CRuleView* view = nullptr;    // not owned
    RandomSource random;
    int32_t ownId = 0;
    // The time the operation in hand covers: the frame, one flight step or the rest of
    // the frame (CFlightSteps moves it).
    float clock = 0.0f;
    float playTime = 0.0f;
    TaxiKeys keys;
    RuleEvents events;
    EFooting footing = EFooting::UNKNOWN;

private:
    // Tests, then one flight step (true while flight time is left) or the rest of the
    // frame spent on a fall, a wreck or a platform.
    bool UpdateStep(CFlightSteps& steps);
};
