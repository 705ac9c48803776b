// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The level check tool as a level author runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "support/Process.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;

// Result of one run: the exit status, or -1 when the tool did not end within the time limit, plus
// everything it wrote to stdout and stderr.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

ToolRun LevelCheck(const TempDir& dir, std::vector<std::string> args)
{
    Process::Options options;
    // The tool from the build folder comes first, then the given arguments in order.
    options.args = {std::string(QUBLO_BIN_DIR) + "/qublo-levelcheck"};
    options.args.insert(options.args.end(), args.begin(), args.end());
    options.outputDir = dir.Path().string();
    Process tool(options);
    const auto status = tool.Wait(30s);
    return ToolRun{status.value_or(-1), tool.Stdout(), tool.Stderr()};
}

TEST(LevelCheckTool, OneJsonLinePerFileAndTheStatusOfAll)
{
    TempDir dir;
    // Per the expected report below, this text reads as one slice with one column of 3 cells, with
    // a start and a goal.
    dir.Write("good.txt", "{\n(0,1,0,1);\n(0,1,0,0);\n(0,1,0,2);\n}\n");
    // Only one cell, so the report's goal is null.
    dir.Write("nogoal.txt", "{\n(0,1,0,1);\n}\n");

    const ToolRun good = LevelCheck(dir, {"--json", dir.File("good.txt")});
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(good.out, "{\"file\": \"" + dir.File("good.txt") +
                            "\", \"ok\": true, \"slices\": 1, \"columns\": [3], \"cells\": 3, \"starts\": [[0, 0, "
                            "0]], \"goal\": [0, 2, 0], \"fuel\": 0, \"stars\": 0, \"warnings\": [], \"reachable\": "
                            "true}\n");

    // A good file, one without a goal and one that does not exist: status 1, yet each file still
    // gets its own line.
    const ToolRun mixed = LevelCheck(dir, {"--json", dir.File("good.txt"), dir.File("nogoal.txt"), dir.File("none")});
    EXPECT_EQ(mixed.status, 1);
    EXPECT_EQ(std::count(mixed.out.begin(), mixed.out.end(), '\n'), 3);
    EXPECT_NE(mixed.out.find("\"goal\": null"), std::string::npos);
    EXPECT_NE(mixed.out.find("cannot open the file"), std::string::npos);
}

TEST(LevelCheckTool, ReadableReportAndUsage)
{
    TempDir dir;
    dir.Write("l.txt", "{\n(0,1,0,1); (0,1,0,0)\n(0,1,0,2);\n}\n");
    const ToolRun text = LevelCheck(dir, {dir.File("l.txt")});
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find(": ok\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("warning: line 2: token"), std::string::npos) << text.out;

    // With no file at all, the tool exits with status 2 and prints its usage to stderr.
    const ToolRun none = LevelCheck(dir, {});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("usage: qublo-levelcheck [--json] FILE..."), std::string::npos);
}

} // namespace
