// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/SocketStream.h"

#include <sys/socket.h>

#include <algorithm>
#include <climits>

#include "net/NetSystem.h"

// The descriptor and peer text are taken while the socket is still open. If the one-socket set
// cannot be allocated, set stays null and Receive reports Closed.
CSocketStream::CSocketStream(TCPsocket socket)
    : socket(socket), descriptor(SocketDescriptor(socket)), peerName(PeerAddressText(socket))
{
    set = SDLNet_AllocSocketSet(1);
    if (set != nullptr && socket != nullptr) {
        SDLNet_TCP_AddSocket(set, socket);
    }
}

CSocketStream::~CSocketStream()
{
    Close();
}

void CSocketStream::Close()
{
    // The stop is raised before taking the lock so that a wait on another thread ends at its next
    // poll slice. The lock shared with Interrupt keeps shutdown from reaching a descriptor already
    // closed here.
    RaiseStop();
    std::lock_guard<std::mutex> lock(closeMutex);
    if (closed) {
        return;
    }
    // Makes a second call a no-op, such as the destructor running after an explicit Close.
    closed = true;
    if (set != nullptr) {
        SDLNet_FreeSocketSet(set);
        set = nullptr;
    }
    if (socket != nullptr) {
        SDLNet_TCP_Close(socket);
        socket = nullptr;
    }
}

void CSocketStream::Interrupt()
{
    RaiseStop();
    std::lock_guard<std::mutex> lock(closeMutex);
    if (!closed && descriptor >= 0) {
        // Shutdown rather than close: it wakes a blocked send or receive, while the socket itself
        // stays owned until Close frees it.
        shutdown(descriptor, SHUT_RDWR);
    }
}

// Waits for data in slices, then takes whatever has arrived.
EStreamResult CSocketStream::Receive(uint8_t* into, size_t capacity, size_t& got, Clock::time_point deadline)
{
    if (socket == nullptr || set == nullptr) {
        return EStreamResult::Closed;
    }
    while (true) {
        if (IsInterrupted()) {
            return EStreamResult::Stopped;
        }
        const auto now = Clock::now();
        if (now >= deadline) {
            return EStreamResult::TimedOut;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        // Waits no longer than the time left and no longer than 100 ms. With 250 ms left the slice
        // is 100 ms; with 0.4 ms left the count truncates to 0 and is raised to 1 ms.
        const auto slice = static_cast<Uint32>(std::clamp<long long>(left, 1, kPollSliceMs));
        const int ready = SDLNet_CheckSockets(set, slice);
        if (ready < 0) {
            return EStreamResult::Closed;
        }
        if (ready > 0 && SDLNet_SocketReady(socket)) {
            break;
        }
    }
    if (IsInterrupted()) {
        return EStreamResult::Stopped;
    }
    // SDL_net takes an int, so the capacity is cut to INT_MAX.
    const int received = SDLNet_TCP_Recv(socket, into, static_cast<int>(std::min<size_t>(capacity, INT_MAX)));
    if (received <= 0) {
        // A receive that ends after Interrupt's shutdown counts as a stop, not a lost peer.
        return IsInterrupted() ? EStreamResult::Stopped : EStreamResult::Closed;
    }
    got = static_cast<size_t>(received);
    return EStreamResult::Ok;
}

bool CSocketStream::Write(const uint8_t* bytes, size_t count)
{
    if (IsInterrupted() || socket == nullptr) {
        return false;
    }
    size_t done = 0;
    while (done < count) {
        const int piece = static_cast<int>(std::min<size_t>(count - done, INT_MAX));
        const int sent = SDLNet_TCP_Send(socket, bytes + done, piece);
        // Any short send is treated as failure with no retry, since SDL_net returns less than
        // asked only when the socket failed.
        if (sent < piece) {
            return false;
        }
        done += static_cast<size_t>(piece);
    }
    return true;
}
