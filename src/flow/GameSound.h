// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's sound setting without a window: the cues and the sink they go to (none:
// silence), sound on or off and the effects' volume as the player's settings say, F3's
// switch kept in the settings with the note it leaves on screen, and the sounds that
// follow the screen (a screen that ends a level or a game is heard once on entering it,
// no engine out of play, the music of the screen). The game reads the key and draws the
// note.
//
//     CGameSound sound;
//     sound.Attach(&mixer, settings);
//     if (f3Pressed) sound.Toggle(settings);
//     sound.FollowScreen(screen.state, frameTime);   // once a pass
//
// Threading: main thread only.
#pragma once

#include "audio/SoundCues.h"
#include "audio/SoundSink.h"
#include "view/ScreenState.h"
#include "view/SoundNote.h"

class CSettings;

class CGameSound {
public:
    CGameSound() = default;
    CGameSound(const CGameSound&) = delete;
    CGameSound& operator=(const CGameSound&) = delete;

    // Sound goes to `sink` from now (null: nowhere), switched on or off and as loud as
    // `settings` say. The sink must outlive this or be detached first.
    void Attach(ISoundSink* sink, const CSettings& settings);
    // On or off and the effects' volume as `settings` say now.
    void Apply(const CSettings& settings);
    // Off when on and on when off, kept in `settings`; the note says which, and sound
    // turned on is heard at once.
    void Toggle(CSettings& settings);
    // Once a pass: the note's clock, the sound of a screen just entered, quiet out of
    // play, the music following the screen.
    void FollowScreen(EScreen state, float frameTime);

    CSoundCues& Cues() { return cues; }
    const CSoundNote& Note() const { return note; }

private:
    CSilentSink silence;
    CSoundCues cues{&silence};
    EScreen screenHeard = STATE_MAIN_MENU; // the screen whose sound was played last
    CSoundNote note;                       // the note F3 leaves on screen
};
