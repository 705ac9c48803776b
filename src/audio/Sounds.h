// The game's sounds and the files they are loaded from. The engine is not among them:
// it is a loop the sound service plays continuously (ISoundSink::SetEngine).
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

namespace soundfiles {

inline constexpr const char* kEngine = "Data/Sounds/engine.wav";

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
