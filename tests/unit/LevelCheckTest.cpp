// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "level/LevelCheck.h"
#include "support/TempDir.h"

namespace {

// A level drawn as text: each line is one slice (x), each character one column (z).
const std::map<char, std::string> kColumns = {
    {'.', "(0, 1, 0, 0);"},              // floor
    {'S', "(0, 1, 0, 1);"},              // start
    {'G', "(0, 1, 7, 2);"},              // goal
    {'F', "(0, 1, 8, 3);"},              // fuel
    {'*', "(0, 1, 9, 4);"},              // star
    {'#', "(0, 6, 0, 0);"},              // wall above the highest flight
    {'w', "(0, 3, 0, 0);"},              // wall low enough to fly over
    {'t', "(0, 1, 0, 0);(2, 6, 0, 0);"}, // tunnel under a ceiling at 2
    {'x', "(0, 1, 0, 0);(1, 6, 0, 0);"}, // tunnel too low to enter
    {'g', "(0, 0, 7, 2);"},              // goal on the ground: too low to land on
    {'h', "(0, 4, 7, 2);"},              // raised goal
    {'H', "(0, 5, 7, 2);"},              // goal too high
    {'T', "(0, 6, 0, 1);"},              // start on a tower, above the flight band
    {'c', "(0, 1, 0, 1);(1, 6, 0, 0);"}, // start under a ceiling
};

// Each slice becomes one brace block with one row per character after a leading comment line; an
// empty string gives an empty block, and at() throws on a character with no column.
std::string Draw(const std::vector<std::string>& slices)
{
    std::string text = "// drawn by the test\n";
    for (const std::string& slice : slices) {
        text += "{\n";
        for (char c : slice) {
            text += kColumns.at(c) + "\n";
        }
        text += "}\n";
    }
    return text;
}

// EXPECT_EQ does not stop the test, so a failed read is reported and the result is still checked;
// passing the read's notes lets parse warnings reach the result.
LevelCheckResult Check(const std::string& text)
{
    std::istringstream in(text);
    LevelFile level;
    std::vector<LevelReadNote> notes;
    EXPECT_EQ(ReadLevelStream(in, level, &notes), LEVEL_READ_OK);
    return CheckLevel(level, notes);
}

struct ReachCase {
    const char* name;
    std::vector<std::string> map;
    bool reachable;
};

TEST(LevelCheck, ReachableByFlying)
{
    const ReachCase cases[] = {
        {"open field", {"S..", "...", "..G"}, true},
        {"a wall across the only way", {"S#G"}, false},
        {"around the wall", {"S#G", "..."}, true},
        {"over a low wall", {"SwG"}, true},
        {"through a tunnel", {"StttG"}, true},
        {"a tunnel too low", {"SxG"}, false},
        {"an empty slice between", {"S", "", "G"}, false},
        {"a goal on the ground", {"S.g"}, false},
        {"a raised goal", {"S.h"}, true},
        {"a goal too high", {"S.H"}, false},
        {"down from a tower", {"T.G"}, true},
        {"down from a tower onto a high goal", {"T.H"}, true},
        {"a start under a ceiling", {"c.G"}, false},
        {"one start walled in", {"S#S.G"}, false},
        {"collecting on the way", {"SF*G"}, true},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LevelCheckResult result = Check(Draw(c.map));
        // Every case is ok, so an unreachable goal is a warning and not a failure; the warning
        // appears exactly when the goal cannot be reached.
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.reachable, c.reachable);
        bool warned = false;
        for (const std::string& w : result.warnings) {
            warned = warned || w.find("cannot be reached") != std::string::npos;
        }
        EXPECT_EQ(warned, !c.reachable);
    }
}

struct DistanceCase {
    const char* name;
    std::vector<std::string> map;
    std::vector<int> distances; // per column, slice by slice
};

// The columns to fly from each column to the goal follow the way round what is in it, not
// the straight line; a column without a way there has none.
TEST(LevelCheck, FlightDistancesToTheGoalFollowTheWayRoundWalls)
{
    // Distances run slice by slice. In "round a wall" the goal at (0,2) is 0, the cell below it 1,
    // then 2 and 3 along slice 1, so S is 4; the wall is -1.
    const DistanceCase cases[] = {
        {"a straight run", {"S..G"}, {3, 2, 1, 0}},   {"round a wall", {"S#G", "..."}, {4, -1, 0, 3, 2, 1}},
        {"over a low wall", {"SwG"}, {2, 1, 0}},      {"a pocket walled in", {"S#.G"}, {-1, -1, 1, 0}},
        {"through a tunnel", {"SttG"}, {3, 2, 1, 0}}, {"a tunnel too low", {"SxG", "..."}, {4, -1, 0, 3, 2, 1}},
    };
    for (const DistanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(Draw(c.map));
        LevelFile level;
        ASSERT_EQ(ReadLevelStream(in, level, nullptr), LEVEL_READ_OK);
        ASSERT_FALSE(level.goals.empty());
        // The last goal is the one that counts, as the two-goals warning below also says.
        EXPECT_EQ(FlightDistancesToGoal(level.grid, level.goals.back()), c.distances);
    }
}

// Each start is judged on its own, whatever the starts before it found: pockets with one
// or two starts, open starts beside and behind them.
TEST(LevelCheck, NamesExactlyTheStartsThatCannotReachTheGoal)
{
    // Starts at (0,0) and (0,1) share a walled pocket, and those at (2,0) and (3,1) are each
    // walled in; (1,2) and (1,3) reach the goal. The text from the last '(' is the start's
    // reference.
    const LevelCheckResult result = Check(Draw({"SS#.G", "##SS.", "S#...", "#S#.."}));
    EXPECT_FALSE(result.reachable);
    std::vector<std::string> unreachable;
    for (const std::string& w : result.warnings) {
        if (w.find("cannot be reached") != std::string::npos) {
            unreachable.push_back(w.substr(w.rfind('(')));
        }
    }
    EXPECT_EQ(unreachable, (std::vector<std::string>{"(0, 0, 0)", "(0, 1, 0)", "(2, 0, 0)", "(3, 1, 0)"}));
}

TEST(LevelCheck, CountsStartsGoalAndItems)
{
    // Slices of 3, 3 and 4 columns make 10 cells: starts at (0,0) and (1,1), the goal at (2,2),
    // one fuel and two stars.
    const LevelCheckResult result = Check(Draw({"S.F", "*S.", "..G*"}));
    EXPECT_EQ(result.slices, 3);
    EXPECT_EQ(result.columns, (std::vector<int>{3, 3, 4}));
    EXPECT_EQ(result.cells, 10);
    EXPECT_EQ(result.starts, (std::vector<CellRef>{{0, 0, 0}, {1, 1, 0}}));
    ASSERT_TRUE(result.goal.has_value());
    EXPECT_EQ(*result.goal, (CellRef{2, 2, 0}));
    EXPECT_EQ(result.fuel, 1);
    EXPECT_EQ(result.stars, 2);
    EXPECT_TRUE(result.warnings.empty());
}

TEST(LevelCheck, ATitleCommentOnTopChangesNothing)
{
    const std::string map = Draw({"S.F", "*S.", "..G*"});
    const LevelCheckResult plain = Check(map);
    // A comment line put before the drawn map must leave every count, the starts and the goal as
    // they were, and add no warning.
    const LevelCheckResult titled = Check("// Titel: Flugschule\n" + map);
    EXPECT_TRUE(titled.ok);
    EXPECT_TRUE(titled.warnings.empty()) << testing::PrintToString(titled.warnings);
    EXPECT_EQ(titled.columns, plain.columns);
    EXPECT_EQ(titled.cells, plain.cells);
    EXPECT_EQ(titled.starts, plain.starts);
    EXPECT_EQ(titled.goal, plain.goal);
    EXPECT_EQ(titled.reachable, plain.reachable);
}

struct WarningCase {
    const char* name;
    std::string text;
    bool ok;
    const char* warning;
};

TEST(LevelCheck, Warnings)
{
    const WarningCase cases[] = {
        {"no start", Draw({"..G"}), false, "no start cell"},
        {"no goal", Draw({"S.."}), false, "no goal cell"},
        {"two goals", Draw({"SGG"}), true, "2 goal cells (type 2); only the last, (0, 2, 0), is the goal"},
        {"a token off the pattern", "{\n(0,1,0,1); (0,1,0,0)\n(0,1,0,2);\n}\n", true,
         "line 2: token \" (0,1,0,0)\" does not match the cell pattern"},
        {"a row after the last }", Draw({"SG"}) + "(0,1,0,0);\n", true,
         "line 6: row \"(0,1,0,0);\" after the last \"}\" is dropped"},
        {"cells out of height order", "{\n(0,1,0,1);\n(4,5,0,0);(0,1,0,2)\n}\n", true,
         "column (0, 1): cell 1 (0 to 1) starts below the top of cell 0 (4 to 5)"},
        {"a cell upside down", "{\n(0,1,0,1);\n(5,2,0,0);\n(0,1,0,2);\n}\n", true,
         "column (0, 1): cell 0 has its bottom 5 above its top 2"},
    };
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LevelCheckResult result = Check(c.text);
        EXPECT_EQ(result.ok, c.ok);
        bool found = false;
        for (const std::string& w : result.warnings) {
            found = found || w.find(c.warning) != std::string::npos;
        }
        EXPECT_TRUE(found) << testing::PrintToString(result.warnings);
    }
}

TEST(LevelCheck, ManyWarningsAreSummed)
{
    // Each of the 150 rows after the last brace is a warning; the list stops at 100 and adds one
    // summary line, so 101 entries, the last counting the 50 not listed.
    std::string text = "{\n(0,1,0,1);\n(0,1,0,2);\n}\n";
    for (int i = 0; i < 150; ++i) {
        text += "(0,1,0,0);\n";
    }
    const LevelCheckResult result = Check(text);
    ASSERT_EQ(result.warnings.size(), 101u);
    EXPECT_EQ(result.warnings.back(), "... and 50 more warnings");
}

TEST(LevelCheck, JsonIsOneLineInTheToolsFormat)
{
    TempDir dir;
    dir.Write("lev\"el.txt", Draw({"S.F", "*.G"}));
    LevelCheckResult result = CheckLevelFile(dir.File("lev\"el.txt"));
    // Setting file to the bare name keeps the temporary path out of the JSON; the quote in it must
    // come out escaped.
    result.file = "lev\"el.txt";
    EXPECT_EQ(LevelCheckJson(result),
              "{\"file\": \"lev\\\"el.txt\", \"ok\": true, \"slices\": 2, \"columns\": [3, 3], \"cells\": 6, "
              "\"starts\": [[0, 0, 0]], \"goal\": [1, 2, 0], \"fuel\": 1, \"stars\": 1, \"warnings\": [], "
              "\"reachable\": true}");

    result = CheckLevelFile(dir.File("missing.txt"));
    result.file = "m\xC3\xBC\x01\xFF";
    EXPECT_EQ(LevelCheckJson(result),
              "{\"file\": \"m\xC3\xBC\\u0001\\ufffd\", \"ok\": false, \"slices\": 0, \"columns\": [], \"cells\": 0, "
              "\"starts\": [], \"goal\": null, \"fuel\": 0, \"stars\": 0, \"warnings\": [\"cannot open the file\"], "
              "\"reachable\": false}");
}

} // namespace
