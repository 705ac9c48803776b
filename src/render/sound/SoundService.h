// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's sound through SDL_mixer: opened once when first asked for (Get), closed when
// released with the other services (ReleaseServices), before SDL quits. Effects play on
// mixer channels; the mixer's music hook plays the loops: the engine, resampled for one
// voice of the local taxi and one of the nearest other racer so its pitch follows the
// thrust smoothly, and the music, the loop asked for fading in while the other fades out
// (each resumes where it stopped). Without an audio device, or when the mixer cannot
// open, it logs one line and stays silent: every request is then ignored.
//
//     game.AttachSound(CSoundService::Get());
//
// Threading: Play, SetEngine, SetMusic and SetEnabled run on the main thread. The loop
// hook runs on SDL's audio thread and reads only the atomics below and its own voices'
// and tracks' state; the main thread never touches that state, and Mix_HookMusic(nullptr)
// in the destructor waits for a running hook to end before the loops' samples go.
#pragma once

#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "audio/SoundSink.h"
#include "core/Singleton.h"

class CSoundService final : public ISoundSink, public TSingleton<CSoundService> {
public:
    // How loud a sound at volume 1 plays, below full scale to leave room for a few at once.
    static constexpr float kEffectGain = 0.8f;
    static constexpr float kEngineGain = 0.5f;
    // Music well below the effects (its files have their loudness), heard under them.
    static constexpr float kMusicGain = 0.3f;
    // Seconds a music loop takes to fade in or out when another is asked for.
    static constexpr float kMusicFadeSeconds = 0.6f;

    CSoundService();
    ~CSoundService() override;
    CSoundService(const CSoundService&) = delete;
    CSoundService& operator=(const CSoundService&) = delete;

    void Play(ESound sound, float volume) override;
    void SetEngine(EEngineVoice voice, EngineTone tone) override;
    void SetMusic(EMusic music) override;
    void SetEnabled(bool on) override;
    bool IsEnabled() const override { return enabled.load(); }
    // True once the mixer is open.
    bool IsOpen() const { return open; }

private:
    // One engine voice as the audio thread plays it.
    struct Voice {
        double phase = 0.0;
        float volume = 0.0f;
    };
    // One music loop as the audio thread plays it.
    struct Track {
        size_t at = 0;
        float volume = 0.0f;
    };

    bool Open();
    void LoadSounds();
    // A loop's first channel in the device's rate; false (logged) when it cannot be used.
    bool LoadLoop(const char* path, std::vector<int16_t>& samples) const;
    static void LoopHook(void* self, Uint8* stream, int length);
    void MixEngine(int16_t* out, int frames);
    void MixMusic(int16_t* out, int frames);

    bool open = false;
    int channels = 1;
    int rate = 22050;
    std::array<Mix_Chunk*, kSoundCount> chunks{};
    // The engine loop, first channel only, in the device's rate.
    std::vector<int16_t> engineLoop;
    // By EMusic, the first empty.
    std::array<std::vector<int16_t>, kMusicCount> musicLoops;
    std::atomic<bool> enabled{true};
    std::array<std::atomic<float>, kEngineVoiceCount> pitch{};
    std::array<std::atomic<float>, kEngineVoiceCount> volume{};
    std::atomic<int> music{MUSIC_NONE};
    std::array<Voice, kEngineVoiceCount> voices{}; // audio thread only
    std::array<Track, kMusicCount> tracks{};       // audio thread only
};
