// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The local taxi's engine as the player hears it: what the taxi's state asks for (Target)
// and the tone that glides towards it frame by frame (Step), so a key pressed or let go
// winds the engine up or down instead of jumping. Parked with the engine off it is
// silent; a hover with no key held is a low idle; forward thrust, speed and climbing each
// raise pitch and loudness, descending lowers them a little. A destroyed taxi cuts the
// engine at once (the explosion is heard instead).
//
//     CEngineSound engine;
//     each play frame: sink.SetEngine(ENGINE_VOICE_LOCAL, engine.Step(state, frameTime));
//     out of play:     engine.Silence();
//
// Threading: main thread only.
#pragma once

#include "audio/SoundSink.h"
#include "body/PlayerState.h"
#include "rules/TaxiFlight.h"

// The local taxi as a frame leaves it: its record, the keys held, whether it stands.
struct EngineState {
    const PlayerState* record = nullptr;
    TaxiKeys keys;
    bool standing = false;
};

class CEngineSound {
public:
    // At this speed (world units per 1/30 s) the engine sings its highest for speed: a
    // long run on one tank reaches about 0.12, a race taxi about 0.17.
    static constexpr float kFastSpeed = 0.15f;
    // A hover with no key held.
    static constexpr EngineTone kIdle{0.8f, 0.35f};
    // A silent engine starts winding up from this pitch.
    static constexpr float kRestPitch = 0.6f;
    // Seconds to cover about two thirds of a change: winding up is quicker than down.
    static constexpr float kRiseSeconds = 0.12f;
    static constexpr float kFallSeconds = 0.35f;

    // The tone the taxi's state asks for; silent for a wreck, a ghost, an empty tank, a
    // game over and a taxi parked without the climb key.
    static EngineTone Target(const EngineState& state);
    // Whether the taxi is beyond hearing: the engine cuts, it does not wind down.
    static bool IsDestroyed(const PlayerState& record);
    // Share of kFastSpeed the record flies at, 0 to 1.
    static float SpeedShare(const PlayerState& record);

    // One frame of `frameTime` seconds towards the state's target; the tone to play.
    EngineTone Step(const EngineState& state, float frameTime);
    void Silence() { tone = {kRestPitch, 0.0f}; }
    EngineTone Tone() const { return tone; }

private:
    EngineTone tone{kRestPitch, 0.0f};
};
