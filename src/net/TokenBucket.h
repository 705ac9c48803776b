// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A token bucket on a clock of whole seconds: up to `burst` takes at once, then one more
// for every `refillSeconds` that pass. A full bucket keeps no credit for later, a long
// idle only fills it, and a clock that goes backwards refills nothing (the bucket starts
// counting again from the earlier time).
#pragma once

#include <cstdint>

class CTokenBucket {
public:
    CTokenBucket(uint32_t burst, uint32_t refillSeconds);

    // One token at `now`, if there is one.
    bool Take(uint32_t now);
    uint32_t Tokens() const { return tokens; }

private:
    void Refill(uint32_t now);

    uint32_t burst;
    uint32_t refillSeconds;
    uint32_t tokens;
    bool started = false;
    uint32_t since = 0; // the time up to which refills are counted
};
