// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The short note that answers F3: "Ton aus" or "Ton an" for two seconds, over play and
// the menus alike, fading out over its last part. A second press shows the new state
// for two seconds afresh. Window-free: the game advances it with each pass's frame time
// and draws what Text and Strength say.
//
//     note.Show(sink.IsEnabled());   // at F3
//     note.Advance(frameTime);       // each pass
//     if (note.Text() != nullptr) draw it at note.Strength()
//
// Threading: main thread only.
#pragma once

#include "core/Language.h"

class CSoundNote {
public:
    static constexpr float kShowSeconds = 2.0f;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr const char* kOffText = N_("Ton aus");
    static constexpr const char* kOnText = N_("Ton an");

    // From now: the note for sound now on or off.
    void Show(bool soundOn);
    // A frame of `frameTime` seconds has passed (a negative or missing time counts as 0).
    void Advance(float frameTime);
    // The note, or null once its time is over.
    const char* Text() const;
    // 1 while fully shown, falling to 0 over the last kFadeSeconds.
    float Strength() const;

private:
    float left = 0.0f; // seconds still to show
    bool on = true;
};
