// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A connection made of memory: reads come from a fixed input, writes are collected.
// The end of the input reads as a closed connection; deadlines never pass.
#pragma once

#include <atomic>
#include <vector>

#include "net/ByteStream.h"

class CMemoryStream : public CByteStream {
public:
    explicit CMemoryStream(std::vector<uint8_t> input, bool keepOutput = true);

    EStreamResult WaitReadable(Clock::time_point deadline) override;
    EStreamResult Read(uint8_t* out, size_t count, Clock::time_point deadline) override;
    bool Write(const uint8_t* bytes, size_t count) override;
    void Interrupt() override { interrupted.store(true); }
    void Close() override { interrupted.store(true); }
    std::string PeerName() const override { return "memory"; }

    // Appends more input (before the reader has reached the end).
    void Append(const std::vector<uint8_t>& bytes);
    const std::vector<uint8_t>& Output() const { return output; }
    size_t OutputSize() const { return outputSize; }

private:
    std::vector<uint8_t> input;
    size_t position = 0;
    bool keepOutput;
    std::vector<uint8_t> output;
    size_t outputSize = 0;
    std::atomic<bool> interrupted{false};
};
