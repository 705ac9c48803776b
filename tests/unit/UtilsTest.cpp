// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Timer.h"
#include "core/Utils.h"
#include "support/TempDir.h"

namespace {

using Strings = std::vector<std::string>;

// Trim edits the string in place and strips tabs, carriage returns, newlines and spaces from both
// ends only; the inner spaces in "a b" stay, an all-blank string ends up empty and an empty one
// stays empty.
TEST(Trim, RemovesBlanksAtBothEndsOnly)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\t(1, 2, 3, 4);\r", "(1, 2, 3, 4);"}, {"  a b  ", "a b"}, {" \t\n\r", ""}, {"", ""}, {"x", "x"},
    };
    // The pair is bound by value, not by reference, so each pass gets its own mutable copy of the
    // const case for Trim to change.
    for (auto [input, expected] : cases) {
        Trim(input);
        EXPECT_EQ(input, expected);
    }
}

TEST(ToUpper, ChangesOnlyLetters)
{
    // The trailing byte lies above the ASCII range, and the digit, space and hyphen must also come
    // out unchanged; only a to z are raised.
    std::string s = "pilot 7-x\xe4";
    ToUpper(s);
    EXPECT_EQ(s, "PILOT 7-X\xe4");
}

// Split appends to the vector it is given, treats every character of the delimiter string as a
// delimiter, and drops empty tokens from leading, repeated or trailing delimiters; a space after a
// ";" stays part of the next token.
TEST(Split, DropsEmptyTokensAndKeepsExistingElements)
{
    const std::vector<std::tuple<std::string, std::string, Strings>> cases = {
        {";;a;b;;c;", ";", {"a", "b", "c"}},
        {"(0, 1, 0, 0); (0, 1, 0, 0)", ";", {"(0, 1, 0, 0)", " (0, 1, 0, 0)"}},
        {";;;", ";", {}},
        {"", ";", {}},
        {"a b\tc", " \t", {"a", "b", "c"}},
    };
    for (const auto& [input, delimiters, expected] : cases) {
        // Seeding the output with "kept" shows that Split appends and never clears what was
        // already there.
        Strings out = {"kept"};
        Split(input, out, delimiters);
        Strings want = {"kept"};
        want.insert(want.end(), expected.begin(), expected.end());
        EXPECT_EQ(out, want) << input;
    }
}

// TextLines splits on '\n' alone: one final newline adds no empty last line, "\n" gives a single
// empty line, and a '\r' stays on its line.
TEST(TextLines, KeepsEmptyLinesAndALastLineWithoutItsNewline)
{
    const std::vector<std::pair<std::string, Strings>> cases = {
        {"", {}}, {"\n", {""}}, {"a\n\nb", {"a", "", "b"}}, {"a\n\nb\n", {"a", "", "b"}}, {"a\r\n", {"a\r"}},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(TextLines(text), expected) << text;
    }
}

// Runs of digits compare by value, so "taxi2" sorts before "taxi10" even though '1' comes before
// '2' as a character.
TEST(NaturalLess, OrdersDigitRunsByValue)
{
    EXPECT_TRUE(NaturalLess("taxi2.txt", "taxi10.txt"));
    EXPECT_FALSE(NaturalLess("taxi10.txt", "taxi2.txt"));
    EXPECT_TRUE(NaturalLess("race9.txt", "race12.txt"));
    EXPECT_TRUE(NaturalLess("a.txt", "b.txt"));
    // A string that is a prefix of another sorts first.
    EXPECT_TRUE(NaturalLess("taxi", "taxi1"));
    EXPECT_FALSE(NaturalLess("same", "same"));
    // Equal values with different spelling still get a strict order.
    EXPECT_NE(NaturalLess("a01", "a1"), NaturalLess("a1", "a01"));
}

// The pattern's wildcard sits in the last path component. The results are bare file names,
// appended after existing entries and put in natural order, so taxi10 comes after taxi2, while
// notes.md and race1.txt do not match.
TEST(ListFiles, MatchesWildcardInNaturalOrder)
{
    TempDir dir;
    for (const char* name : {"taxi10.txt", "taxi2.txt", "taxi1.txt", "notes.md", "race1.txt"}) {
        dir.Write(name, "x");
    }
    Strings out = {"kept"};
    ASSERT_TRUE(ListFiles((dir.Path().string() + "/taxi*.txt").c_str(), out));
    EXPECT_EQ(out, (Strings{"kept", "taxi1.txt", "taxi2.txt", "taxi10.txt"}));
}

// No match, a missing folder and a null pattern each return false, and none of them touches the
// output.
TEST(ListFiles, NoMatchOrMissingFolderLeavesOutputUnchanged)
{
    TempDir dir;
    dir.Write("a.txt", "x");
    Strings out = {"kept"};
    EXPECT_FALSE(ListFiles((dir.Path().string() + "/*.lvl").c_str(), out));
    EXPECT_FALSE(ListFiles((dir.Path().string() + "/missing/*.txt").c_str(), out));
    EXPECT_FALSE(ListFiles(nullptr, out));
    EXPECT_EQ(out, Strings{"kept"});
}

// UpdateTo takes milliseconds: 1000 then 1016 gives a step of (1016 - 1000) / 1000 = 0.016 s and a
// time of 1.016 s. Updating again to the same time gives a step of zero.
TEST(Timer, StepIsTheTimeBetweenTwoUpdates)
{
    CTimer timer;
    timer.UpdateTo(1000);
    timer.UpdateTo(1016);
    // 0.016 has no exact float form, so a tolerance is used.
    EXPECT_NEAR(timer.frameTime, 0.016f, 1e-6f);
    EXPECT_FLOAT_EQ(timer.now, 1.016f);
    timer.UpdateTo(1016);
    EXPECT_EQ(timer.frameTime, 0.0f);
}

} // namespace
