// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/ServerAddress.h"

namespace {

constexpr unsigned long kMaxPort = 65535;

// An invalid result that carries only the reason: the host stays empty and the port 0.
ServerAddress Refused(const char* problem)
{
    ServerAddress refused;
    refused.problem = problem;
    return refused;
}

} // namespace

ServerAddress ParseServerAddress(const std::string& text, uint16_t defaultPort)
{
    if (text.size() > kMaxServerAddress) {
        return Refused("zu lang");
    }
    // The last colon splits host from port. With no colon, rfind gives npos and substr keeps the
    // whole text as the host.
    const size_t colon = text.rfind(':');
    const std::string host = text.substr(0, colon);
    if (host.empty()) {
        return Refused("kein Rechner");
    }
    for (const char c : host) {
        // One colon only: SDL_net speaks IPv4, so a colon in the host cannot be meant.
        if (c <= 0x20 || c >= 0x7F || c == ':') {
            return Refused("ungueltiges Zeichen");
        }
    }
    ServerAddress address;
    address.host = host;
    address.port = defaultPort;
    // Without a colon the default port stands.
    if (colon != std::string::npos) {
        const std::string digits = text.substr(colon + 1);
        unsigned long port = 0;
        for (const char c : digits) {
            // The check before each multiply refuses early: for "655360", 65536 is already over
            // the limit when the 0 comes.
            if (c < '0' || c > '9' || port > kMaxPort) {
                return Refused("ungueltiger Port");
            }
            port = port * 10 + static_cast<unsigned long>(c - '0');
        }
        // Catches "host:" with no digits, port 0, and a value that went over the limit on the last
        // digit, such as 65536.
        if (digits.empty() || port == 0 || port > kMaxPort) {
            return Refused("ungueltiger Port");
        }
        address.port = static_cast<uint16_t>(port);
    }
    address.valid = true;
    return address;
}
