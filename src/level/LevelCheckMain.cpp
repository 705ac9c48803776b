// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// qublo-levelcheck [--json] FILE...: checks level files the way the game reads them.
// Exit status 0 when every file is ok, 1 otherwise, 2 for a wrong command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/BuildInfo.h"
#include "level/LevelCheck.h"

namespace {

// --help and --version answer and end the program, whatever else is on the line.
bool AnswerInfoOption(int argc, char** argv)
{
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: qublo-levelcheck [--json] FILE...\n"
                        "Checks QUBLO level files the way the game reads them: format, start, goal,\n"
                        "items and whether the goal can be reached from every start.\n"
                        "  --json      one JSON object per file and line\n"
                        "  --help      this help\n"
                        "  --version   the version\n"
                        "Exit status: 0 every file ok, 1 a file without start or goal, 2 a wrong command line.\n");
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("qublo-levelcheck %s\n", buildinfo::kVersion);
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (AnswerInfoOption(argc, argv)) {
        return 0;
    }
    bool json = false;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        if (!optionsEnded && std::strcmp(argv[i], "--json") == 0) {
            json = true;
        } else if (!optionsEnded && std::strcmp(argv[i], "--") == 0) {
            optionsEnded = true;
        } else if (!optionsEnded && argv[i][0] == '-' && argv[i][1] != '\0') {
            std::fprintf(stderr, "unknown option: %s\n", argv[i]);
            files.clear();
            break;
        } else {
            files.emplace_back(argv[i]);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: qublo-levelcheck [--json] FILE...\n");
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
