// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/NetSystem.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// netUsers counts successful NetInit calls not yet matched by NetQuit. netMutex guards it, so
// SDLNet_Init runs only for the first user and SDLNet_Quit only when the last one leaves.
std::mutex netMutex;
int netUsers = 0;

// SDL_net's socket record starts with these two members on every POSIX build of the
// 1.2 series; the descriptor found there is used only after the operating system
// confirms that it is a socket with the same addresses.
struct SdlNetSocketHead {
    int ready;
    int channel;
};

bool SameAddress(const sockaddr_in& a, const IPaddress& b)
{
    // Both structures hold the address and port in network byte order, so they compare without
    // conversion.
    return a.sin_family == AF_INET && a.sin_addr.s_addr == b.host && a.sin_port == b.port;
}

} // namespace

void IgnoreSigpipe()
{
    struct sigaction current = {};
    // Only the default disposition is replaced. Ignoring SIGPIPE makes a send to a closed peer
    // return an error instead of ending the process.
    if (sigaction(SIGPIPE, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
        return; // already ignored, or handled by the program itself
    }
    struct sigaction action = {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

bool NetInit()
{
    std::lock_guard<std::mutex> lock(netMutex);
    if (netUsers == 0 && SDLNet_Init() != 0) {
        return false;
    }
    ++netUsers;
    IgnoreSigpipe();
    return true;
}

void NetQuit()
{
    std::lock_guard<std::mutex> lock(netMutex);
    // A NetQuit without a matching NetInit does nothing, so the counter never goes negative.
    if (netUsers == 0) {
        return;
    }
    if (--netUsers == 0) {
        SDLNet_Quit();
    }
    IgnoreSigpipe();
}

int SocketDescriptor(TCPsocket socket)
{
    if (socket == nullptr) {
        return -1;
    }
    // Every failed check returns -1, so callers need only test for a negative value.
    const int fd = reinterpret_cast<const SdlNetSocketHead*>(socket)->channel;
    struct stat info = {};
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) {
        return -1;
    }
    sockaddr_in address = {};
    socklen_t length = sizeof address;
    const IPaddress* peer = SDLNet_TCP_GetPeerAddress(socket);
    if (peer != nullptr) {
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || !SameAddress(address, *peer)) {
            return -1;
        }
        return fd;
    }
    // A listening socket has no peer: it must be one that accepts.
    int accepting = 0;
    socklen_t optionLength = sizeof accepting;
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &optionLength) != 0 || accepting == 0) {
        return -1;
    }
    return fd;
}

bool TuneConnection(TCPsocket socket, int sendTimeoutMs)
{
    const int fd = SocketDescriptor(socket);
    if (fd < 0) {
        return false;
    }
    const int yes = 1;
    timeval timeout = {};
    // For example, 2500 ms gives 2 s and 500000 µs.
    timeout.tv_sec = sendTimeoutMs / 1000;
    timeout.tv_usec = (sendTimeoutMs % 1000) * 1000;
    // Both options are tried even when the first fails; the result is true only if both were set.
    const bool noDelay = setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes) == 0;
    const bool sendTimeout = setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) == 0;
    return noDelay && sendTimeout;
}

TCPsocket OpenListener(uint32_t host, uint16_t port)
{
    IPaddress any = {};
    SDLNet_Write32(INADDR_ANY, &any.host);
    // For a specific host, SDL_net opens on port 0 only to obtain its socket record; the real
    // listener is built below and moved onto SDL_net's descriptor.
    SDLNet_Write16(host == INADDR_ANY ? port : 0, &any.port);
    TCPsocket listener = SDLNet_TCP_Open(&any);
    if (listener == nullptr || host == INADDR_ANY) {
        return listener;
    }
    const int sdlFd = SocketDescriptor(listener);
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = host;
    address.sin_port = htons(port);
    // Address reuse and the non-blocking accept of SDL_net's own listener: a restart need
    // not wait, and taking every pending connection stops when there is none.
    const int flags = sdlFd >= 0 ? fcntl(sdlFd, F_GETFL) : -1;
    // dup3 makes SDL_net's descriptor number refer to the newly bound socket in place of the
    // port-0 one, so SDL_net's accepts use it. The && chain stops at the first step that fails.
    const bool ok = flags >= 0 && fd >= 0 && fcntl(fd, F_SETFL, flags) == 0 &&
                    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
                    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    listen(fd, SOMAXCONN) == 0 && dup3(fd, sdlFd, O_CLOEXEC) == sdlFd;
    // errno is saved here because close could change it.
    const int error = errno;
    if (fd >= 0) {
        // After dup3 the socket stays open through sdlFd, so this copy is closed on success as
        // well as on failure.
        close(fd);
    }
    if (!ok) {
        SDLNet_TCP_Close(listener);
        SDLNet_SetError("%s", sdlFd < 0 ? "Socket nicht gefunden" : std::strerror(error));
        return nullptr;
    }
    return listener;
}

uint16_t LocalPort(TCPsocket socket)
{
    const int fd = SocketDescriptor(socket);
    sockaddr_in address = {};
    socklen_t length = sizeof address;
    // The result is 0 for an unusable socket or a non-IPv4 address; otherwise it is the port in
    // host order.
    if (fd < 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.sin_family != AF_INET) {
        return 0;
    }
    return ntohs(address.sin_port);
}

void WidenListenQueue(TCPsocket socket, int backlog)
{
    const int fd = SocketDescriptor(socket);
    if (fd >= 0) {
        // Calling listen again on a listening socket changes its backlog; a failure is ignored.
        listen(fd, backlog);
    }
}

std::string PeerAddressText(TCPsocket socket)
{
    const IPaddress* peer = socket != nullptr ? SDLNet_TCP_GetPeerAddress(socket) : nullptr;
    if (peer == nullptr) {
        return "?";
    }
    const uint32_t host = ntohl(peer->host);
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", host >> 24, (host >> 16) & 0xFF, (host >> 8) & 0xFF, host & 0xFF,
                  static_cast<unsigned>(ntohs(peer->port)));
    return text;
}
