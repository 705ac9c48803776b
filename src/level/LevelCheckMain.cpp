// qublo-levelcheck [--json] FILE...: checks level files the way the game reads them.
// Exit status 0 when every file is ok, 1 otherwise, 2 for a wrong command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "level/LevelCheck.h"

int main(int argc, char** argv)
{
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
