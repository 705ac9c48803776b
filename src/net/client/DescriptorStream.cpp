// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/client/DescriptorStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

using Clock = CByteStream::Clock;

// Milliseconds from now to the deadline, clamped at 0 so that a passed deadline reads as 0, which
// callers take as timed out rather than passing poll a negative, endless wait; e.g. a deadline 40
// ms ahead gives 40, and one 5 ms behind gives 0.
int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

// The outcome of a non-blocking connect once the descriptor is writable, or at the deadline.
bool Established(int fd, Clock::time_point deadline)
{
    // The loop exists only to restart a poll cut short by a signal; each pass recomputes the time
    // left, so retries never run past the deadline.
    while (true) {
        const int left = MillisecondsLeft(deadline);
        if (left == 0) {
            return false;
        }
        pollfd entry{fd, POLLOUT, 0};
        const int ready = poll(&entry, 1, left);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready != 1) {
            return false;
        }
        int error = 0;
        socklen_t length = sizeof error;
        // Being writable does not mean being connected: a refused or failed connect also wakes
        // poll, and only SO_ERROR tells the two apart.
        return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
}

std::string AddressText(const IPaddress& address)
{
    const uint32_t host = ntohl(address.host);
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", host >> 24, (host >> 16) & 0xFF, (host >> 8) & 0xFF, host & 0xFF,
                  static_cast<unsigned>(ntohs(address.port)));
    return text;
}

} // namespace

std::unique_ptr<CDescriptorStream> CDescriptorStream::Open(const IPaddress& address, uint32_t connectTimeoutMs,
                                                           uint32_t sendTimeoutMs)
{
    // The deadline is fixed before the socket is made, so the connect and every poll retry share
    // one budget of connectTimeoutMs.
    const auto deadline = Clock::now() + std::chrono::milliseconds(connectTimeoutMs);
    // Non-blocking so that connect returns at once with EINPROGRESS and the wait can be bounded;
    // CLOEXEC keeps the descriptor out of child processes.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return nullptr;
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = address.host; // both already in network order
    target.sin_port = address.port;
    // A connect may succeed at once; otherwise EINPROGRESS, or EINTR after which the connect goes
    // on in the background, leaves the outcome to Established, and any other errno fails. errno is
    // read only when connect did not return 0.
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0 ||
                           ((errno == EINPROGRESS || errno == EINTR) && Established(fd, deadline));
    if (!connected) {
        close(fd);
        return nullptr;
    }
    // Batches are small and answered at once: no waiting to fill a segment.
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    auto stream = std::make_unique<CDescriptorStream>(fd, sendTimeoutMs);
    // Only Open knows the address; a stream built straight from a descriptor keeps the
    // constructor's "?".
    stream->peerName = AddressText(address);
    return stream;
}

CDescriptorStream::CDescriptorStream(int descriptor, uint32_t sendTimeoutMs)
    : descriptor(descriptor), sendTimeoutMs(sendTimeoutMs), peerName("?")
{
}

CDescriptorStream::~CDescriptorStream()
{
    Close();
}

void CDescriptorStream::Close()
{
    // The stop is raised before locking so that a wait on another thread ends at its next poll
    // slice rather than polling a descriptor closed under it.
    RaiseStop();
    std::lock_guard<std::mutex> lock(closeMutex);
    // Makes Close idempotent: a second call, such as the destructor's after an explicit Close,
    // returns here instead of closing a number that may by now belong to another descriptor.
    if (closed) {
        return;
    }
    closed = true;
    if (descriptor >= 0) {
        close(descriptor);
        descriptor = -1;
    }
}

void CDescriptorStream::Interrupt()
{
    RaiseStop();
    std::lock_guard<std::mutex> lock(closeMutex);
    if (!closed && descriptor >= 0) {
        // shutdown rather than close: the descriptor stays valid for the reading thread while a
        // blocked send or recv returns at once. It runs under closeMutex so that it never hits a
        // number Close has freed.
        shutdown(descriptor, SHUT_RDWR);
    }
}

EStreamResult CDescriptorStream::WaitFor(short events, Clock::time_point deadline)
{
    while (true) {
        // Checked before each slice, so an Interrupt from another thread is seen within
        // kPollSliceMs even when poll itself does not wake.
        if (IsInterrupted()) {
            return EStreamResult::Stopped;
        }
        const int left = MillisecondsLeft(deadline);
        if (left == 0) {
            return EStreamResult::TimedOut;
        }
        pollfd entry{descriptor, events, 0};
        // At most one slice per poll; e.g. 250 ms left waits 100, 100, then 50 ms.
        const int ready = poll(&entry, 1, std::min(left, kPollSliceMs));
        if (ready < 0 && errno != EINTR) {
            return EStreamResult::Closed;
        }
        // Errors and hang-ups count as ready: the following call reports them.
        if (ready > 0) {
            // Checked again because Interrupt's shutdown itself makes the descriptor ready, and
            // that wake must read as Stopped, not as data.
            return IsInterrupted() ? EStreamResult::Stopped : EStreamResult::Ok;
        }
    }
}

// Waits for data, then takes whatever has arrived.
EStreamResult CDescriptorStream::Receive(uint8_t* into, size_t capacity, size_t& got, Clock::time_point deadline)
{
    if (descriptor < 0) {
        return EStreamResult::Closed;
    }
    while (true) {
        const EStreamResult waited = WaitFor(POLLIN, deadline);
        if (waited != EStreamResult::Ok) {
            return waited;
        }
        // recv takes only what has arrived, up to capacity, so got may be less than capacity.
        const ssize_t received = recv(descriptor, into, capacity, 0);
        if (received > 0) {
            got = static_cast<size_t>(received);
            return EStreamResult::Ok;
        }
        // Spurious readiness or a signal: it waits again, within the same deadline.
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            continue;
        }
        // A 0 from recv is the peer's orderly end; after Interrupt's shutdown the same result
        // reads as Stopped.
        return IsInterrupted() ? EStreamResult::Stopped : EStreamResult::Closed;
    }
}

// The deadline starts again with every piece that goes out: only a peer that takes
// nothing for sendTimeoutMs fails the write.
bool CDescriptorStream::Write(const uint8_t* bytes, size_t count)
{
    if (IsInterrupted() || descriptor < 0) {
        return false;
    }
    size_t done = 0;
    auto deadline = Clock::now() + std::chrono::milliseconds(sendTimeoutMs);
    while (done < count) {
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE
        // that would end the process.
        const ssize_t sent = send(descriptor, bytes + done, count - done, MSG_NOSIGNAL);
        if (sent > 0) {
            done += static_cast<size_t>(sent);
            // E.g. with sendTimeoutMs at 10000, a peer that takes one piece every 9 seconds never
            // fails the write, however long it lasts.
            deadline = Clock::now() + std::chrono::milliseconds(sendTimeoutMs);
            continue;
        }
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        // Only a full send buffer (EAGAIN or EWOULDBLOCK) waits for room; a 0, any other error, a
        // timeout or a stop fails the write.
        if (sent == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || WaitFor(POLLOUT, deadline) != EStreamResult::Ok) {
            return false;
        }
    }
    // A write that completed while Interrupt came still reports failure, so the caller sees the
    // stop.
    return !IsInterrupted();
}
