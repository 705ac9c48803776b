// Ports of the system's choosing on the loopback address, so no test ever needs the
// game's fixed port and tests running side by side never meet.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

// A listening socket on 127.0.0.1, held for the object's lifetime: its port is taken.
class HeldPort {
public:
    explicit HeldPort(int backlog = 4)
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(fd, backlog) == 0 && getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port = ntohs(address.sin_port);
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

// A port nobody listens on: taken from the system and given back at once.
inline uint16_t FreePort()
{
    return HeldPort().port;
}
