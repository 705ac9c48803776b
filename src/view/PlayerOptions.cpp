// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/PlayerOptions.h"

#include <iterator>

#include "core/Language.h"
#include "core/Settings.h"

namespace playeroptions {

namespace {

const char* OnOff(bool on)
{
    return on ? _("an") : _("aus");
}

std::string FrameCapText(int cap)
{
    return cap == kNoFrameCap ? _("unbegrenzt") : std::to_string(cap);
}

// Where a cap stands in kFrameCaps: no cap is the highest; a cap from the file between two
// choices stands after the lower one, so a step up goes to the next higher choice.
int FrameCapRank(int cap)
{
    const int count = static_cast<int>(std::size(kFrameCaps));
    if (cap == kNoFrameCap) {
        return count - 1;
    }
    int rank = 0;
    while (rank + 1 < count - 1 && kFrameCaps[rank + 1] <= cap) {
        ++rank;
    }
    return rank;
}

int NextFrameCap(int cap, int step, bool wrap)
{
    const int count = static_cast<int>(std::size(kFrameCaps));
    const int rank = FrameCapRank(cap);
    // A cap between two choices steps down onto the lower one.
    if (step < 0 && cap != kNoFrameCap && kFrameCaps[rank] < cap) {
        return kFrameCaps[rank];
    }
    int next = rank + (step < 0 ? -1 : 1);
    if (next < 0 || next >= count) {
        next = wrap ? (next + count) % count : rank;
    }
    return kFrameCaps[next];
}

int NextVolume(int volume, int step, bool wrap)
{
    // A volume from the file between two steps lands on one.
    int next = (volume / kVolumeStep + (step < 0 ? (volume % kVolumeStep != 0 ? 0 : -1) : 1)) * kVolumeStep;
    if (next > 100) {
        next = wrap ? 0 : 100;
    }
    return next < 0 ? 0 : next;
}

} // namespace

int EffectsVolume(const CSettings& settings)
{
    return settings.GetInt(kEffectsVolumeKey, kDefaultVolume, 0, 100);
}

bool SoundOn(const CSettings& settings)
{
    return settings.GetBool(kSoundKey, true);
}

bool Fullscreen(const CSettings& settings)
{
    return settings.GetBool(kFullscreenKey, false);
}

int FrameCap(const CSettings& settings)
{
    const int cap = settings.GetInt(kFrameCapKey, kDefaultFrameCap, kNoFrameCap, kHighestFrameCap);
    if (cap != kNoFrameCap && cap < kLowestFrameCap) {
        return settings.GetInt(kFrameCapKey, kDefaultFrameCap, kLowestFrameCap, kHighestFrameCap); // logs it
    }
    return cap;
}

std::string Language(const CSettings& settings)
{
    return language::StartLanguage(settings.Get(kLanguageKey).value_or(""));
}

std::string RowText(const CSettings& settings, EOptionRow row)
{
    switch (row) {
    case OPTION_VOLUME: return _("Effekte: ") + std::to_string(EffectsVolume(settings));
    case OPTION_SOUND: return std::string(_("Ton: ")) + OnOff(SoundOn(settings));
    case OPTION_FULLSCREEN: return std::string(_("Vollbild: ")) + OnOff(Fullscreen(settings));
    case OPTION_FRAME_CAP: return _("Bildrate: ") + FrameCapText(FrameCap(settings));
    // Each language is named in its own words, so a player who cannot read the other finds it.
    case OPTION_LANGUAGE: return _("Sprache: ") + std::string(Language(settings) == "en" ? "English" : "Deutsch");
    case OPTION_CONTROLS: return _("Steuerung");
    case OPTION_GAMEPAD: return _("Gamepad");
    case OPTION_BACK: return _("Zurueck");
    case OPTION_COUNT: break;
    }
    return std::string();
}

bool Change(CSettings& settings, EOptionRow row, int step, bool wrap)
{
    const std::string before = RowText(settings, row);
    switch (row) {
    case OPTION_VOLUME:
        settings.Set(kEffectsVolumeKey, std::to_string(NextVolume(EffectsVolume(settings), step, wrap)));
        break;
    case OPTION_SOUND: settings.Set(kSoundKey, SoundOn(settings) ? "off" : "on"); break;
    case OPTION_FULLSCREEN: settings.Set(kFullscreenKey, Fullscreen(settings) ? "off" : "on"); break;
    case OPTION_FRAME_CAP:
        settings.Set(kFrameCapKey, std::to_string(NextFrameCap(FrameCap(settings), step, wrap)));
        break;
    case OPTION_LANGUAGE: settings.Set(kLanguageKey, Language(settings) == "en" ? "de" : "en"); break;
    default: return false;
    }
    return RowText(settings, row) != before;
}

} // namespace playeroptions
