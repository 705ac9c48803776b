// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Field access to wire bytes at fixed offsets, checked against the buffer's end.
//
// CWireReader: a read that reaches past the end yields zero for the missing bytes and
// marks the reader short. Requests from clients use that as is (missing payload bytes
// count as zero); strict decoders refuse a short read.
// CWireWriter: a write past the end writes nothing and marks the writer failed.
//
// Threading: one object per thread; they only look at the caller's buffer.
#pragma once

#include <cstddef>
#include <cstdint>

class CWireReader {
public:
    CWireReader(const uint8_t* data, size_t size) : data(data), size(size) { }

    uint8_t U8(size_t offset);
    uint16_t U16BE(size_t offset);
    uint16_t U16LE(size_t offset);
    uint32_t U32BE(size_t offset);
    float F32LE(size_t offset);
    // Copies count bytes; the part beyond the end is filled with zeros.
    void Bytes(size_t offset, uint8_t* out, size_t count);
    // Reads nothing: whether count bytes from offset are there; marks the reader short
    // when not.
    bool Expect(size_t offset, size_t count);

    bool Short() const { return isShort; }
    size_t Size() const { return size; }

private:
    bool Has(size_t offset, size_t count) const;

    const uint8_t* data;
    size_t size;
    bool isShort = false;
};

class CWireWriter {
public:
    CWireWriter(uint8_t* data, size_t size) : data(data), size(size) { }

    void U8(size_t offset, uint8_t value);
    void U16BE(size_t offset, uint16_t value);
    void U16LE(size_t offset, uint16_t value);
    void U32BE(size_t offset, uint32_t value);
    void F32LE(size_t offset, float value);
    void Bytes(size_t offset, const uint8_t* bytes, size_t count);
    void Zeros(size_t offset, size_t count);

    bool Failed() const { return failed; }

private:
    bool Has(size_t offset, size_t count);

    uint8_t* data;
    size_t size;
    bool failed = false;
};
