// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the game's files lie. The game changes at start to the folder that holds Data/
// (FindOwnDataHome) and reads everything below it with these relative paths, so a level's
// path is the same key in every copy. Per-player files go to PlayerFolder(): Data/Save/ in a
// build tree, $XDG_DATA_HOME/qublo/ for an installed game.
//
//   build tree:  <dir>/qublo, <dir>/Data/...
//   installed:   <prefix>/games/qublo, <prefix>/share/games/qublo/Data/...
//                (the server: <prefix>/share/games/qublo-server/Data/Levels/race/)
//
// Threading: the constants and the Find/Choose functions may be used from any thread.
// UsePlayerFolder is called once at start, before any thread; PlayerFolder, PlayerFile and
// SettingsFile may then be called from any thread.
#pragma once

#include <filesystem>
#include <string>

namespace datapaths {

inline constexpr const char* kDataFolder = "Data";
// The per-player folder of a build tree (see PlayerFolder).
inline constexpr const char* kSaveFolder = "Data/Save/";
inline constexpr const char* kSaveName = "save.dat";
inline constexpr const char* kHighscoreName = "highscore.dat";
// Sound on or off (F3) as earlier versions kept it, beside the saves; folded into the settings.
inline constexpr const char* kSoundSettingName = "sound.cfg";
// Every option of the options screen, key bindings included (see CSettings).
inline constexpr const char* kSettingsName = "settings.cfg";
// The level-1 hints already shown, so each comes once.
inline constexpr const char* kHintsName = "hints.cfg";
// The race screens' last server address and maximum of players.
inline constexpr const char* kRaceSettingsName = "race.cfg";

// Single-player level n is the file "taxi<n>.txt" in this folder.
inline constexpr const char* kLevelFolder = "Data/Levels/taxi/";
inline constexpr const char* kLevelFormat = "Data/Levels/taxi/taxi%d.txt";
inline constexpr const char* kLevelPattern = "Data/Levels/taxi/taxi*.txt";

// Every "*.txt" file of this folder is a race level; a LAN game's server lists them.
inline constexpr const char* kRaceLevelFolder = "Data/Levels/race/";
inline constexpr const char* kRaceLevelFormat = "Data/Levels/race/race%d.txt";
inline constexpr const char* kRaceLevelPattern = "Data/Levels/race/*.txt";

// The message catalogues beside the programs in a build tree (<lang>/LC_MESSAGES/qublo.mo).
inline constexpr const char* kBuildLocaleFolder = "locale";

// Names of the installed data folders under <prefix>/share/games/.
inline constexpr const char* kGameDataName = "qublo";
inline constexpr const char* kServerDataName = "qublo-server";

enum class ELayout {
    LAYOUT_BUILD_TREE, // Data/ next to the program
    LAYOUT_INSTALLED,  // Data/ in the installed share folder
    LAYOUT_UNKNOWN,    // neither: the program's own folder is used, as in a build tree
};

struct DataHome {
    std::filesystem::path root; // the folder that holds Data/; empty when not even the program was found
    ELayout layout = ELayout::LAYOUT_UNKNOWN;
};

// Where Data/ lies for a program in programDir; dataName names its installed data folder.
DataHome FindDataHome(const std::filesystem::path& programDir, const char* dataName);
// The same for the running program (/proc/self/exe).
DataHome FindOwnDataHome(const char* dataName);

// The folder of the message catalogues, relative to the folder that holds Data/: locale/ in
// a build tree, <prefix>/share/locale/ installed.
std::string LocaleFolder(ELayout layout);

// The per-player folder, ending in '/': Data/Save/ (relative) for a build tree that can
// write it; otherwise $XDG_DATA_HOME/qublo/ when that is absolute, else
// <home>/.local/share/qublo/. An installed game never writes beside its data, even as root.
std::string ChoosePlayerFolder(ELayout layout, bool saveFolderWritable, const char* xdgDataHome,
                               const std::string& home);

// Chooses the per-player folder of the running game from its layout, the writability of
// Data/Save/ (relative to the working directory) and the environment.
void UsePlayerFolderOf(ELayout layout);
// Sets the per-player folder directly (tests, tools).
void UsePlayerFolder(const std::string& folder);

// The folder for the saves and any other per-player file, ending in '/'; "Data/Save/" until
// UsePlayerFolder* chose another. The first call after a choice creates it (and its
// parents, private to the user) when missing, and logs a line when it cannot.
std::string PlayerFolder();
// PlayerFolder() + name.
std::string PlayerFile(const char* name);

// Where settings.cfg lies: beside the saves when they are in the build tree's Data/Save/;
// otherwise $XDG_CONFIG_HOME/qublo/ when that is absolute, else <home>/.config/qublo/.
std::string ChooseSettingsFile(const std::string& playerFolder, const char* xdgConfigHome, const std::string& home);
// The settings file of the running game, from PlayerFolder() and the environment. Creates
// its folder (private to the user) when missing, and logs a line when it cannot.
std::string SettingsFile();

} // namespace datapaths
