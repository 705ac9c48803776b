// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The pause after wrong passwords, per address, on a clock the test moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/server/JoinGuard.h"

namespace {

constexpr uint32_t kA = 0x0200007F; // 127.0.0.2 in network byte order
constexpr uint32_t kB = 0x0300007F; // 127.0.0.3

struct Step {
    uint32_t host;
    uint32_t at; // seconds on the server clock
    bool wrong;  // a wrong guess is made (after asking whether it may be checked)
    bool mayCheck;
    uint32_t penaltyAfter; // seconds left after the step
};

TEST(JoinGuard, WrongGuessesCostADoublingCappedPausePerAddress)
{
    const std::vector<Step> steps = {
        {kA, 100, true, true, 0},   // a typo
        {kA, 101, true, true, 0},   // a retype
        {kA, 102, false, true, 0},  // the right one after two wrong ones: no pause
        {kA, 102, true, true, 1},   // the third wrong one within a minute: 1 s
        {kA, 102, false, false, 1}, // refused unchecked while it runs, even the right one
        {kB, 102, false, true, 0},  // another address is not slowed down
        {kA, 103, true, true, 2},   // the right one waits no more than the pause: checked at 103
        {kA, 105, true, true, 4},    {kA, 109, true, true, 8},
        {kA, 117, true, true, 16},   {kA, 133, true, true, 30}, // capped
        {kA, 150, false, false, 13}, {kA, 163, true, true, 30}, // still capped while guesses come within a minute
        {kA, 223, false, true, 0},                              // quiet for a minute: forgiven
        {kA, 223, true, true, 0},                               // and the count starts afresh
        {kB, 223, true, true, 0},
    };
    CJoinGuard guard;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_EQ(guard.MayCheck(step.host, step.at), step.mayCheck);
        if (step.wrong) {
            guard.RecordWrong(step.host, step.at);
        }
        EXPECT_EQ(guard.PenaltyLeft(step.host, step.at), step.penaltyAfter);
    }
}

TEST(JoinGuard, ReportsCountsOnceAMinuteAndForgetsQuietAddresses)
{
    CJoinGuard guard;
    for (int i = 0; i < 3; ++i) {
        guard.RecordWrong(kA, 100);
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(guard.MayCheck(kA, 100));
    }
    auto reports = guard.TakeDueReports(100);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].wrongPasswords, 3u);
    EXPECT_EQ(reports[0].refusedUnchecked, 5u);
    EXPECT_EQ(CJoinGuard::ReportLine(reports[0]).find("Adresse 127.0.0.2: 3 falsche Passwoerter, 5 Beitritte"), 0u)
        << CJoinGuard::ReportLine(reports[0]);

    guard.RecordWrong(kA, 110);
    EXPECT_TRUE(guard.TakeDueReports(150).empty()) << "one line a minute per address";
    reports = guard.TakeDueReports(160);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].wrongPasswords, 1u);
    EXPECT_EQ(reports[0].refusedUnchecked, 0u);

    EXPECT_EQ(guard.AddressCount(), 1u);
    EXPECT_TRUE(guard.TakeDueReports(200).empty());
    EXPECT_EQ(guard.AddressCount(), 0u) << "nothing to pause or report a minute on";
}

TEST(JoinGuard, AFullTableDropsTheQuietestAddress)
{
    CJoinGuard guard;
    for (uint32_t i = 0; i < CJoinGuard::kMaxAddresses; ++i) {
        guard.RecordWrong(i + 1, 1000 + i);
    }
    EXPECT_EQ(guard.AddressCount(), CJoinGuard::kMaxAddresses);
    guard.RecordWrong(0xFFFFFFFF, 5000);
    EXPECT_EQ(guard.AddressCount(), CJoinGuard::kMaxAddresses);
    for (int i = 0; i < 3; ++i) {
        guard.RecordWrong(CJoinGuard::kMaxAddresses, 5000); // the newest of the crowd stays
    }
    EXPECT_GT(guard.PenaltyLeft(CJoinGuard::kMaxAddresses, 5000), 0u);
}

} // namespace
