// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/MemoryStream.h"

#include <cstring>

CMemoryStream::CMemoryStream(std::vector<uint8_t> input, bool keepOutput)
    : input(std::move(input)), keepOutput(keepOutput)
{
}

// The deadline is ignored. The stream is readable only while unread input remains; at the end of
// the input it reports Closed.
EStreamResult CMemoryStream::WaitReadable(Clock::time_point)
{
    if (interrupted.load()) {
        return EStreamResult::Stopped;
    }
    return position < input.size() ? EStreamResult::Ok : EStreamResult::Closed;
}

EStreamResult CMemoryStream::Read(uint8_t* out, size_t count, Clock::time_point)
{
    if (interrupted.load()) {
        return EStreamResult::Stopped;
    }
    // Reads are all or nothing: asking for 6 bytes with 4 left consumes those 4 without copying
    // them and reports Closed.
    if (count > input.size() - position) {
        position = input.size();
        return EStreamResult::Closed;
    }
    // This guard lets a zero-length read pass a null out.
    if (count > 0) {
        std::memcpy(out, input.data() + position, count);
    }
    position += count;
    return EStreamResult::Ok;
}

bool CMemoryStream::Write(const uint8_t* bytes, size_t count)
{
    if (interrupted.load()) {
        return false;
    }
    // outputSize counts every written byte, even when keepOutput discards the bytes themselves.
    outputSize += count;
    if (keepOutput) {
        output.insert(output.end(), bytes, bytes + count);
    }
    return true;
}

void CMemoryStream::Append(const std::vector<uint8_t>& bytes)
{
    input.insert(input.end(), bytes.begin(), bytes.end());
}
