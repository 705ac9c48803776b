// Another racer's taxi as the network client keeps it. The record's name points at the
// copy held right here, always terminated; copies re-point it, so no record ever points
// into another structure (the player list it came from is rewritten by the network thread).
// Threading: the client keeps its map under its own lock and hands out copies only.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>

#include "player/PlayerState.h"

struct RemoteTaxi {
    static constexpr size_t kNameLength = 10;

    RemoteTaxi() { state.name = name.data(); }
    RemoteTaxi(const RemoteTaxi& other) : state(other.state), name(other.name), placed(other.placed)
    {
        state.name = name.data();
    }
    RemoteTaxi& operator=(const RemoteTaxi& other)
    {
        state = other.state;
        name = other.name;
        placed = other.placed;
        state.name = name.data();
        return *this;
    }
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
};

// The other racers by player id.
using RemoteTaxiMap = std::map<int32_t, RemoteTaxi>;
