// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "audio/SoundCues.h"

#include <algorithm>
#include <cmath>

#include "rules/PlayerRules.h"

namespace {

// By ERuleCue.
constexpr ESound kCueSounds[] = {
    SOUND_TAKE_OFF, SOUND_TOUCH_DOWN, SOUND_GOAL,   SOUND_FUEL,      SOUND_STAR,
    SOUND_WALL,     SOUND_BUMP,       SOUND_DAMAGE, SOUND_EXPLOSION,
};
// The table is indexed by the cue, so its order must follow ERuleCue and its length must end at
// RULE_CUE_EXPLOSION.
static_assert(std::size(kCueSounds) == RULE_CUE_EXPLOSION + 1);

// These sounds go through PlayContact's gap and are played at full loudness, whichever taxi made
// the contact.
bool IsContact(ESound sound)
{
    return sound == SOUND_WALL || sound == SOUND_BUMP || sound == SOUND_DAMAGE;
}

} // namespace

float CSoundCues::DistanceVolume(float distance)
{
    // The negated test also returns 0 for NaN. Otherwise the loudness is 4 / (4 + d): 1 at 0, 0.5
    // at 4, 0.25 at 12; negative distances count as 0.
    if (!(distance < kSilentBeyond)) {
        return 0.0f;
    }
    return kHalfDistance / (kHalfDistance + std::max(0.0f, distance));
}

float CSoundCues::DistanceTo(const PlayerState& who) const
{
    const float dx = who.positionX - listener[0];
    const float dy = who.positionY - listener[1];
    const float dz = who.positionZ - listener[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void CSoundCues::Cue(ERuleCue cue, const PlayerState& who)
{
    // A cue past the table is ignored.
    if (cue >= std::size(kCueSounds)) {
        return;
    }
    const ESound sound = kCueSounds[cue];
    if (IsContact(sound)) {
        PlayContact(sound);
        return;
    }
    // The local taxi is where the listener is, wherever it moved since the last frame.
    const bool local = localRecord == nullptr || &who == localRecord;
    // Before the first Frame, localRecord is null and every cue counts as local. After that,
    // listener holds the position from the last Frame, and at 4 units another racer is heard at
    // 0.5.
    const float volume = local ? 1.0f : DistanceVolume(DistanceTo(who));
    if (volume > 0.0f) {
        Play(sound, volume);
    }
}

void CSoundCues::PlayContact(ESound sound)
{
    // A scrape along a wall touches it step after step: one sound per gap.
    float& last = lastPlayed[sound];
    // A stored 0 means never played. With the last play at clock 1.0, a contact at 1.2 is dropped
    // (gap 0.2) and one at 1.3 sounds.
    if (last > 0.0f && clock - last < kContactGap) {
        return;
    }
    // Clamped away from 0 so that a contact at clock 0 is still recorded and not read as never
    // played.
    last = std::max(clock, 1e-6f);
    Play(sound);
}

void CSoundCues::Play(ESound sound, float volume)
{
    // The volume is clamped and then scaled by the effects volume: 0.5 with effects at 0.8 is
    // heard at 0.4.
    const float heard = std::clamp(volume, 0.0f, 1.0f) * effectsVolume;
    if (sink != nullptr && heard > 0.0f) {
        sink->Play(sound, heard);
    }
}

void CSoundCues::Frame(const EngineState& local, std::span<const PlayerState* const> others, float frameTime)
{
    // The clock runs even without a local record, so contact gaps keep counting through those
    // frames.
    clock += std::max(0.0f, frameTime);
    if (local.record == nullptr) {
        Quiet();
        return;
    }
    const PlayerState& me = *local.record;
    // Kept for Cue calls before the next Frame, which measure distances from here.
    localRecord = local.record;
    listener[0] = me.positionX;
    listener[1] = me.positionY;
    listener[2] = me.positionZ;
    SetEngine(ENGINE_VOICE_LOCAL, localEngine.Step(local, frameTime));

    // A default tone has volume 0, so only an audible racer replaces it; ties keep the first. With
    // none audible, the others' voice gets pitch 1 at volume 0.
    EngineTone loudest;
    for (const PlayerState* other : others) {
        if (other != nullptr) {
            const EngineTone tone = OtherEngine(*other, DistanceTo(*other));
            if (tone.volume > loudest.volume) {
                loudest = tone;
            }
        }
    }
    SetEngine(ENGINE_VOICE_OTHERS, loudest);
    LowFuelBeep(me, frameTime);
}

void CSoundCues::LowFuelBeep(const PlayerState& me, float frameTime)
{
    // Fuel must be above 0 and at most kLowFuel, and the taxi must not be wrecked, a ghost or past
    // its last life.
    const bool destroyed = me.ghost || me.explodeTimer < CPlayerRules::kCrashSeconds;
    const bool low = me.fuel <= CPlayerRules::kLowFuel && me.fuel > 0.0f && !destroyed && me.lives >= 0;
    if (!low) {
        lowFuel = false;
        return;
    }
    if (!lowFuel) {
        lowFuel = true;
        // Entering the low state zeroes the wait, so the first beep sounds on this same frame.
        lowFuelWait = 0.0f; // the first beep at once
    }
    lowFuelWait -= frameTime;
    if (lowFuelWait <= 0.0f) {
        // At 30 frames a second the wait of 0.7 runs out about every 21 frames.
        Play(SOUND_LOW_FUEL);
        lowFuelWait = kLowFuelPeriod;
    }
}

EngineTone CSoundCues::OtherEngine(const PlayerState& other, float distance)
{
    if (CEngineSound::IsDestroyed(other) || other.fuel <= 0.0f) {
        // A silent tone at pitch 1.
        return {1.0f, 0.0f};
    }
    // Pitch runs from 0.9 to 1.4 with speed. At speed share 0.5 and a distance of 4, the tone is
    // pitch 1.15, volume 0.3.
    return {0.9f + 0.5f * CEngineSound::SpeedShare(other), 0.6f * DistanceVolume(distance)};
}

void CSoundCues::SetEngine(EEngineVoice voice, EngineTone tone)
{
    // Scaled before the comparison, so a new effects volume is sent on the next call even when the
    // tone is unchanged.
    tone.volume *= effectsVolume;
    // Only changes go out: a frame that leaves the engine as it was asks nothing.
    if (engines[voice] == tone) {
        return;
    }
    engines[voice] = tone;
    if (sink != nullptr) {
        sink->SetEngine(voice, tone);
    }
}

void CSoundCues::Quiet()
{
    localEngine.Silence();
    // Each voice keeps its pitch and drops to volume 0, so the sink hears only voices that were
    // audible.
    for (int voice = 0; voice < kEngineVoiceCount; ++voice) {
        SetEngine(static_cast<EEngineVoice>(voice), EngineTone{engines[voice].pitch, 0.0f});
    }
    lowFuel = false;
}

void CSoundCues::Countdown(int secondsLeft)
{
    // The same second, repeated every waiting frame, beeps only once.
    if (secondsLeft == countdown) {
        return;
    }
    if (secondsLeft > 0) {
        Play(SOUND_COUNTDOWN);
    } else if (countdown > 0) {
        Play(SOUND_COUNTDOWN_GO);
    }
    countdown = secondsLeft;
}

void CSoundCues::RaceEnded()
{
    // Once per game until Reset clears the flag.
    if (!raceEnded) {
        raceEnded = true;
        Play(SOUND_RACE_END);
    }
}

// Music and engine tones are left as they are.
void CSoundCues::Reset(bool newRace)
{
    race = newRace;
    countdown = -1;
    raceEnded = false;
    lowFuel = false;
}

EMusic CSoundCues::MusicFor(EScreen screen, bool roundWaiting)
{
    if (screen != STATE_IN_GAME) {
        return MUSIC_MENU;
    }
    return roundWaiting ? MUSIC_NONE : MUSIC_PLAY;
}

void CSoundCues::Screen(EScreen screen)
{
    // A race round waits until its count reaches 0; a late joiner hears 0 at once.
    const EMusic wanted = MusicFor(screen, race && countdown != 0);
    // musicAsked is false at start and after SetSink, so the first Screen always sends its music.
    if (musicAsked && wanted == music) {
        return;
    }
    music = wanted;
    musicAsked = true;
    if (sink != nullptr) {
        sink->SetMusic(wanted);
    }
}
