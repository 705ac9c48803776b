// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/TokenBucket.h"

#include <algorithm>

CTokenBucket::CTokenBucket(uint32_t burst, uint32_t refillSeconds)
    : burst(burst), refillSeconds(std::max<uint32_t>(refillSeconds, 1)), tokens(burst)
{
}

bool CTokenBucket::Take(uint32_t now)
{
    Refill(now);
    if (tokens == 0) {
        return false;
    }
    --tokens;
    return true;
}

void CTokenBucket::Refill(uint32_t now)
{
    if (!started || now < since) {
        started = true;
        since = now;
        return;
    }
    const uint32_t periods = (now - since) / refillSeconds;
    if (periods == 0) {
        return;
    }
    // Compared before adding, so a long idle cannot wrap the count.
    tokens = periods >= burst - tokens ? burst : tokens + periods;
    since = tokens == burst ? now : since + periods * refillSeconds;
}
