// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The reading half that every stream over a real connection shares: reads go through a
// buffer, so a batch of small messages costs one receive, and the stop flag that
// Interrupt() raises ends every wait. A subclass supplies the receive itself (waiting in
// slices so that the flag and the deadline are seen) and its writes and closing.
//
// Threading: one thread reads and writes; the stop flag may be raised from any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/ByteStream.h"

class CBufferedStream : public CByteStream {
public:
    static constexpr size_t kBufferSize = 16 * 1024;

    EStreamResult WaitReadable(Clock::time_point deadline) override;
    EStreamResult Read(uint8_t* out, size_t count, Clock::time_point deadline) override;

protected:
    CBufferedStream() : buffer(kBufferSize) { }

    // Waits until bytes arrive or the deadline passes, then receives at most capacity of
    // them into `into`: Ok with got above 0, or why not.
    virtual EStreamResult Receive(uint8_t* into, size_t capacity, size_t& got, Clock::time_point deadline) = 0;

    bool IsInterrupted() const { return interrupted.load(); }
    void RaiseStop() { interrupted.store(true); }

private:
    EStreamResult Fill(Clock::time_point deadline);

    std::vector<uint8_t> buffer;
    size_t begin = 0;
    size_t end = 0;
    std::atomic<bool> interrupted{false};
};
