// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The server address a player types on the join and Internet screens: a host (an IPv4
// address or a name), optionally followed by ":port". Window-free.
//
//     "127.0.0.7"       -> host 127.0.0.7, the game's race port
//     "localhost:23456" -> host localhost, port 23456
//
// Refused, with the reason for the log: an empty host, a host holding a colon or anything
// but printable ASCII, a port that is not 1..65535 in decimal digits, more than
// kMaxServerAddress characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// "127.255.255.254:65535": as long as an IPv4 address with a port gets.
inline constexpr size_t kMaxServerAddress = 21;

struct ServerAddress {
    std::string host;
    uint16_t port = 0;
    bool valid = false;
    const char* problem = ""; // why not valid, for the log
};

// The typed text as host and port; without ":port" the port is defaultPort.
ServerAddress ParseServerAddress(const std::string& text, uint16_t defaultPort);
