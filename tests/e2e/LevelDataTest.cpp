// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The shipped levels through the level author's tool, as a level author runs it:
// every file is ok without a single warning, its goal can be reached from every
// start, and every race level has room for 16 racers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Process.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::vector<std::string> LevelFiles(const fs::path& dir)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".txt") {
            files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Number of [x, z, k] triples in the "starts" array of one report line.
int CountStarts(const std::string& line)
{
    const size_t from = line.find("\"starts\": [");
    const size_t to = line.find("], \"goal\"", from);
    if (from == std::string::npos || to == std::string::npos) {
        return -1;
    }
    return static_cast<int>(std::count(line.begin() + from + 11, line.begin() + to, '['));
}

struct Shipped {
    const char* dir;
    size_t files;
    int minStarts;
};

void PrintTo(const Shipped& shipped, std::ostream* out)
{
    *out << shipped.dir << " (" << shipped.files << " files, at least " << shipped.minStarts << " starts)";
}

class LevelData : public ::testing::TestWithParam<Shipped> { };

TEST_P(LevelData, EveryLevelIsOkWithoutWarningsAndReachable)
{
    const Shipped shipped = GetParam();
    const fs::path dir = fs::path(QUBLO_BIN_DIR) / "Data/Levels" / shipped.dir;
    const std::vector<std::string> files = LevelFiles(dir);
    ASSERT_EQ(files.size(), shipped.files);

    TempDir out;
    Process::Options options;
    options.args = {(fs::path(QUBLO_BIN_DIR) / "qublo-levelcheck").string(), "--json"};
    options.args.insert(options.args.end(), files.begin(), files.end());
    options.outputDir = out.Path().string();
    Process check(options);
    const std::optional<int> status = check.Wait(30s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0) << check.Stdout() << check.Stderr();

    std::istringstream report(check.Stdout());
    std::string line;
    size_t lines = 0;
    while (std::getline(report, line)) {
        ++lines;
        SCOPED_TRACE(line);
        EXPECT_NE(line.find("\"ok\": true"), std::string::npos);
        EXPECT_NE(line.find("\"warnings\": []"), std::string::npos);
        EXPECT_NE(line.find("\"reachable\": true"), std::string::npos);
        EXPECT_GE(CountStarts(line), shipped.minStarts);
    }
    EXPECT_EQ(lines, files.size());
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelData, ::testing::Values(Shipped{"taxi", 6, 1}, Shipped{"race", 4, 16}),
                         [](const auto& info) { return std::string(info.param.dir); });

} // namespace
