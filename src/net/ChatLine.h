// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One chat line as the client received it: who sent it, its text made fit to be shown, and
// when it came. The client keeps the newest; the chat view labels and cuts them.
// Threading: plain values and functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct ChatLine {
    uint16_t senderId = 0;
    std::string text;        // printable ASCII only
    uint64_t receivedAt = 0; // the client's millisecond clock
};

namespace chat {

// Received text as it may be shown: bytes outside printable ASCII become '?', and the
// text ends at the first zero byte.
std::string Printable(const uint8_t* bytes, size_t size);

} // namespace chat
