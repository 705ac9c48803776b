// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Another racer's taxi as the network client composes it from a position block. The
// record's name points at the copy held right here, always terminated; copies re-point
// it, so no record ever points into another structure (the player list it came from is
// rewritten by the network thread).
// Each record made anew gets a composition number of its own, which copies keep: a copy
// held elsewhere tells a record the client has composed since from one it already has.
// Threading: a map of them lives under the client's mutex; the numbering is atomic.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>

#include "body/PlayerState.h"

struct RemoteTaxi {
    static constexpr size_t kNameLength = 10;

    RemoteTaxi() : composition(nextComposition.fetch_add(1, std::memory_order_relaxed)) { state.name = name.data(); }
    RemoteTaxi(const RemoteTaxi& other)
        : state(other.state), name(other.name), placed(other.placed), composition(other.composition)
    {
        state.name = name.data();
    }
    RemoteTaxi& operator=(const RemoteTaxi& other)
    {
        state = other.state;
        name = other.name;
        placed = other.placed;
        composition = other.composition;
        state.name = name.data();
        return *this;
    }
    uint64_t Composition() const { return composition; }
    // At most kNameLength bytes of text; the copy stays terminated.
    void SetName(const char* text, size_t length)
    {
        name.fill(0);
        std::copy(text, text + std::min(length, kNameLength), name.begin());
        state.name = name.data();
    }

    PlayerState state;
    std::array<char, kNameLength + 1> name{};
    // False while the racer has never sent its block (all zero, at the origin): such a
    // record is neither drawn nor met.
    bool placed = false;

private:
    uint64_t composition;
    static inline std::atomic<uint64_t> nextComposition{1};
};

// The other racers by player id.
using RemoteTaxiMap = std::map<int32_t, RemoteTaxi>;
