// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/server/IdPool.h"

namespace {

// One flag per possible 16-bit id, so `used` covers every uint16_t value and `next` wraps from
// 65535 back to 0.
constexpr uint32_t kIdCount = 65536;

} // namespace

CIdPool::CIdPool(uint16_t first, bool zeroAllowed) : used(kIdCount, false), next(first), zeroAllowed(zeroAllowed) { }

std::optional<uint16_t> CIdPool::Acquire()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Each id is tried at most once, starting from `next`. For example, with `next` at 65535 in
    // the player pool, 65535 is tried, 0 is skipped, then 1. After 65536 tries every id was taken.
    for (uint32_t tries = 0; tries < kIdCount; ++tries) {
        const auto candidate = static_cast<uint16_t>(next);
        next = (next + 1) % kIdCount;
        if ((candidate == 0 && !zeroAllowed) || used[candidate]) {
            continue;
        }
        used[candidate] = true;
        ++inUse;
        return candidate;
    }
    return std::nullopt;
}

void CIdPool::Release(uint16_t id)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Releasing an id that is not in use changes nothing, so `inUse` never drops twice for one id.
    if (used[id]) {
        used[id] = false;
        --inUse;
    }
}

size_t CIdPool::InUse() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return inUse;
}

CIdPool& CIdPool::Players()
{
    static CIdPool pool(1, false);
    return pool;
}

CIdPool& CIdPool::Games()
{
    static CIdPool pool(0, true);
    return pool;
}
