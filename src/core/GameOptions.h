// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's command line, parsed with getopt_long before any window opens:
//
//   qublo [--fullscreen | --windowed] [--help] [--version]
//
// What the player asked for stays unset when the command line does not say it, so a
// saved setting can fill it in and the command line still wins over the setting.
//
// Threading: ParseGameOptions uses getopt_long's process-wide state; main thread only.
#pragma once

#include <optional>
#include <string>

struct GameOptions {
    std::optional<bool> fullscreen; // --fullscreen: true, --windowed: false; the last one wins
    bool help = false;
    bool version = false;
};

// False with an error line (ending in "\n") for standard error.
bool ParseGameOptions(int argc, char** argv, GameOptions& options, std::string& error);

// The text of --help.
std::string GameUsage();
