// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "level/LevelReader.h"
#include "support/TempDir.h"

namespace {

// Parses the text through the stream reader. The status check uses EXPECT rather than ASSERT, so a
// failed read is still reported while the partly filled level is returned for the caller's own
// checks. Notes are collected only when a vector is passed.
LevelFile Read(const std::string& text, std::vector<LevelReadNote>* notes = nullptr)
{
    std::istringstream in(text);
    LevelFile level;
    EXPECT_EQ(ReadLevelStream(in, level, notes), LEVEL_READ_OK);
    return level;
}

// Reduces the grid to its shape, one entry per slice holding that slice's column count. For
// example, {2, 1} means two slices, the first with two columns and the second with one.
std::vector<int> ColumnsPerSlice(const LevelFile& level)
{
    std::vector<int> columns;
    for (const LevelSlice& slice : level.grid) {
        columns.push_back(static_cast<int>(slice.size()));
    }
    return columns;
}

// Compares all four fields of a cell. A file tuple is read in this order: bottom, top, texture,
// type.
bool Same(const LevelCell& c, int bottom, int top, int texture, int type)
{
    return c.bottom == bottom && c.top == top && c.texture == texture && c.type == type;
}

// columns is the expected shape as ColumnsPerSlice returns it. mismatches counts
// NOTE_TOKEN_MISMATCH notes, and dropped counts every other kind of note.
struct ShapeCase {
    const char* name;
    const char* text;
    std::vector<int> columns;
    size_t mismatches;
    size_t dropped;
};

TEST(LevelReader, GridShapes)
{
    // The rows of an unclosed slice are dropped, one note per row, so that case expects 2. Rows
    // before a '}' form a slice even without any '{', which gives {2, 1}. Empty tokens between ';'
    // are skipped. A blank before '(' makes the token not match, which counts as a mismatch while
    // the column still gets its cell.
    const ShapeCase cases[] = {
        {"the format's illustration", "{\n(0, 1, 20, 0);\n(0, 1, 20, 3);(6, 8, 20, 0);\n}\n", {2}, 0, 0},
        {"an unclosed slice is dropped", "{\n(0,1,0,0);\n}\n{\n(0,1,0,0);\n(0,1,0,0);\n", {1}, 0, 2},
        {"no '{' lines at all", "(0,1,0,0);\n(0,1,0,0);\n}\n(0,1,0,0);\n}\n", {2, 1}, 0, 0},
        {"a row of only ';' is no column", "{\n(0,1,0,0);\n;;;\n(0,1,0,0);\n}\n", {2}, 0, 0},
        {"comments, blanks, CR and text after the braces",
         "// level\r\n\t{ slice 0\r\n  (0,1,0,0);;(2,3,0,0);  \r\n\r\n/ also a comment\r\n} end\r\n",
         {1},
         0,
         0},
        {"a blank before '(' does not match", "{\n(0, 1, 0, 0); (0, 1, 0, 0)\n}\n", {1}, 1, 0},
        {"an empty file", "", {}, 0, 0},
        {"a title comment on top", "// Titel: Flugschule\n{\n(0,1,0,0);\n}\n", {1}, 0, 0},
        {"a last line without line feed", "{\n(0,1,0,0);\n}", {1}, 0, 0},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LevelReadNote> notes;
        const LevelFile level = Read(c.text, &notes);
        EXPECT_EQ(ColumnsPerSlice(level), c.columns);
        size_t mismatches = 0;
        size_t dropped = 0;
        // Every note that is not a token mismatch is counted as dropped.
        for (const LevelReadNote& note : notes) {
            (note.kind == NOTE_TOKEN_MISMATCH ? mismatches : dropped) += 1;
        }
        EXPECT_EQ(mismatches, c.mismatches);
        EXPECT_EQ(dropped, c.dropped);
    }
}

TEST(LevelReader, TupleOrderAndStacking)
{
    // Tuples in one row stack into one column in file order. The start (type 1) is the second
    // cell, so its CellRef {slice, column, cell} is {0, 0, 1}.
    const LevelFile level = Read("{\n(2,5,21,0);(0, 1, 0, 1)\n}\n");
    ASSERT_EQ(level.grid.size(), 1u);
    ASSERT_EQ(level.grid[0][0].size(), 2u);
    EXPECT_TRUE(Same(level.grid[0][0][0], 2, 5, 21, 0));
    EXPECT_TRUE(Same(level.grid[0][0][1], 0, 1, 0, 1));
    EXPECT_EQ(level.startPositions, (std::vector<CellRef>{{0, 0, 1}}));
}

TEST(LevelReader, StartsInFileOrderAndTheLastGoalWins)
{
    // Starts and goals are both kept in file order, for example {1, 0, 1} for the goal stacked on
    // the first column of the second slice. The world fixture below takes the last goal as the
    // level's goal.
    const LevelFile level = Read("{\n(0,1,0,1);\n(0,1,0,2);\n}\n{\n(0,1,0,0);(3,4,0,2)\n(0,1,0,1);\n}\n");
    EXPECT_EQ(level.startPositions, (std::vector<CellRef>{{0, 0, 0}, {1, 1, 0}}));
    EXPECT_EQ(level.goals, (std::vector<CellRef>{{0, 1, 0}, {1, 0, 1}}));
}

TEST(LevelReader, StartsAndGoalsOfDroppedRowsAreDropped)
{
    // The two rows after the last '}' never get a closing brace, so the start and goal they hold
    // vanish with them.
    const LevelFile level = Read("{\n(0,1,0,1);\n(0,1,0,2);\n}\n(0,1,0,1);\n(0,1,0,2);\n");
    EXPECT_EQ(level.startPositions, (std::vector<CellRef>{{0, 0, 0}}));
    EXPECT_EQ(level.goals, (std::vector<CellRef>{{0, 1, 0}}));
}

TEST(LevelReader, UnmatchedFieldsKeepThePreviousTokensValues)
{
    std::vector<LevelReadNote> notes;
    // "(5, 6)" sets only bottom and top, so texture 3 and type 4 carry over from the token before.
    // "x" matches nothing and repeats 5, 6, 3, 4. The three notes are for "(5, 6)", "x" and the
    // tail after "(7,8,9,1)", and line numbers count from 1.
    const LevelFile level = Read("{\n(1, 2, 3, 4);(5, 6);x;(7,8,9,1)garbage\n}\n", &notes);
    const LevelColumn& column = level.grid.at(0).at(0);
    ASSERT_EQ(column.size(), 4u);
    EXPECT_TRUE(Same(column[1], 5, 6, 3, 4));
    EXPECT_TRUE(Same(column[2], 5, 6, 3, 4));
    EXPECT_TRUE(Same(column[3], 7, 8, 9, 1)) << "sscanf reads the numbers; the tail is only reported";
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].text, "(5, 6)");
    EXPECT_EQ(notes[0].line, 2);
}

TEST(LevelReader, TheCellBufferStartsZeroedForEveryFile)
{
    TempDir dir;
    // The second file sets only the bottom. Its other fields come out 0, not 2, 3 and 4 from the
    // first file.
    dir.Write("a.txt", "{\n(1,2,3,4);\n}\n");
    dir.Write("b.txt", "{\n(7);\n}\n");
    LevelFile level;
    ASSERT_EQ(ReadLevelFile(dir.File("a.txt").c_str(), level), LEVEL_READ_OK);
    ASSERT_EQ(ReadLevelFile(dir.File("b.txt").c_str(), level), LEVEL_READ_OK);
    EXPECT_TRUE(Same(level.grid.at(0).at(0).at(0), 7, 0, 0, 0));
}

TEST(LevelReader, MissingFileCannotBeOpened)
{
    TempDir dir;
    LevelFile level;
    level.grid.resize(3);
    // The grid is cleared even when the file cannot be opened, and a null path gives the same
    // status.
    EXPECT_EQ(ReadLevelFile(dir.File("none.txt").c_str(), level), LEVEL_READ_CANNOT_OPEN);
    EXPECT_TRUE(level.grid.empty());
    EXPECT_EQ(ReadLevelFile(nullptr, level), LEVEL_READ_CANNOT_OPEN);
}

// Delivers some text, then fails every read as a broken disk would.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::string text) : data(std::move(text))
    {
        // The whole text is handed over as the get area. Reads consume it without calling
        // underflow, which runs only once the text is used up.
        setg(data.data(), data.data(), data.data() + data.size());
    }

protected:
    // Counts the call and throws instead of returning EOF, so the stream sees a read failure and
    // not a normal end of file.
    int_type underflow() override
    {
        ++calls;
        throw std::ios_base::failure("read error");
    }

public:
    int calls = 0;

private:
    std::string data;
};

TEST(LevelReader, AReadErrorEndsTheReading)
{
    // One slice closes before the unfinished "(0,1". It stays in the grid, and exactly one
    // underflow call shows that reading stops at the first error and is not retried.
    FailingBuffer buffer("{\n(0,1,0,1);\n}\n(0,1");
    std::istream in(&buffer);
    LevelFile level;
    EXPECT_EQ(ReadLevelStream(in, level), LEVEL_READ_FAILED);
    EXPECT_EQ(buffer.calls, 1);
    EXPECT_EQ(level.grid.size(), 1u);

    TempDir dir; // a directory opens but cannot be read
    EXPECT_EQ(ReadLevelFile(dir.Path().c_str(), level), LEVEL_READ_FAILED);
}

} // namespace
