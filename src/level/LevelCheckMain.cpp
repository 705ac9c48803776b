// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// qublo-levelcheck [--json] FILE...: checks level files the way the game reads them.
// Exit status 0 when every file is ok, 1 otherwise, 2 for a wrong command line.
#include <getopt.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/BuildInfo.h"
#include "level/LevelCheck.h"

namespace {

const char kUsageLine[] = "usage: qublo-levelcheck [--json] FILE...\n";

void PrintHelp()
{
    std::printf("%s"
                "Checks QUBLO level files the way the game reads them: format, start, goal,\n"
                "items and whether the goal can be reached from every start.\n"
                "  --json      one JSON object per file and line\n"
                "  --help      this help\n"
                "  --version   the version\n"
                "Exit status: 0 every file ok, 1 a file without start or goal, 2 a wrong command line.\n",
                kUsageLine);
}

} // namespace

int main(int argc, char** argv)
{
    enum { OPTION_JSON = 256, OPTION_VERSION };
    const option options[] = {
        {"json", no_argument, nullptr, OPTION_JSON},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, OPTION_VERSION},
        {nullptr, 0, nullptr, 0},
    };
    bool json = false;
    bool help = false;
    bool version = false;
    opterr = 0;
    while (true) {
        // An unknown letter inside "-xyz" leaves optind on that argument.
        const int scanned = std::max(optind, 1);
        const int found = getopt_long(argc, argv, "h", options, nullptr);
        if (found == -1) {
            break;
        }
        if (found == OPTION_JSON) {
            json = true;
        } else if (found == 'h') {
            help = true;
        } else if (found == OPTION_VERSION) {
            version = true;
        } else {
            std::fprintf(stderr, "unknown option: %s\n", argv[optind == scanned ? optind : optind - 1]);
            std::fputs(kUsageLine, stderr);
            return 2;
        }
    }
    // --help and --version answer and end the program, whatever else is on the line.
    if (help) {
        PrintHelp();
        return 0;
    }
    if (version) {
        std::printf("qublo-levelcheck %s\n", buildinfo::kVersion);
        return 0;
    }
    std::vector<std::string> files(argv + optind, argv + argc);
    if (files.empty()) {
        std::fputs(kUsageLine, stderr);
        return 2;
    }
    bool allOk = true;
    for (const std::string& file : files) {
        const LevelCheckResult result = CheckLevelFile(file);
        allOk = allOk && result.ok;
        const std::string report = json ? LevelCheckJson(result) + "\n" : LevelCheckText(result);
        std::fwrite(report.data(), 1, report.size(), stdout);
    }
    return allOk ? 0 : 1;
}
