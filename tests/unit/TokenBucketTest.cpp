// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "net/TokenBucket.h"

namespace {

// One take at a time: the clock then, and whether the bucket lets it through.
struct Take {
    uint32_t now;
    bool passes;
};

// Each case builds a new bucket from burst and refillSeconds, then checks each take against its
// clock reading.
struct BucketCase {
    const char* name;
    uint32_t burst;
    uint32_t refillSeconds;
    std::vector<Take> takes;
};

TEST(TokenBucket, LetsABurstThroughThenRefillsAtItsRate)
{
    // With refillSeconds 3, a take at 2 fails and one at 3 passes. The failed takes at 4 and 5
    // keep the time counted from 3, so 6 passes. Backward or wrapping clocks add nothing, and an
    // idle of 100 s refills only up to burst.
    const BucketCase cases[] = {
        {"burst, then nothing in the same second",
         5,
         1,
         {{10, true}, {10, true}, {10, true}, {10, true}, {10, true}, {10, false}, {10, false}}},
        {"one a second after the burst",
         2,
         1,
         {{10, true}, {10, true}, {10, false}, {11, true}, {11, false}, {12, true}, {12, false}}},
        {"a slow refill keeps the part of a period already passed",
         1,
         3,
         {{0, true}, {2, false}, {3, true}, {4, false}, {5, false}, {6, true}}},
        {"a long idle fills the bucket but never past its burst",
         3,
         1,
         {{0, true},
          {0, true},
          {0, true},
          {4000000000u, true},
          {4000000000u, true},
          {4000000000u, true},
          {4000000000u, false}}},
        {"a full bucket keeps no credit: after the idle the rate starts again",
         2,
         1,
         {{0, true}, {100, true}, {100, true}, {100, false}, {101, true}, {101, false}}},
        {"a clock that goes backwards refills nothing",
         2,
         1,
         {{100, true}, {100, true}, {50, false}, {50, false}, {51, true}, {51, false}}},
        {"a clock that wraps round refills nothing at the wrap", 1, 1, {{0xFFFFFFFFu, true}, {0, false}, {1, true}}},
        {"a bucket without burst lets nothing through", 0, 1, {{0, false}, {10, false}}},
    };
    for (const BucketCase& c : cases) {
        // A new bucket starts with burst tokens, so the first burst takes at one moment all pass.
        CTokenBucket bucket(c.burst, c.refillSeconds);
        for (size_t i = 0; i < c.takes.size(); ++i) {
            EXPECT_EQ(bucket.Take(c.takes[i].now), c.takes[i].passes) << c.name << ", take " << i;
        }
    }
}

} // namespace
