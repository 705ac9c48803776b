#include "net/SocketStream.h"

#include <sys/socket.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "net/NetSystem.h"

namespace {

constexpr size_t kBufferSize = 16 * 1024;

} // namespace

CSocketStream::CSocketStream(TCPsocket socket)
    : socket(socket), descriptor(SocketDescriptor(socket)), peerName(PeerAddressText(socket)), buffer(kBufferSize)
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
    interrupted.store(true);
    std::lock_guard<std::mutex> lock(closeMutex);
    if (closed) {
        return;
    }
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
    interrupted.store(true);
    std::lock_guard<std::mutex> lock(closeMutex);
    if (!closed && descriptor >= 0) {
        shutdown(descriptor, SHUT_RDWR);
    }
}

EStreamResult CSocketStream::WaitReadable(Clock::time_point deadline)
{
    if (interrupted.load()) {
        return EStreamResult::Stopped;
    }
    if (begin < end) {
        return EStreamResult::Ok;
    }
    return Fill(deadline);
}

// Waits for data in slices, then takes whatever has arrived into the buffer.
EStreamResult CSocketStream::Fill(Clock::time_point deadline)
{
    if (socket == nullptr || set == nullptr) {
        return EStreamResult::Closed;
    }
    while (true) {
        if (interrupted.load()) {
            return EStreamResult::Stopped;
        }
        const auto now = Clock::now();
        if (now >= deadline) {
            return EStreamResult::TimedOut;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        const auto slice = static_cast<Uint32>(std::clamp<long long>(left, 1, kPollSliceMs));
        const int ready = SDLNet_CheckSockets(set, slice);
        if (ready < 0) {
            return EStreamResult::Closed;
        }
        if (ready > 0 && SDLNet_SocketReady(socket)) {
            break;
        }
    }
    if (interrupted.load()) {
        return EStreamResult::Stopped;
    }
    const int got = SDLNet_TCP_Recv(socket, buffer.data(), static_cast<int>(buffer.size()));
    if (got <= 0) {
        return interrupted.load() ? EStreamResult::Stopped : EStreamResult::Closed;
    }
    begin = 0;
    end = static_cast<size_t>(got);
    return EStreamResult::Ok;
}

EStreamResult CSocketStream::Read(uint8_t* out, size_t count, Clock::time_point deadline)
{
    size_t done = 0;
    while (done < count) {
        if (begin == end) {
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
    return interrupted.load() ? EStreamResult::Stopped : EStreamResult::Ok;
}

bool CSocketStream::Write(const uint8_t* bytes, size_t count)
{
    if (interrupted.load() || socket == nullptr) {
        return false;
    }
    size_t done = 0;
    while (done < count) {
        const int piece = static_cast<int>(std::min<size_t>(count - done, INT_MAX));
        const int sent = SDLNet_TCP_Send(socket, bytes + done, piece);
        if (sent < piece) {
            return false;
        }
        done += static_cast<size_t>(piece);
    }
    return true;
}
