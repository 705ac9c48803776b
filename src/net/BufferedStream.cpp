// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/BufferedStream.h"

#include <algorithm>
#include <cstring>

EStreamResult CBufferedStream::WaitReadable(Clock::time_point deadline)
{
    // The stop flag is checked before the buffer, so an interrupted stream reports Stopped even
    // when bytes are still waiting.
    if (IsInterrupted()) {
        return EStreamResult::Stopped;
    }
    if (begin < end) {
        return EStreamResult::Ok;
    }
    return Fill(deadline);
}

EStreamResult CBufferedStream::Fill(Clock::time_point deadline)
{
    size_t got = 0;
    // Fill only runs once the buffer is empty, so overwriting it loses nothing. On failure, begin
    // and end stay as they were.
    const EStreamResult received = Receive(buffer.data(), buffer.size(), got, deadline);
    if (received == EStreamResult::Ok) {
        begin = 0;
        end = got;
    }
    return received;
}

EStreamResult CBufferedStream::Read(uint8_t* out, size_t count, Clock::time_point deadline)
{
    size_t done = 0;
    while (done < count) {
        if (begin == end) {
            // A failure midway leaves the earlier bytes already copied into out and consumed; the
            // caller gets only the result.
            const EStreamResult filled = Fill(deadline);
            if (filled != EStreamResult::Ok) {
                return filled;
            }
        }
        const size_t take = std::min(count - done, end - begin);
        std::memcpy(out + done, buffer.data() + begin, take);
        begin += take;
        done += take;
    }
    // Even when all count bytes were copied, a raised stop flag turns the result into Stopped.
    return IsInterrupted() ? EStreamResult::Stopped : EStreamResult::Ok;
}
