// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's rules in the test level without a window: a fixed frame time, no key held,
// a random source that hands out the numbers the test chooses (its script first, then
// nextRandom), and a view that records what the rules ask the picture to show and the
// cues they give (passed on to `listener` when a test sets one). Frame()
// is the rules' share of a game frame: the level's update, what the fixture takes in
// before the step (BeforeStep), the rules' step, then the play clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/SoundCues.h"
#include "level/LevelWorld.h"
#include "rules/PlayerRules.h"
#include "rules/RuleEvents.h"
#include "support/TempDir.h"
#include "support/TestLevel.h"

class CRecordingView : public CRuleView {
public:
    struct Explosion {
        int32_t id;
        float frameTime;
    };
    struct Line {
        ERuleMessage message;
        float time;
    };
    struct Heard {
        ERuleCue cue;
        int32_t id;
    };

    void NewLife() override { ++newLives; }
    void ExplosionFrame(const PlayerState& wreck, float frameTime) override
    {
        explosions.push_back({wreck.id, frameTime});
    }
    void Message(ERuleMessage message, float time) override { lines.push_back({message, time}); }
    void Cue(ERuleCue cue, const PlayerState& who) override
    {
        cues.push_back({cue, who.id});
        if (listener != nullptr) {
            listener->Cue(cue, who);
        }
    }
    int Count(ERuleCue cue) const
    {
        int count = 0;
        for (const Heard& heard : cues) {
            count += heard.cue == cue ? 1 : 0;
        }
        return count;
    }

    int Count(ERuleMessage message) const
    {
        int count = 0;
        for (const Line& line : lines) {
            count += line.message == message ? 1 : 0;
        }
        return count;
    }
    void Clear()
    {
        newLives = 0;
        explosions.clear();
        lines.clear();
        cues.clear();
    }

    int newLives = 0;
    std::vector<Explosion> explosions;
    std::vector<Line> lines;
    std::vector<Heard> cues;
    CSoundCues* listener = nullptr; // not owned
};

class RulesWorld : public ::testing::Test {
protected:
    // The rules made by the fixture that derives, in the test level on its start.
    void Attach(std::unique_ptr<CPlayerRules> made)
    {
        rules = std::move(made);
        rules->SetView(&view);
        world.taxi = &Local();
        rules->AttachLevel(&world);
        dir.Write("level.txt", gamedata::kLevel);
        ASSERT_TRUE(world.Load(dir.File("level.txt").c_str(), true));
    }

    RandomSource Random()
    {
        return [this] {
            ++draws;
            if (script.empty()) {
                return nextRandom;
            }
            const int n = script.front();
            script.erase(script.begin());
            return n;
        };
    }

    PlayerState& Local() { return rules->Local(); }

    // The taxi flying at (x, y, z), heading along +z, footprint up to date.
    void Place(float x, float y, float z)
    {
        PlayerState& s = Local();
        CTaxiFlight flight(&s);
        flight.SetPosition(x, y, z);
        s.heading = 90.0f;
        flight.UpdateFootprint();
    }

    virtual void BeforeStep() { }
    RuleEvents Frame()
    {
        world.Update(CameraKeys{}, frameTime);
        BeforeStep();
        RuleEvents events = rules->Step({frameTime, playTime, keys});
        playTime += frameTime;
        return events;
    }
    // Frames of t seconds each; the events of all of them.
    RuleEvents Run(int frames, float t)
    {
        const float saved = frameTime;
        frameTime = t;
        RuleEvents all;
        for (int i = 0; i < frames; ++i) {
            const RuleEvents events = Frame();
            all.insert(all.end(), events.begin(), events.end());
        }
        frameTime = saved;
        return all;
    }

    TempDir dir;
    CLevelWorld world;
    CRecordingView view;
    std::unique_ptr<CPlayerRules> rules;
    float frameTime = 0.02f;
    float playTime = 0.0f;
    TaxiKeys keys;
    std::vector<int> script;
    int nextRandom = 500;
    int draws = 0;
};
