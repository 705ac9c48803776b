// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/GameOptions.h"

#include <getopt.h>

#include <algorithm>

#include "core/BuildInfo.h"

namespace {

// Long options count up from 256, so their ids can never clash with a short option letter such as
// 'h'.
enum EGameOption { OPTION_HELP = 'h', OPTION_VERSION = 256, OPTION_FULLSCREEN, OPTION_WINDOWED };

const option kOptions[] = {
    {"help", no_argument, nullptr, OPTION_HELP},
    {"version", no_argument, nullptr, OPTION_VERSION},
    {"fullscreen", no_argument, nullptr, OPTION_FULLSCREEN},
    {"windowed", no_argument, nullptr, OPTION_WINDOWED},
    {nullptr, 0, nullptr, 0},
};

} // namespace

bool ParseGameOptions(int argc, char** argv, GameOptions& options, std::string& error)
{
    optind = 0; // a fresh scan on every call
    // Keeps getopt_long from printing its own message; the caller gets the error string instead.
    opterr = 0;
    while (true) {
        // An unknown letter inside "-xyz" leaves optind on that argument.
        const int scanned = std::max(optind, 1);
        const int found = getopt_long(argc, argv, "h", kOptions, nullptr);
        switch (found) {
        case -1:
            // Options are done but arguments remain, as in "qublo foo": any leftover argument is
            // refused.
            if (optind < argc) {
                error = std::string("Unbekannte Option: ") + argv[optind] + "\n";
                return false;
            }
            return true;
        case OPTION_HELP: options.help = true; break;
        case OPTION_VERSION: options.version = true; break;
        case OPTION_FULLSCREEN: options.fullscreen = true; break;
        case OPTION_WINDOWED: options.fullscreen = false; break;
        default:
            // For "--bogus" as argv[1], optind moves on to 2, so optind - 1 names it. For "-xh",
            // the unknown 'x' leaves optind at 1, equal to scanned, so optind itself names it.
            error = std::string("Unbekannte Option: ") + argv[optind == scanned ? optind : optind - 1] + "\n";
            return false;
        }
    }
}

std::string GameUsage()
{
    // The first piece is a std::string, so each + after it appends to a string rather than adding
    // pointers.
    return std::string("Aufruf: qublo [--fullscreen | --windowed] [--help] [--version]\n"
                       "QUBLO ") +
           buildinfo::kVersion +
           ": ein Schwebetaxi durch Level aus Bloecken fliegen, allein oder im Rennen.\n"
           "  --fullscreen  im Vollbild starten\n"
           "  --windowed    im Fenster starten (die Vorgabe); F2 wechselt im Spiel\n"
           "  --help        diese Hilfe\n"
           "  --version     die Version\n"
           "Spielstaende: Data/Save/ neben dem Programm, installiert $XDG_DATA_HOME/qublo/\n"
           "(sonst ~/.local/share/qublo/). QUBLO_PORT waehlt den TCP-Port der Rennen.\n";
}
