// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/WireIO.h"

#include <cstring>

bool CWireReader::Has(size_t offset, size_t count) const
{
    // Subtracting from size instead of adding offset + count cannot wrap around. Testing offset <=
    // size first keeps size - offset from going below zero. With size 10, offset 8 and count 3, 3
    // > 2 fails.
    return offset <= size && count <= size - offset;
}

uint8_t CWireReader::U8(size_t offset)
{
    uint8_t value = 0;
    Bytes(offset, &value, 1);
    return value;
}

uint16_t CWireReader::U16BE(size_t offset)
{
    uint8_t b[2];
    Bytes(offset, b, 2);
    return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

uint16_t CWireReader::U16LE(size_t offset)
{
    uint8_t b[2];
    Bytes(offset, b, 2);
    return static_cast<uint16_t>((b[1] << 8) | b[0]);
}

uint32_t CWireReader::U32BE(size_t offset)
{
    uint8_t b[4];
    Bytes(offset, b, 4);
    // Each byte is widened to uint32_t before shifting, so a byte of 0x80 or more shifted by 24
    // never passes through a signed int.
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

float CWireReader::F32LE(size_t offset)
{
    uint8_t b[4];
    Bytes(offset, b, 4);
    // The bytes are put together low byte first, then memcpy carries the bit pattern into the
    // float without any numeric conversion.
    const uint32_t bits = (uint32_t{b[3]} << 24) | (uint32_t{b[2]} << 16) | (uint32_t{b[1]} << 8) | b[0];
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void CWireReader::Bytes(size_t offset, uint8_t* out, size_t count)
{
    // A zero-length read returns before Has, so it never marks the reader short, even at an offset
    // past the end.
    if (count == 0) {
        return;
    }
    if (Has(offset, count)) {
        std::memcpy(out, data + offset, count);
        return;
    }
    // On a partial read the whole output is zeroed and then the bytes that exist are copied in.
    // With size 10, offset 8 and count 4, out[0..1] hold data[8..9] and out[2..3] stay 0. When
    // offset >= size, nothing is copied.
    isShort = true;
    std::memset(out, 0, count);
    if (offset < size) {
        std::memcpy(out, data + offset, size - offset);
    }
}

bool CWireReader::Expect(size_t offset, size_t count)
{
    if (Has(offset, count)) {
        return true;
    }
    // Expect sets the same flag as a short Bytes, so one Short() check after a series of reads
    // covers both.
    isShort = true;
    return false;
}

bool CWireWriter::Has(size_t offset, size_t count)
{
    if (offset <= size && count <= size - offset) {
        return true;
    }
    // Unlike the reader's Has, this one records the failure, which is why it is not const.
    failed = true;
    return false;
}

void CWireWriter::U8(size_t offset, uint8_t value)
{
    Bytes(offset, &value, 1);
}

void CWireWriter::U16BE(size_t offset, uint16_t value)
{
    const uint8_t b[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    Bytes(offset, b, 2);
}

void CWireWriter::U16LE(size_t offset, uint16_t value)
{
    const uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    Bytes(offset, b, 2);
}

void CWireWriter::U32BE(size_t offset, uint32_t value)
{
    const uint8_t b[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                          static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    Bytes(offset, b, 4);
}

void CWireWriter::F32LE(size_t offset, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const uint8_t b[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16),
                          static_cast<uint8_t>(bits >> 24)};
    Bytes(offset, b, 4);
}

void CWireWriter::Bytes(size_t offset, const uint8_t* bytes, size_t count)
{
    // A write that does not fit writes no bytes at all, not even the ones that would fit. Count
    // zero returns before Has, so it never sets failed.
    if (count == 0 || !Has(offset, count)) {
        return;
    }
    std::memcpy(data + offset, bytes, count);
}

void CWireWriter::Zeros(size_t offset, size_t count)
{
    if (count == 0 || !Has(offset, count)) {
        return;
    }
    std::memset(data + offset, 0, count);
}
