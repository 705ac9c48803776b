// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The player's settings: one readable "key = value" text file (settings.cfg), read at start
// and written again whole at every change, so nothing is lost when the game ends badly.
//
//   file:   one setting a line, "key = value"; blank lines and lines starting with '#' are
//           comments and are kept where they stand; spaces around key and value do not count.
//   key:    a-z, 0-9, '_', '-', '.'; at most kMaxKeyLength characters.
//   value:  printable text up to kMaxValueLength characters; booleans are "on"/"off".
//
// A missing file means defaults, without a log line. A file that is not ours (a folder, a
// FIFO, a link, too big, unreadable) is refused whole with a log line; a bad line is
// logged and left out, the rest of the file still counts. Keys this version does not know
// are kept, in their order, on every rewrite; a bad line is dropped at the next rewrite.
// A value that is bad for its getter (GetInt, GetBool) gives the caller's fallback and one
// log line per key. The file is replaced through a temporary twin, like the saves.
//
//     CSettings settings(datapaths::SettingsFile());
//     settings.Load();
//     const int volume = settings.GetInt("volume", 70, 0, 100);
//     settings.Set("volume", "80");
//
// Threading: main thread only.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class CSettings {
public:
    static constexpr size_t kMaxFileBytes = 64 * 1024;
    static constexpr size_t kMaxKeyLength = 64;
    static constexpr size_t kMaxValueLength = 256;

    // Does not read yet: Load does. An empty path keeps the settings in memory only (tests).
    explicit CSettings(std::filesystem::path file);

    // Replaces what is held by the file's settings. True when the file was missing or read
    // without a fault; false (with a log line for each fault) otherwise.
    bool Load();

    std::optional<std::string> Get(std::string_view key) const;
    // The value as a whole number in [min, max]; fallback when it is missing, and fallback
    // with one log line when it is no number or out of range.
    int GetInt(std::string_view key, int fallback, int min, int max) const;
    // "on"/"off" (also "1"/"0", "true"/"false", "yes"/"no"); fallback as for GetInt.
    bool GetBool(std::string_view key, bool fallback) const;

    // Keeps the value and rewrites the file at once when it changed. A key or value the
    // file could not hold is refused with a log line; a failed write is logged and the
    // value is held until the program ends.
    void Set(std::string_view key, std::string value);
    // Whether the file holds everything Set was given (false after a failed write).
    bool Saved() const { return saved; }

    // Folds the old sound.cfg ("sound on"/"sound off") into the key "sound" once: only when
    // this file has no "sound" yet. The old file is removed once its setting is written here.
    void FoldSoundFile(const std::filesystem::path& soundFile);

    const std::filesystem::path& Path() const { return path; }

private:
    struct Line {
        std::string key; // empty for a comment or blank line, kept as text
        std::string value;
    };

    Line* Find(std::string_view key);
    const Line* Find(std::string_view key) const;
    void Complain(std::string_view key, const char* what) const;
    bool Write();

    std::filesystem::path path;
    std::vector<Line> lines;
    bool saved = true;
    // The keys already logged as bad, so a value read every frame logs once.
    mutable std::set<std::string, std::less<>> complained;
};
