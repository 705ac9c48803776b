// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A level's title, for the menus' lists: a comment among the file's first lines,
//
//     // Titel: Flugschule
//
// which every level reader skips like any line starting with '/'. Window-free.
#pragma once

#include <cstddef>
#include <string>

inline constexpr size_t kMaxLevelTitle = 24;    // longer titles are cut, so a list entry fits
inline constexpr size_t kLevelTitleHead = 1024; // bytes of the file looked at

// The title of the level file at `path`, trimmed and cut to kMaxLevelTitle characters;
// empty when the file cannot be read, has no title among its leading comment lines, or
// the title holds anything but printable ASCII characters.
std::string ReadLevelTitle(const std::string& path);
// The same for a file's first bytes (at most kLevelTitleHead of them are looked at).
std::string LevelTitleOfHead(const std::string& head);
