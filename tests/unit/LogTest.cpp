// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The log lines: the level picks the stream, the text goes out exactly as formatted, and
// a sink sees level, tag and text instead of the streams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Log.h"

namespace {

// One call to the sink as Keep records it; the tag is copied into a std::string so it outlives the
// call.
struct SeenLine {
    ELogLevel level;
    std::string tag;
    std::string text;
};
// Shared by every test in this file; the sink test clears it first, so it only counts lines from
// its own writes.
std::vector<SeenLine> seen;

// Passed to logging::SetSink; each call appends one SeenLine, so the test can check order, level,
// tag and text.
void Keep(ELogLevel level, const char* tag, const std::string& text)
{
    seen.push_back({level, tag, text});
}

TEST(Log, TheLevelPicksTheStreamAndTheTextIsWrittenAsFormatted)
{
    struct Case {
        ELogLevel level;
        bool toStderr;
    };
    // Info goes to stdout, Warning and Error to stderr, and the other stream must stay empty.
    for (const Case c : {Case{ELogLevel::Info, false}, Case{ELogLevel::Warning, true}, Case{ELogLevel::Error, true}}) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // "a%sb" comes in as an argument and must not be expanded again; %.*s with precision 3
        // cuts "abcdef" to "abc". The second write has no newline and none is added, so the two
        // texts join into exactly `expected`.
        logging::Write(c.level, "settings", "Einstellungen %s, Zeile %d: %.*s\n", "a%sb", 7, 3, "abcdef");
        logging::Write(c.level, "client", "ohne Zeilenende");
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string expected = "Einstellungen a%sb, Zeile 7: abc\nohne Zeilenende";
        EXPECT_EQ(c.toStderr ? err : out, expected) << static_cast<int>(c.level);
        EXPECT_EQ(c.toStderr ? out : err, "") << static_cast<int>(c.level);
    }
}

TEST(Log, ASinkSeesLevelTagAndWholeTextInsteadOfTheStreams)
{
    seen.clear();
    logging::SetSink(Keep);
    // A 5000-character name shows the sink gets the whole formatted text, not a cut-off one.
    const std::string longName(5000, 'x');
    testing::internal::CaptureStderr();
    logging::Write(ELogLevel::Error, "files", "%s nicht lesbar\n", longName.c_str());
    logging::Write(ELogLevel::Info, "client", "%s", "");
    const std::string err = testing::internal::GetCapturedStderr();
    // Resetting the sink sends later writes, in this test and others, back to the streams.
    logging::SetSink(nullptr);

    EXPECT_EQ(err, "");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].level, ELogLevel::Error);
    EXPECT_EQ(seen[0].tag, "files");
    EXPECT_EQ(seen[0].text, longName + " nicht lesbar\n");
    EXPECT_EQ(seen[1].level, ELogLevel::Info);
    EXPECT_EQ(seen[1].text, "");

    testing::internal::CaptureStderr();
    logging::Write(ELogLevel::Error, "files", "wieder im Strom\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "wieder im Strom\n");
    // With the sink removed, Keep is not called again, so `seen` still holds 2.
    EXPECT_EQ(seen.size(), 2u);
}

} // namespace
