// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Hands out 16-bit ids from a counter that keeps growing across servers, skipping every
// id still in use, so no id is given twice while its holder lives, also after the
// counter wraps. Player ids never take 0.
//
// Threading: any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

class CIdPool {
public:
    CIdPool(uint16_t first, bool zeroAllowed);

    // Nothing when every id is in use.
    std::optional<uint16_t> Acquire();
    void Release(uint16_t id);
    size_t InUse() const;

    // The process-wide pools: players from 1, games from 0.
    static CIdPool& Players();
    static CIdPool& Games();

private:
    mutable std::mutex mutex;
    std::vector<bool> used;
    uint32_t next;
    bool zeroAllowed;
    size_t inUse = 0;
};

// Holds one id of a pool and gives it back when it goes away.
class CIdLease {
public:
    explicit CIdLease(CIdPool& pool) : pool(pool), id(pool.Acquire()) { }
    ~CIdLease()
    {
        if (id) pool.Release(*id);
    }
    CIdLease(const CIdLease&) = delete;
    CIdLease& operator=(const CIdLease&) = delete;

    bool IsValid() const { return id.has_value(); }
    uint16_t Get() const { return id.value_or(0); }

private:
    CIdPool& pool;
    std::optional<uint16_t> id;
};
