// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/sound/SoundService.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "core/Log.h"

namespace {

// The rate asked of the mixer. The device may settle on another, which Open reads back into `rate`
// for the loops and the music fade.
constexpr int kRate = 22050;
// Frames per mixer buffer. At the asked rate, one call of LoopHook fills about 46 ms (1024 /
// 22050).
constexpr int kBufferFrames = 1024;
// At most sixteen effects sound at once. With all busy, Mix_PlayChannel returns -1 and Play leaves
// the effect out.
constexpr int kMixChannels = 16;
// The engine's loudness glides to its target over about 40 ms, so no change clicks.
constexpr float kVolumeGlide = 1.0f / 900.0f;

// Appends SDL's last error to the line.
void LogNoSound(const char* what)
{
    logging::Write(ELogLevel::Error, "sound", "Ton aus: %s (%s)\n", what, SDL_GetError());
}

} // namespace

// Pitch 1 plays the engine loop at its own rate, and volume 0 keeps both voices silent until
// SetEngine. Open comes last, so the atomics are set before the hook can read them.
CSoundService::CSoundService()
{
    for (int i = 0; i < kEngineVoiceCount; ++i) {
        pitch[i].store(1.0f);
        volume[i].store(0.0f);
    }
    open = Open();
}

// The order matters. The hook is taken off first so the audio thread stops reading the loops.
// Effects are halted before the chunks they play are freed, and the mixer closes before the
// subsystem quits.
CSoundService::~CSoundService()
{
    if (!open) {
        return;
    }
    Mix_HookMusic(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (Mix_Chunk*& chunk : chunks) {
        if (chunk != nullptr) {
            Mix_FreeChunk(chunk);
            chunk = nullptr;
        }
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool CSoundService::Open()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogNoSound("kein Audiogeraet");
        return false;
    }
    // Mono output is asked for; the device may still open with more channels.
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, kBufferFrames) != 0) {
        LogNoSound("Mixer konnte nicht geoeffnet werden");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kMixChannels);
    // The effects load before the format test, so they play whatever format the device has.
    LoadSounds();
    Uint16 format = 0;
    // A return of 0 means the query failed. The loops are mixed as signed 16-bit only, so any
    // other format leaves them unloaded and the hook uninstalled, while Open still reports
    // success.
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS || channels < 1) {
        logging::Write(ELogLevel::Warning, "sound",
                       "Ton: Motor und Musik stumm, Ausgabeformat %u wird nicht gemischt\n", unsigned{format});
        return true;
    }
    bool anyLoop = LoadLoop(soundfiles::kEngine, engineLoop);
    for (size_t m = 0; m < kMusicCount; ++m) {
        if (soundfiles::kMusic[m] != nullptr) {
            // The load comes before `|| anyLoop`, so each loop is loaded even when an earlier one
            // already succeeded.
            anyLoop = LoadLoop(soundfiles::kMusic[m], musicLoops[m]) || anyLoop;
        }
    }
    // The hook is installed only when at least one loop is usable.
    if (anyLoop) {
        Mix_HookMusic(&CSoundService::LoopHook, this);
    }
    return true;
}

void CSoundService::LoadSounds()
{
    for (size_t i = 0; i < kSoundCount; ++i) {
        // A file that fails leaves its slot null, and Play skips that sound.
        chunks[i] = Mix_LoadWAV(soundfiles::kFiles[i]);
        if (chunks[i] == nullptr) {
            logging::Write(ELogLevel::Error, "sound", "Ton %s nicht geladen: %s\n", soundfiles::kFiles[i],
                           SDL_GetError());
        }
    }
}

bool CSoundService::LoadLoop(const char* path, std::vector<int16_t>& samples) const
{
    // Loaded through the mixer, the loop comes in the device's rate and channels.
    Mix_Chunk* loop = Mix_LoadWAV(path);
    if (loop == nullptr) {
        logging::Write(ELogLevel::Error, "sound", "Ton %s nicht geladen: %s\n", path, SDL_GetError());
        return false;
    }
    // Only the first channel is kept. For example, a stereo chunk of 4000 bytes gives 4000 / (2 *
    // 2) = 1000 frames, and frame i takes all[2i].
    const size_t frames = loop->alen / (sizeof(int16_t) * static_cast<size_t>(channels));
    const auto* all = reinterpret_cast<const int16_t*>(loop->abuf);
    samples.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        samples[i] = all[i * static_cast<size_t>(channels)];
    }
    Mix_FreeChunk(loop);
    // MixEngine interpolates between a sample and the next one, so a loop needs two. A cleared
    // vector makes both mixers treat the loop as absent.
    if (frames < 2) {
        samples.clear();
        return false;
    }
    return true;
}

void CSoundService::Play(ESound sound, float level)
{
    if (!open || !enabled.load() || sound >= kSoundCount || chunks[sound] == nullptr) {
        return;
    }
    const int channel = Mix_PlayChannel(-1, chunks[sound], 0);
    if (channel >= 0) {
        // Volume 1 gives 0.8 * 128 = 102. For example, a level of 0.5 gives 51.2, truncated to 51.
        Mix_Volume(channel, static_cast<int>(std::clamp(level, 0.0f, 1.0f) * kEffectGain * MIX_MAX_VOLUME));
    }
}

void CSoundService::SetEngine(EEngineVoice voice, EngineTone tone)
{
    if (voice >= kEngineVoiceCount) {
        return;
    }
    // Pitch is the step through the loop per output frame. 0.25 holds each sample for four frames,
    // and 4 skips three samples in four.
    pitch[voice].store(std::clamp(tone.pitch, 0.25f, 4.0f));
    volume[voice].store(std::clamp(tone.volume, 0.0f, 1.0f));
}

void CSoundService::SetMusic(EMusic wanted)
{
    // Out-of-range values are ignored.
    if (wanted < kMusicCount) {
        music.store(wanted);
    }
}

void CSoundService::SetEnabled(bool on)
{
    enabled.store(on);
    if (open && !on) {
        // Effects stop at once. The loops fade out in the hook, which reads `enabled`.
        Mix_HaltChannel(-1);
    }
}

void CSoundService::LoopHook(void* self, Uint8* stream, int length)
{
    auto* service = static_cast<CSoundService*>(self);
    // Bytes become frames. For example, 4096 bytes of stereo are 4096 / 2 / 2 = 1024 frames.
    const int frames = length / static_cast<int>(sizeof(int16_t)) / service->channels;
    auto* out = reinterpret_cast<int16_t*>(stream);
    // The hook writes first, before the channels are added: the buffer starts silent here.
    std::fill(out, out + static_cast<ptrdiff_t>(frames) * service->channels, int16_t{0});
    service->MixMusic(out, frames);
    service->MixEngine(out, frames);
}

void CSoundService::MixMusic(int16_t* out, int frames)
{
    const bool on = enabled.load();
    const int wanted = music.load();
    // A change of loop fades over; sound switched off cuts as quickly as the engine.
    const float fade = on ? kMusicGain / (kMusicFadeSeconds * static_cast<float>(rate)) : kVolumeGlide;
    for (size_t m = 0; m < kMusicCount; ++m) {
        const std::vector<int16_t>& loop = musicLoops[m];
        Track& track = tracks[m];
        const float target = on && static_cast<int>(m) == wanted ? kMusicGain : 0.0f;
        if (loop.empty() || (target == 0.0f && track.volume == 0.0f)) {
            continue; // a silent loop stands still and resumes where it stopped
        }
        for (int i = 0; i < frames; ++i) {
            // The step is limited in size, so the level moves towards its target by at most `fade`
            // per frame.
            track.volume += std::clamp(target - track.volume, -fade, fade);
            const double sample = loop[track.at] * static_cast<double>(track.volume);
            track.at = (track.at + 1) % loop.size();
            for (int c = 0; c < channels; ++c) {
                int16_t& slot = out[i * channels + c];
                // The sum is clamped to the 16-bit range, so loud overlaps clip instead of
                // wrapping.
                slot = static_cast<int16_t>(std::clamp(slot + sample, -32768.0, 32767.0));
            }
        }
    }
}

void CSoundService::MixEngine(int16_t* out, int frames)
{
    if (engineLoop.empty()) {
        return;
    }
    const bool on = enabled.load();
    const auto size = static_cast<double>(engineLoop.size());
    for (int v = 0; v < kEngineVoiceCount; ++v) {
        Voice& voice = voices[v];
        // The audio thread reads each atomic once per buffer, so a change takes effect at the next
        // buffer.
        const double step = pitch[v].load();
        const float target = on ? volume[v].load() * kEngineGain : 0.0f;
        if (target == 0.0f && voice.volume == 0.0f) {
            continue;
        }
        for (int i = 0; i < frames; ++i) {
            voice.volume += std::clamp(target - voice.volume, -kVolumeGlide, kVolumeGlide);
            const auto at = static_cast<size_t>(voice.phase);
            // This is linear interpolation. For example, a phase of 10.25 between samples 100 and
            // 200 gives 125. The last sample interpolates towards the first.
            const double frac = voice.phase - static_cast<double>(at);
            const double a = engineLoop[at];
            const double b = engineLoop[(at + 1) % engineLoop.size()];
            const double sample = (a + (b - a) * frac) * voice.volume;
            // fmod keeps the phase in [0, size) for any step.
            voice.phase = std::fmod(voice.phase + step, size);
            for (int c = 0; c < channels; ++c) {
                int16_t& slot = out[i * channels + c];
                slot = static_cast<int16_t>(std::clamp(slot + sample, -32768.0, 32767.0));
            }
        }
    }
}
