// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A CByteStream over an SDL_net TCP socket that it owns. Reads go through the buffer of
// CBufferedStream; every wait polls the socket in slices of at most 100 ms and ends early
// on Interrupt(), which also shuts the socket down so that a write blocked on a peer that
// reads nothing returns at once.
//
// Threading: one thread reads and writes; Interrupt() may come from any thread.
#pragma once

#include <SDL_net.h>

#include <mutex>
#include <string>

#include "net/BufferedStream.h"

class CSocketStream : public CBufferedStream {
public:
    static constexpr int kPollSliceMs = 100;

    explicit CSocketStream(TCPsocket socket);
    ~CSocketStream() override;
    CSocketStream(const CSocketStream&) = delete;
    CSocketStream& operator=(const CSocketStream&) = delete;

    bool Write(const uint8_t* bytes, size_t count) override;
    void Interrupt() override;
    std::string PeerName() const override { return peerName; }

    void Close() override;

protected:
    EStreamResult Receive(uint8_t* into, size_t capacity, size_t& got, Clock::time_point deadline) override;

private:
    TCPsocket socket;
    SDLNet_SocketSet set = nullptr;
    int descriptor = -1;
    std::string peerName;
    std::mutex closeMutex; // Interrupt() must not shut down a descriptor already closed and reused
    bool closed = false;
};
