// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The word beside a count on the screens: singular for one only.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "view/CountWord.h"

namespace {

TEST(CountWord, OneTakesTheSingularEveryOtherCountThePlural)
{
    struct Case {
        long long count;
        const char* word;
    };
    const Case cases[] = {
        {1, "Sekunde"},    {-1, "Sekunde"},       {0, "Sekunden"},       {2, "Sekunden"},
        {3, "Sekunden"},   {11, "Sekunden"},      {21, "Sekunden"},      {-2, "Sekunden"},
        {101, "Sekunden"}, {INT_MAX, "Sekunden"}, {INT_MIN, "Sekunden"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(CountWord(c.count, "Sekunde", "Sekunden")), c.word) << c.count;
    }
}

} // namespace
