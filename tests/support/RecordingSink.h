// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A sound sink that hears nothing and keeps every request: the sounds played with their
// loudness, each engine setting, each music asked for, the on/off switches.
#pragma once

#include <algorithm>
#include <vector>

#include "audio/SoundSink.h"

class CRecordingSink final : public ISoundSink {
public:
    struct Played {
        ESound sound;
        float volume;
    };
    struct Engine {
        EEngineVoice voice;
        EngineTone tone;
    };

    void Play(ESound sound, float volume) override { played.push_back({sound, volume}); }
    void SetEngine(EEngineVoice voice, EngineTone tone) override { engines.push_back({voice, tone}); }
    void SetMusic(EMusic m) override { music.push_back(m); }
    void SetEnabled(bool on) override { enabled = on; }
    bool IsEnabled() const override { return enabled; }

    std::vector<ESound> Sounds() const
    {
        std::vector<ESound> sounds;
        for (const Played& p : played) {
            sounds.push_back(p.sound);
        }
        return sounds;
    }
    int Count(ESound sound) const
    {
        return static_cast<int>(
            std::count_if(played.begin(), played.end(), [sound](const Played& p) { return p.sound == sound; }));
    }
    // The voice's last setting; silent before any.
    EngineTone LastEngine(EEngineVoice voice) const
    {
        EngineTone tone;
        for (const Engine& e : engines) {
            if (e.voice == voice) {
                tone = e.tone;
            }
        }
        return tone;
    }

    std::vector<Played> played;
    std::vector<Engine> engines;
    std::vector<EMusic> music;
    bool enabled = true;
};
