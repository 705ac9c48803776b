// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the game's sounds go: the one interface the rules' listener, the menus and the
// game ask for sound through. The sound service (src/render/sound) plays them; without
// audio nothing is heard and nothing else changes; a test sink records the requests.
//
//     sink.Play(SOUND_FUEL, 1.0f);                             // once, full loudness
//     sink.SetEngine(ENGINE_VOICE_LOCAL, {1.3f, 0.7f});        // until set otherwise
//     sink.SetMusic(MUSIC_MENU);                               // looped until set otherwise
//
// Threading: main thread only (an implementation may hand values to its audio thread).
#pragma once

#include <cstdint>

#include "audio/Sounds.h"

// The engine loops that can sound at once: the local taxi's and the nearest other racer's.
enum EEngineVoice : uint8_t {
    ENGINE_VOICE_LOCAL,
    ENGINE_VOICE_OTHERS,
};

inline constexpr int kEngineVoiceCount = ENGINE_VOICE_OTHERS + 1;

// The engine loop's playback rate (1 plays the loop as recorded) and loudness (0 silent,
// 1 full).
struct EngineTone {
    float pitch = 1.0f;
    float volume = 0.0f;

    bool operator==(const EngineTone&) const = default;
};

class ISoundSink {
public:
    virtual ~ISoundSink() = default;

    // A sound once, at `volume` (0 to 1).
    virtual void Play(ESound sound, float volume) = 0;
    virtual void SetEngine(EEngineVoice voice, EngineTone tone) = 0;
    // The loop that plays from now, faded over from the one before; MUSIC_NONE fades out.
    virtual void SetMusic(EMusic music) = 0;
    // Sound on or off as the player chose (F3); off silences what is playing at once.
    virtual void SetEnabled(bool on) = 0;
    virtual bool IsEnabled() const = 0;
};

// Hears nothing: the sink of a game without a sound service.
class CSilentSink final : public ISoundSink {
public:
    void Play(ESound /*sound*/, float /*volume*/) override { }
    void SetEngine(EEngineVoice /*voice*/, EngineTone /*tone*/) override { }
    void SetMusic(EMusic /*music*/) override { }
    void SetEnabled(bool on) override { enabled = on; }
    bool IsEnabled() const override { return enabled; }

private:
    bool enabled = true;
};
