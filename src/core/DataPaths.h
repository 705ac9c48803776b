// Where the game's files lie, relative to the program's folder (the program changes to it
// at start): the player's progress and sound setting, the single-player levels and the race levels. The
// game, the menus and the server all take their paths from here.
#pragma once

namespace datapaths {

inline constexpr const char* kSaveFile = "Data/Save/save.dat";
inline constexpr const char* kHighscoreFile = "Data/Save/highscore.dat";
// Sound on or off (F3), beside the saves and apart from them.
inline constexpr const char* kSoundSettingFile = "Data/Save/sound.cfg";

// Single-player level n is the file "taxi<n>.txt" in this folder.
inline constexpr const char* kLevelFolder = "Data/Levels/taxi/";
inline constexpr const char* kLevelFormat = "Data/Levels/taxi/taxi%d.txt";
inline constexpr const char* kLevelPattern = "Data/Levels/taxi/taxi*.txt";

// Every "*.txt" file of this folder is a race level; a LAN game's server lists them.
inline constexpr const char* kRaceLevelFolder = "Data/Levels/race/";
inline constexpr const char* kRaceLevelFormat = "Data/Levels/race/race%d.txt";
inline constexpr const char* kRaceLevelPattern = "Data/Levels/race/*.txt";

} // namespace datapaths
