// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/DataPaths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>

#include "core/BuildInfo.h"
#include "core/Log.h"

namespace datapaths {

namespace fs = std::filesystem;

namespace {

bool HasDataFolder(const fs::path& dir)
{
    std::error_code error;
    return fs::is_directory(dir / kDataFolder, error);
}

// HOME, or the password database's entry when HOME is unset (a service, a cron job).
std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return home;
    }
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// Like mkdir -p, but new folders are private to the user, as the XDG rules ask.
// 0 or the errno of the step that failed.
int MakeFolders(const fs::path& folder)
{
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            return errno;
        }
    }
    std::error_code error;
    return fs::is_directory(folder, error) ? 0 : ENOTDIR;
}

struct PlayerFolderState {
    std::mutex mutex;
    std::string folder = kSaveFolder;
    bool checked = false;
};

PlayerFolderState& State()
{
    static PlayerFolderState state;
    return state;
}

} // namespace

DataHome FindDataHome(const fs::path& programDir, const char* dataName)
{
    if (HasDataFolder(programDir)) {
        return {programDir, ELayout::LAYOUT_BUILD_TREE};
    }
    const fs::path installed = (programDir / buildinfo::kDataFromPrograms / dataName).lexically_normal();
    if (HasDataFolder(installed)) {
        return {installed, ELayout::LAYOUT_INSTALLED};
    }
    return {programDir, ELayout::LAYOUT_UNKNOWN};
}

DataHome FindOwnDataHome(const char* dataName)
{
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    return FindDataHome(program.parent_path(), dataName);
}

std::string LocaleFolder(ELayout layout)
{
    return layout == ELayout::LAYOUT_INSTALLED ? buildinfo::kLocaleFromData : kBuildLocaleFolder;
}

std::string ChoosePlayerFolder(ELayout layout, bool saveFolderWritable, const char* xdgDataHome,
                               const std::string& home)
{
    if (layout != ELayout::LAYOUT_INSTALLED && saveFolderWritable) {
        return kSaveFolder;
    }
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    fs::path base;
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
        base = xdgDataHome;
    } else if (!home.empty()) {
        base = fs::path(home) / ".local/share";
    } else {
        return kSaveFolder; // nowhere else to go: try beside the data after all
    }
    return (base / kGameDataName).string() + "/";
}

void UsePlayerFolderOf(ELayout layout)
{
    const bool writable = access(kSaveFolder, W_OK) == 0;
    UsePlayerFolder(ChoosePlayerFolder(layout, writable, std::getenv("XDG_DATA_HOME"), HomeFolder()));
}

void UsePlayerFolder(const std::string& folder)
{
    PlayerFolderState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.folder = folder;
    state.checked = false;
}

std::string PlayerFolder()
{
    PlayerFolderState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The build tree's folder is made by the build, never by the game.
    if (!state.checked && state.folder != kSaveFolder) {
        state.checked = true;
        if (const int error = MakeFolders(state.folder); error != 0) {
            logging::Write(ELogLevel::Error, "files",
                           "Ordner fuer Spielstaende konnte nicht angelegt werden: %s (%s)\n", state.folder.c_str(),
                           std::strerror(error));
        }
    }
    return state.folder;
}

std::string PlayerFile(const char* name)
{
    return PlayerFolder() + name;
}

std::string ChooseSettingsFile(const std::string& playerFolder, const char* xdgConfigHome, const std::string& home)
{
    if (playerFolder == kSaveFolder) {
        return playerFolder + kSettingsName;
    }
    // As for the saves: a relative XDG_CONFIG_HOME is invalid and ignored.
    fs::path base;
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
        base = xdgConfigHome;
    } else if (!home.empty()) {
        base = fs::path(home) / ".config";
    } else {
        return playerFolder + kSettingsName;
    }
    return (base / kGameDataName / kSettingsName).string();
}

std::string SettingsFile()
{
    const std::string folder = PlayerFolder();
    const std::string file = ChooseSettingsFile(folder, std::getenv("XDG_CONFIG_HOME"), HomeFolder());
    const fs::path parent = fs::path(file).parent_path();
    if (file != folder + kSettingsName) {
        if (const int error = MakeFolders(parent); error != 0) {
            logging::Write(ELogLevel::Error, "files",
                           "Ordner fuer Einstellungen konnte nicht angelegt werden: %s (%s)\n", parent.c_str(),
                           std::strerror(error));
        }
    }
    return file;
}

} // namespace datapaths
