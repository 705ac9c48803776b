// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The client's connection: a CByteStream over a TCP descriptor that it owns, opened with a
// deadline (SDL_net's own open waits for minutes on an address that does not answer, and
// cannot take over a descriptor opened elsewhere). Reads go through the buffer of
// CBufferedStream; every wait polls the descriptor in slices of at most 100 ms and ends
// early on Interrupt(), which also shuts the connection down so that a write waiting on a
// peer that reads nothing returns at once.
//
//     IPaddress address;                       // resolved by SDLNet_ResolveHost
//     auto stream = CDescriptorStream::Open(address, 5000, 10000);
//     if (stream != nullptr) { stream->Write(bytes, count); ... }
//
// Threading: one thread reads and writes; Interrupt() may come from any thread.
#pragma once

#include <SDL_net.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "net/BufferedStream.h"

class CDescriptorStream : public CBufferedStream {
public:
    static constexpr int kPollSliceMs = 100;

    // One TCP connection to the address (host and port in network order, as SDL_net
    // resolves them), established within connectTimeoutMs; null when it is not. A write
    // that makes no progress for sendTimeoutMs fails.
    static std::unique_ptr<CDescriptorStream> Open(const IPaddress& address, uint32_t connectTimeoutMs,
                                                   uint32_t sendTimeoutMs);

    CDescriptorStream(int descriptor, uint32_t sendTimeoutMs);
    ~CDescriptorStream() override;
    CDescriptorStream(const CDescriptorStream&) = delete;
    CDescriptorStream& operator=(const CDescriptorStream&) = delete;

    bool Write(const uint8_t* bytes, size_t count) override;
    void Interrupt() override;
    void Close() override;
    std::string PeerName() const override { return peerName; }

protected:
    EStreamResult Receive(uint8_t* into, size_t capacity, size_t& got, Clock::time_point deadline) override;

private:
    // Waits in slices until the descriptor is ready for events; Ok, TimedOut or Stopped.
    EStreamResult WaitFor(short events, Clock::time_point deadline);

    int descriptor;
    const uint32_t sendTimeoutMs;
    std::string peerName;
    std::mutex closeMutex; // Interrupt() must not shut down a descriptor already closed and reused
    bool closed = false;
};
