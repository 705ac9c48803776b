// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's sounds, the music loops and the files they are loaded from. The engine is
// not among the sounds: it is a loop the sound service plays continuously
// (ISoundSink::SetEngine), as it plays the music (ISoundSink::SetMusic).
// Threading: constants only.
#pragma once

#include <cstddef>
#include <cstdint>

enum ESound : uint8_t {
    SOUND_TAKE_OFF,
    SOUND_TOUCH_DOWN,
    SOUND_GOAL,
    SOUND_FUEL,
    SOUND_STAR,
    SOUND_LOW_FUEL,
    SOUND_WALL,
    SOUND_EXPLOSION,
    SOUND_BUMP,
    SOUND_DAMAGE,
    SOUND_LEVEL_COMPLETE,
    SOUND_GAME_OVER,
    SOUND_ALL_DONE,
    SOUND_COUNTDOWN,
    SOUND_COUNTDOWN_GO,
    SOUND_RACE_END,
    SOUND_MENU_MOVE,
    SOUND_MENU_CONFIRM,
    SOUND_MENU_BACK,
    SOUND_MENU_TYPE,
};

inline constexpr size_t kSoundCount = SOUND_MENU_TYPE + 1;

// The music that plays: none, the calm loop of the menus or the driving loop of play.
enum EMusic : uint8_t {
    MUSIC_NONE,
    MUSIC_MENU,
    MUSIC_PLAY,
};

inline constexpr size_t kMusicCount = MUSIC_PLAY + 1;

namespace soundfiles {

inline constexpr const char* kEngine = "Data/Sounds/engine.wav";

// By EMusic; none for MUSIC_NONE.
inline constexpr const char* kMusic[kMusicCount] = {
    nullptr,
    "Data/Music/menu.wav",
    "Data/Music/play.wav",
};

// By ESound.
inline constexpr const char* kFiles[kSoundCount] = {
    "Data/Sounds/take_off.wav",  "Data/Sounds/touch_down.wav",     "Data/Sounds/goal.wav",
    "Data/Sounds/fuel.wav",      "Data/Sounds/star.wav",           "Data/Sounds/low_fuel.wav",
    "Data/Sounds/wall.wav",      "Data/Sounds/explosion.wav",      "Data/Sounds/bump.wav",
    "Data/Sounds/damage.wav",    "Data/Sounds/level_complete.wav", "Data/Sounds/game_over.wav",
    "Data/Sounds/all_done.wav",  "Data/Sounds/countdown.wav",      "Data/Sounds/countdown_go.wav",
    "Data/Sounds/race_end.wav",  "Data/Sounds/menu_move.wav",      "Data/Sounds/menu_confirm.wav",
    "Data/Sounds/menu_back.wav", "Data/Sounds/menu_type.wav",
};

} // namespace soundfiles
