// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "flow/GameSound.h"

#include "core/Settings.h"
#include "view/PlayerOptions.h"

namespace {

// The screens that are heard as they open.
struct ScreenSound {
    EScreen state;
    ESound sound;
};
constexpr ScreenSound kScreenSounds[] = {
    {STATE_LEVEL_COMPLETE, SOUND_LEVEL_COMPLETE},
    {STATE_GAME_OVER, SOUND_GAME_OVER},
    {STATE_ALL_LEVELS_DONE, SOUND_ALL_DONE},
};

} // namespace

void CGameSound::Attach(ISoundSink* sink, const CSettings& settings)
{
    // Quieted before the sink changes, while the cues still play to the old one.
    cues.Quiet();
    // A null sink becomes the member silence, so Apply and Toggle find a sink to call even when
    // none was given.
    cues.SetSink(sink != nullptr ? sink : &silence);
    Apply(settings);
}

void CGameSound::Apply(const CSettings& settings)
{
    cues.Sink()->SetEnabled(playeroptions::SoundOn(settings));
    // The setting is a percentage: 75 becomes an effects volume of 0.75.
    cues.SetEffectsVolume(static_cast<float>(playeroptions::EffectsVolume(settings)) / 100.0f);
}

void CGameSound::Toggle(CSettings& settings)
{
    ISoundSink* sink = cues.Sink();
    const bool on = !sink->IsEnabled();
    sink->SetEnabled(on);
    settings.Set(playeroptions::kSoundKey, on ? "on" : "off");
    note.Show(on);
    if (on) {
        cues.Play(SOUND_MENU_CONFIRM);
    }
}

void CGameSound::FollowScreen(EScreen state, float frameTime)
{
    note.Advance(frameTime);
    // A screen's sound plays only on the pass that enters it: three passes on STATE_LEVEL_COMPLETE
    // play SOUND_LEVEL_COMPLETE once, and it plays again only after another screen came between.
    if (state != screenHeard) {
        screenHeard = state;
        for (const ScreenSound& entry : kScreenSounds) {
            if (entry.state == state) {
                cues.Play(entry.sound);
            }
        }
    }
    // Every pass outside play quiets the cues again, before the screen's music is set.
    if (state != STATE_IN_GAME) {
        cues.Quiet();
    }
    cues.Screen(state);
}
