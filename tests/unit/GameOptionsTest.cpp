// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's command line: the window state at start stays unset unless asked for, and
// every option the game does not know is refused instead of ignored.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/GameOptions.h"

namespace {

TEST(GameCommandLine, ChoosesTheWindowStateOrLeavesItToTheSettings)
{
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::optional<bool> fullscreen;
        const char* error;
    };
    // When both --fullscreen and --windowed are given, the later one wins; with no arguments
    // fullscreen stays nullopt so the settings decide, and a value, a short option or a plain word
    // is refused with a message naming it.
    const Case cases[] = {
        {{}, true, std::nullopt, ""},
        {{"--fullscreen"}, true, true, ""},
        {{"--windowed"}, true, false, ""},
        {{"--fullscreen", "--windowed"}, true, false, ""},
        {{"--windowed", "--fullscreen"}, true, true, ""},
        {{"--full"}, true, true, ""}, // an unambiguous abbreviation, as getopt_long allows
        {{"--bogus"}, false, std::nullopt, "Unbekannte Option: --bogus\n"},
        {{"--fullscreen=yes"}, false, std::nullopt, "Unbekannte Option: --fullscreen=yes\n"},
        {{"-f"}, false, std::nullopt, "Unbekannte Option: -f\n"},
        {{"-display", ":1"}, false, std::nullopt, "Unbekannte Option: -display\n"},
        {{"level1"}, false, std::nullopt, "Unbekannte Option: level1\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // The program name goes first as argv[0], and argv ends in a null pointer as main's does;
        // the pointers point into args, which must outlive the call.
        args.insert(args.begin(), "qublo");
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        GameOptions options;
        std::string error;
        // Failures are labelled with the first argument, or "(none)" for an empty command line.
        const std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(ParseGameOptions(static_cast<int>(args.size()), argv.data(), options, error), c.ok) << shown;
        EXPECT_EQ(error, c.error) << shown;
        // The parsed options are compared only when parsing succeeds.
        if (c.ok) {
            EXPECT_EQ(options.fullscreen, c.fullscreen) << shown;
        }
    }
}

TEST(GameCommandLine, UsageNamesEveryOption)
{
    const std::string usage = GameUsage();
    // rfind with a start of 0 can only match at position 0, so this checks that the usage begins
    // with the synopsis line.
    EXPECT_EQ(usage.rfind("Aufruf: qublo [--fullscreen | --windowed] [--help] [--version]\n", 0), 0u) << usage;
    for (const char* option : {"  --fullscreen", "  --windowed", "  --help", "  --version"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

} // namespace
