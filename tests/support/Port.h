// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Ports of the system's choosing on the loopback address, so no test ever needs the
// game's fixed port and tests running side by side never meet.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace testport {

// Binds the socket to a port of the system's choosing on 127.0.0.1; that port, or 0.
inline uint16_t BindLoopback(int fd)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return 0;
    }
    return ntohs(address.sin_port);
}

} // namespace testport

// A listening socket on 127.0.0.1, held for the object's lifetime: its port is taken.
class HeldPort {
public:
    explicit HeldPort(int backlog = 4)
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        const uint16_t bound = testport::BindLoopback(fd);
        if (bound != 0 && listen(fd, backlog) == 0) {
            port = bound;
        }
    }
    ~HeldPort()
    {
        if (fd >= 0) {
            close(fd);
        }
    }
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;

    // For connecting to it.
    sockaddr_in Address() const
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        return address;
    }

    int fd = -1;
    uint16_t port = 0; // 0 when no port could be taken
};

// A port nobody listens on and the system hands to nobody else while this object lives:
// bound with address reuse but never listening. Connections to it are refused; a server
// that binds with address reuse (as the game's does) may still listen on it. A port given
// back at once would be free for other tests' connections and servers to take meanwhile.
class ReservedPort {
public:
    ReservedPort()
    {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        if (fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0) {
            port = testport::BindLoopback(fd);
        }
    }
    ~ReservedPort()
    {
        if (fd >= 0) {
            close(fd);
        }
    }
    ReservedPort(const ReservedPort&) = delete;
    ReservedPort& operator=(const ReservedPort&) = delete;

    int fd = -1;
    uint16_t port = 0; // 0 when no port could be taken
};
