// A CByteStream over an SDL_net TCP socket that it owns. Reads go through a buffer, so a
// batch of small messages costs one receive; every wait polls the socket in slices of at
// most 100 ms and ends early on Interrupt(), which also shuts the socket down so that a
// write blocked on a peer that reads nothing returns at once.
//
// Threading: one thread reads and writes; Interrupt() may come from any thread.
#pragma once

#include <SDL_net.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "net/ByteStream.h"

class CSocketStream : public CByteStream {
public:
    static constexpr int kPollSliceMs = 100;

    explicit CSocketStream(TCPsocket socket);
    ~CSocketStream() override;
    CSocketStream(const CSocketStream&) = delete;
    CSocketStream& operator=(const CSocketStream&) = delete;

    EStreamResult WaitReadable(Clock::time_point deadline) override;
    EStreamResult Read(uint8_t* out, size_t count, Clock::time_point deadline) override;
    bool Write(const uint8_t* bytes, size_t count) override;
    void Interrupt() override;
    std::string PeerName() const override { return peerName; }

    void Close() override;

private:
    EStreamResult Fill(Clock::time_point deadline);

    TCPsocket socket;
    SDLNet_SocketSet set = nullptr;
    int descriptor = -1;
    std::string peerName;
    std::vector<uint8_t> buffer;
    size_t begin = 0;
    size_t end = 0;
    std::atomic<bool> interrupted{false};
    std::mutex closeMutex; // Interrupt() must not shut down a descriptor already closed and reused
    bool closed = false;
};
