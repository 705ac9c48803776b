// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The dedicated server's settings: from its command line and from a configuration file
// named by --config, whose keys are the long options without their dashes:
//
//   # a comment on a line of its own
//   port = 23456
//   multi-game = yes
//
// The command line wins over the file whatever the order of the two on it. Errors come
// back as text for standard error: a file's name its file and line ("FILE:LINE: ...").
// No window, no sockets: main() hands the result to the server.
//
//   ServerOptions options;
//   std::string error;
//   if (!ParseServerCommandLine(argc, argv, options, error)) { fputs(error, stderr); exit 2; }
//
// Threading: plain functions of their arguments, except that ParseServerCommandLine uses
// getopt_long's process-wide state (call it from one thread at a time).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "net/Protocol.h"

struct ServerOptions {
    // The total stays well below select()'s 1024 descriptors.
    static constexpr size_t kMaxConnections = 512;
    static constexpr size_t kDefaultPerAddress = 16;
    static constexpr long kDefaultIdleTimeout = 600;
    static constexpr long kMaxIdleTimeout = 86400;

    uint16_t port = kDefaultRacePort;
    size_t maxConnections = kMaxConnections;
    size_t maxPerAddress = kDefaultPerAddress;
    uint32_t idleTimeout = kDefaultIdleTimeout;
    std::string levelDir; // empty: the race levels that ship with the server
    bool multiGame = false;
    size_t bots = 0;
    int botSkill = 0;
    uint32_t bindHost = 0;  // IPv4 address to listen on, network byte order; 0: every one
    std::string bindText;   // the address as given, for the log; empty: every one
    std::string configFile; // the file read, if any
    bool help = false;
    bool version = false;
};

// argv as main() gets it (getopt_long may reorder it). False with the error lines.
bool ParseServerCommandLine(int argc, char** argv, ServerOptions& options, std::string& error);

// Applies the settings of a configuration file's text; `name` is the file's name in the
// error. A relative levels folder is taken from the file's own folder.
bool ApplyServerConfigText(const std::string& text, const std::string& name, ServerOptions& options,
                           std::string& error);

// Reads and applies one configuration file.
bool ApplyServerConfigFile(const std::string& path, ServerOptions& options, std::string& error);
