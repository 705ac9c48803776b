// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/EngineSound.h"

#include <algorithm>
#include <cmath>

#include "rules/PlayerRules.h"

namespace {

// What each key and full speed add to the idle hover.
constexpr EngineTone kForward{0.3f, 0.35f};
constexpr EngineTone kSpeed{0.5f, 0.15f};
constexpr EngineTone kClimb{0.25f, 0.2f};
constexpr EngineTone kDescend{-0.1f, -0.1f};
// Closer than this the glide lands on its target, so a settled engine asks nothing more.
constexpr float kSettled = 0.004f;

// Each call covers 1 - exp(-frameTime / seconds) of the gap. From 0.6 rising to 0.8 over 0.12 s,
// that share is about 0.63, giving about 0.726. Once within kSettled, the tone snaps onto the
// target.
float Glide(float from, float to, float frameTime)
{
    const float seconds = to > from ? CEngineSound::kRiseSeconds : CEngineSound::kFallSeconds;
    const float next = from + (to - from) * (1.0f - std::exp(-frameTime / seconds));
    return std::fabs(to - next) < kSettled ? to : next;
}

} // namespace

bool CEngineSound::IsDestroyed(const PlayerState& r)
{
    return r.ghost || r.explodeTimer < CPlayerRules::kCrashSeconds || r.lives < 0;
}

float CEngineSound::SpeedShare(const PlayerState& r)
{
    // Only horizontal speed counts. Velocity (0.06, 0.045) gives 0.075, half of kFastSpeed, so
    // 0.5; anything from 0.15 up caps at 1.
    return std::min(1.0f, std::hypot(r.velocityX, r.velocityZ) / kFastSpeed);
}

EngineTone CEngineSound::Target(const EngineState& state)
{
    const PlayerState& r = *state.record;
    // Standing with climb held is a take-off, so it still asks for sound.
    const bool engineOff = state.standing && !state.keys.climb;
    if (IsDestroyed(r) || r.fuel <= 0.0f || engineOff) {
        return {kRestPitch, 0.0f};
    }
    EngineTone tone = kIdle;
    const float speed = SpeedShare(r);
    tone.pitch += kSpeed.pitch * speed;
    tone.volume += kSpeed.volume * speed;
    const auto add = [&tone](bool held, EngineTone part) {
        if (held) {
            tone.pitch += part.pitch;
            tone.volume += part.volume;
        }
    };
    add(state.keys.forward, kForward);
    add(state.keys.climb, kClimb);
    add(state.keys.descend, kDescend);
    // Only volume is clamped: idle at full speed with forward and climb held sums to pitch 1.85
    // and volume 1.05, which becomes 1.0.
    tone.volume = std::clamp(tone.volume, 0.0f, 1.0f);
    return tone;
}

EngineTone CEngineSound::Step(const EngineState& state, float frameTime)
{
    if (IsDestroyed(*state.record)) {
        Silence();
        return tone;
    }
    const EngineTone target = Target(state);
    if (tone.volume == 0.0f) {
        tone.pitch = kRestPitch; // a silent engine winds up from rest
    }
    // A negative frame time counts as zero, which leaves the tone unchanged apart from the
    // kSettled snap.
    const float dt = std::max(0.0f, frameTime);
    // When the target is silent, pitch glides down to kRestPitch along with the volume.
    tone.pitch = Glide(tone.pitch, target.volume > 0.0f ? target.pitch : kRestPitch, dt);
    tone.volume = Glide(tone.volume, target.volume, dt);
    return tone;
}
