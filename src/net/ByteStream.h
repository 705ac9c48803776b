// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The bytes of one connection, as a connection handler sees them: exact reads with a
// deadline, whole writes, and a way for another thread to cut a wait short. A socket
// stands behind it in the game; tests and the fuzzer put bytes from memory there.
//
// Threading: one thread reads and writes; Interrupt() may come from any thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

enum class EStreamResult {
    Ok,
    Closed,   // the peer closed the connection, or a receive failed
    TimedOut, // the deadline passed first
    Stopped,  // Interrupt() was called
};

class CByteStream {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~CByteStream() = default;

    // Waits until at least one byte can be read.
    virtual EStreamResult WaitReadable(Clock::time_point deadline) = 0;
    // Fills out with exactly count bytes.
    virtual EStreamResult Read(uint8_t* out, size_t count, Clock::time_point deadline) = 0;
    // True when all count bytes were handed to the connection.
    virtual bool Write(const uint8_t* bytes, size_t count) = 0;
    // Makes waits end with Stopped as soon as possible, and every later call too.
    virtual void Interrupt() = 0;
    // Ends the connection; later reads report Closed and writes fail. Safe against a
    // concurrent Interrupt().
    virtual void Close() = 0;
    // The peer's address for log lines, such as "127.0.0.1:40312".
    virtual std::string PeerName() const = 0;
};
