// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The title comment at the top of a level file, as the level list reads it.
#include <gtest/gtest.h>

#include <string>

#include "level/LevelTitle.h"
#include "support/TempDir.h"

namespace {

// A one-slice grid holding a start and a goal, placed after or before the title lines in each
// case.
constexpr const char* kGrid = "{\n(0, 1, 0, 1);(0, 1, 0, 2);\n}\n";

TEST(LevelTitle, ReadsTheTitleCommentAmongTheFirstLines)
{
    struct Case {
        const char* name;
        std::string text;
        const char* title;
    };
    // A title is cut to 24 characters: 40 'x' become 24. The text "Dreiundzwanzig Zeichen!" has 23
    // characters, so the cut falls on the following blank, which is dropped. A control character,
    // a non-ASCII byte or a NUL rejects the whole title. The NUL string is built with an explicit
    // length of 22 so the byte stays in it. Only the first eight lines are searched.
    const Case cases[] = {
        {"the first line", std::string("// Titel: Flugschule\n") + kGrid, "Flugschule"},
        {"below other comments and blanks, CR LF, blanks around",
         std::string("// QUBLO level\r\n\r\n  //   Titel:   Zwei Woerter  \r\n") + kGrid, "Zwei Woerter"},
        {"no title", std::string("// just a comment\n") + kGrid, ""},
        {"only a grid", kGrid, ""},
        {"an empty title", std::string("// Titel:   \n") + kGrid, ""},
        {"after the grid has begun", std::string(kGrid) + "// Titel: Zu spaet\n", ""},
        {"not a comment", std::string("Titel: Kein Kommentar\n") + kGrid, ""},
        {"a single slash is no title comment", std::string("/ Titel: Halb\n") + kGrid, ""},
        {"too long: cut to the limit", std::string("// Titel: ") + std::string(40, 'x') + "\n" + kGrid,
         "xxxxxxxxxxxxxxxxxxxxxxxx"},
        {"cut before a blank, the blank goes", "// Titel: Dreiundzwanzig Zeichen! mehr\n", "Dreiundzwanzig Zeichen!"},
        {"a control character", std::string("// Titel: Flug\x1b[2Jschule\n") + kGrid, ""},
        {"a byte beyond ASCII",
         std::string("// Titel: Flugh\xc3\xa4"
                     "fen\n") +
             kGrid,
         ""},
        {"a NUL byte", std::string("// Titel: Flug\0schule\n", 22) + kGrid, ""},
        {"beyond the first eight lines", std::string(8, '\n') + "// Titel: Tief\n" + kGrid, ""},
        {"a head of one endless comment line", "// Titel: " + std::string(5000, 'y'), ""},
        {"an empty file", "", ""},
    };
    // The same file name is rewritten for each case, so no case sees an earlier case's text.
    TempDir dir;
    for (const Case& c : cases) {
        dir.Write("level.txt", c.text);
        EXPECT_EQ(ReadLevelTitle(dir.File("level.txt")), c.title) << c.name;
    }
    // A file that cannot be opened, and a folder that cannot be read as text, both give an empty
    // title instead of an error.
    EXPECT_EQ(ReadLevelTitle(dir.File("missing.txt")), "") << "a missing file";
    EXPECT_EQ(ReadLevelTitle(dir.Path().string()), "") << "a folder";
}

} // namespace
