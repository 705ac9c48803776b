// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the game hears: turns the rules' cues, each play frame's taxis, the race's
// countdown, the menus' actions and the screen shown into requests to an ISoundSink. It
// decides which sound, how loud (another racer's sounds fade with distance from the local
// taxi), the engine loops' pitch and loudness, the repeating low-fuel beep, the music,
// and keeps a contact that lasts several steps from sounding as a buzz.
//
//     CSoundCues cues(&sink);
//     rules' view:   cues.Cue(cue, who);
//     per play frame, after the rules: cues.Frame({&local, keys, standing}, others, frameTime);
//     race countdown: cues.Countdown(secondsLeft) each waiting frame, cues.Countdown(0) at the start
//     menus, screens: cues.Play(SOUND_MENU_MOVE);
//     out of play:    cues.Quiet();
//     each pass:      cues.Screen(screen.state);   // the music follows
//
// Threading: main thread only.
#pragma once

#include <algorithm>
#include <array>
#include <span>

#include "audio/EngineSound.h"
#include "audio/SoundSink.h"
#include "body/PlayerState.h"
#include "rules/RuleEvents.h"
#include "view/ScreenState.h"

class CSoundCues {
public:
    // The low-fuel beep repeats with the warning line's period (seconds).
    static constexpr float kLowFuelPeriod = 0.7f;
    // A contact sound comes at most this often (seconds of play).
    static constexpr float kContactGap = 0.25f;
    // At this distance (world units) another racer sounds half as loud; from kSilentBeyond on, not at all.
    static constexpr float kHalfDistance = 4.0f;
    static constexpr float kSilentBeyond = 40.0f;

    explicit CSoundCues(ISoundSink* sink) : sink(sink) { }

    // The music playing is asked of the new sink at the next Screen.
    void SetSink(ISoundSink* newSink)
    {
        sink = newSink;
        musicAsked = false;
    }
    ISoundSink* Sink() const { return sink; }

    // A rule's cue about `who`: the local taxi's at full loudness, another racer's heard
    // from where the local taxi was last frame.
    void Cue(ERuleCue cue, const PlayerState& who);
    // One play frame after the rules: the listener's place, both engines, the low-fuel beep.
    // `others` are the other racers in play.
    void Frame(const EngineState& local, std::span<const PlayerState* const> others, float frameTime);
    // The race waits for its start: a beep on each new whole second, the higher one when
    // the count reaches 0 (only after a count was heard).
    void Countdown(int secondsLeft);
    // Once a race: its end.
    void RaceEnded();
    // A new game (`race`: a race, whose rounds wait for a countdown): the countdown and
    // the race's end may sound again.
    void Reset(bool race = false);
    // The screen the pass shows: the music follows it (MusicFor).
    void Screen(EScreen screen);
    // The calm loop on every screen of the menus, the driving one in play; silence while
    // a race round waits for its start, so the countdown's beeps stand alone.
    static EMusic MusicFor(EScreen screen, bool roundWaiting);
    void Play(ESound sound, float volume = 1.0f);
    // The player's effects volume (0 silent, 1 as recorded): every sound but the music,
    // the engines included, from the next request on.
    void SetEffectsVolume(float share) { effectsVolume = std::clamp(share, 0.0f, 1.0f); }
    float EffectsVolume() const { return effectsVolume; }
    // Nothing is flying: both engines silent, the low-fuel beep starts afresh next time.
    void Quiet();

    // The tone the local engine glides to (CEngineSound::Target).
    static EngineTone LocalEngine(const EngineState& local) { return CEngineSound::Target(local); }
    // Another racer's engine, heard from `distance`: pitch by its speed.
    static EngineTone OtherEngine(const PlayerState& other, float distance);
    static float DistanceVolume(float distance);

private:
    float DistanceTo(const PlayerState& who) const;
    void PlayContact(ESound sound);
    void LowFuelBeep(const PlayerState& local, float frameTime);
    void SetEngine(EEngineVoice voice, EngineTone tone);

    ISoundSink* sink; // not owned
    float effectsVolume = 1.0f;
    const PlayerState* localRecord = nullptr; // the last frame's local record, not owned
    float listener[3] = {};
    float clock = 0.0f; // seconds of play frames, for the contact gap
    std::array<float, kSoundCount> lastPlayed{};
    float lowFuelWait = 0.0f;
    bool lowFuel = false;
    int countdown = -1; // the last whole second heard, -1 before the first
    bool raceEnded = false;
    bool race = false;
    EMusic music = MUSIC_NONE; // the last asked of the sink
    bool musicAsked = false;
    std::array<EngineTone, kEngineVoiceCount> engines{};
    CEngineSound localEngine;
};
