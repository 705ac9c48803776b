// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the game's rules tell the rest of the game. Outcomes (a finished level, a lost
// game, a won round, a death in a race) come back from each frame's step as a list in the
// order they happened, for the game to act on. What is to be seen (a new life's look, a
// wreck's explosion cloud, a message line) goes to a CRuleView at the moment it happens,
// so the picture and the game's random numbers keep the order of the frame. What is to be
// heard (a take-off, an item taken, a crash) goes to the view as a cue, with the taxi it
// concerns, the same way.
// Threading: main thread only.
#pragma once

#include <cstdint>
#include <vector>

struct PlayerState;

enum ERuleEvent : uint8_t {
    RULE_LEVEL_COMPLETE, // single play: landed on the goal; the landing score is computed
    RULE_GAME_OVER,      // single play: the last life is lost
    RULE_ROUND_WON,      // race: the goal reached, once a round
    RULE_DIED,           // race: the local wreck's explosion is over; a ghost flies on
};

using RuleEvents = std::vector<ERuleEvent>;

enum ERuleMessage : uint8_t {
    RULE_MESSAGE_LANDED, // on a platform, where only the space bar lifts the taxi
    RULE_MESSAGE_GHOST,  // race: the local player flies on as a ghost
    RULE_MESSAGE_WON,    // race: parked on the goal
};

// Moments a listener may want to hear; the rules decide nothing by them.
enum ERuleCue : uint8_t {
    RULE_CUE_TAKE_OFF,   // the local taxi leaves a platform
    RULE_CUE_TOUCH_DOWN, // the local taxi sets down on a platform that is not the goal
    RULE_CUE_GOAL,       // the local taxi sets down on the goal
    RULE_CUE_FUEL,       // the local taxi takes a fuel item
    RULE_CUE_STAR,       // the local taxi takes a star
    RULE_CUE_WALL,       // the local taxi touches a wall, floor or ceiling
    RULE_CUE_BUMP,       // race: the local taxi touches another racer
    RULE_CUE_DAMAGE,     // race: a contact costs the local taxi damage
    RULE_CUE_EXPLOSION,  // a taxi's explosion begins (any racer's)
};

class CRuleView {
public:
    virtual ~CRuleView() = default;

    // A taxi begins a life or a round: its look starts afresh.
    virtual void NewLife() = 0;
    // One frame of a wreck's explosion around its position, frameTime seconds long.
    virtual void ExplosionFrame(const PlayerState& wreck, float frameTime) = 0;
    // A message line; the message clock runs on by `time`, the part of the frame the rules
    // spend at that moment.
    virtual void Message(ERuleMessage message, float time) = 0;
    // Something to be heard happens to `who` (the local record or another racer's).
    virtual void Cue(ERuleCue /*cue*/, const PlayerState& /*who*/) { }
};
