// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Framing of the game's protocol: batches and message headers.
//
// Batch (both directions):
//   0  4  token   the connection's session token (0 before log-in)
//   4  4  count   messages that follow; a server reads only the last byte
//
// Message header:
//   client to server:  0 2 total length | 2 1 type               (payload at 3)
//   server to client:  0 2 total length | 2 1 type | 3 1 status  (payload at 4)
//
// A message is at most 65,535 bytes, header included.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/WireIO.h"

// The TCP port a race server listens on and a client connects to, unless told otherwise.
constexpr uint16_t kDefaultRacePort = 12345;
// Seconds from a round start answer to the round itself.
constexpr uint32_t kRoundStartDelay = 3;

constexpr size_t kBatchHeaderSize = 8;
constexpr size_t kClientHeaderSize = 3;
constexpr size_t kServerHeaderSize = 4;
constexpr size_t kMaxMessageSize = 65535;

struct BatchHeader {
    uint32_t token = 0;
    uint32_t count = 0;

    void Read(CWireReader& in)
    {
        token = in.U32BE(0);
        count = in.U32BE(4);
    }
    void Write(CWireWriter& out) const
    {
        out.U32BE(0, token);
        out.U32BE(4, count);
    }
};

// How many records of recordSize fit behind fixedSize bytes in one message.
constexpr size_t MaxRecordsInMessage(size_t fixedSize, size_t recordSize)
{
    return (kMaxMessageSize - fixedSize) / recordSize;
}
