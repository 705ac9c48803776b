// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The dedicated server program as tests start it: on a port of the system's choosing,
// which its log line names.
#pragma once

#include <chrono>
#include <cstdint>
#include <regex>
#include <string>

#include "support/Process.h"
#include "support/Wait.h"

// The port from the server's "Server lauscht auf Port N" line; 0 when the line has not
// come within the time or the server ended first.
inline uint16_t WaitForListeningPort(Process& server, std::chrono::milliseconds limit)
{
    uint16_t port = 0;
    Eventually(
        [&] {
            std::smatch match;
            const std::string out = server.Stdout();
            if (std::regex_search(out, match, std::regex("Server lauscht auf Port ([0-9]+)"))) {
                port = static_cast<uint16_t>(std::stoi(match[1]));
            }
            return port != 0 || !server.Running();
        },
        limit);
    return port;
}
