// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The options screen's rows and the settings behind them: what each row shows and how
// Left, Right and Return change it. Every change goes to the settings file at once; the
// game then applies it at once (sound, volume, full screen, frame cap, language).
//
//   settings.cfg keys:
//     effects-volume = 0..100   loudness of every sound but the music, in steps of 10 (100)
//     sound          = on|off   everything heard; the same switch as F3 (on)
//     fullscreen     = on|off   the window at start; F2 switches it too (off)
//     frame-cap      = N        most frames a second in play: 30..1000, 0 for no cap (120)
//     language       = de|en    (missing: English when the environment asks for it)
//
//     const std::string text = playeroptions::RowText(settings, OPTION_VOLUME); // "Effekte: 70"
//     playeroptions::Change(settings, OPTION_VOLUME, +1, false);                // 80
//
// Threading: main thread only.
#pragma once

#include <string>

class CSettings;

enum EOptionRow {
    OPTION_VOLUME,
    OPTION_SOUND,
    OPTION_FULLSCREEN,
    OPTION_FRAME_CAP,
    OPTION_LANGUAGE,
    OPTION_CONTROLS, // leads to the key bindings
    OPTION_GAMEPAD,  // leads to the gamepad's screen
    OPTION_BACK,
    OPTION_COUNT,
};

namespace playeroptions {

inline constexpr const char* kEffectsVolumeKey = "effects-volume";
inline constexpr const char* kSoundKey = "sound";
inline constexpr const char* kFullscreenKey = "fullscreen";
inline constexpr const char* kFrameCapKey = "frame-cap";
inline constexpr const char* kLanguageKey = "language";

inline constexpr int kVolumeStep = 10;
inline constexpr int kDefaultVolume = 100;
inline constexpr int kDefaultFrameCap = 120;
// Frames a second in play; 0 for no cap.
inline constexpr int kFrameCaps[] = {30, 60, 120, 144, 250, 0};
inline constexpr int kNoFrameCap = 0;
inline constexpr int kLowestFrameCap = 30;
inline constexpr int kHighestFrameCap = 1000;

// The settings' values, each its default when missing or bad.
int EffectsVolume(const CSettings& settings);
bool SoundOn(const CSettings& settings);
bool Fullscreen(const CSettings& settings);
int FrameCap(const CSettings& settings);
// "de" or "en": the setting, or when it has none the environment's choice at first start.
std::string Language(const CSettings& settings);

// The row's entry text, "Effekte: 70" or "Steuerung".
std::string RowText(const CSettings& settings, EOptionRow row);
// Left (-1) or Right (+1) on a value row, or Return (+1 with wrap: past the last value to
// the first). A switch turns at any step. True when the setting changed (and was kept).
bool Change(CSettings& settings, EOptionRow row, int step, bool wrap);

} // namespace playeroptions
