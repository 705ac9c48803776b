// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What every part of one server shares and never changes once the server exists: the
// race levels, the clock, the source of session tokens and where log lines go.
// Tests and the fuzzer put their own clock and tokens here.
//
// Threading: immutable after construction; the functions it holds must be callable from
// any thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/server/IdPool.h"
#include "net/server/LevelTable.h"

struct ServerEnvironment {
    static constexpr size_t kMaxBots = 15;

    std::function<uint32_t()> clock;                  // server clock in whole seconds
    std::function<uint32_t()> newToken;               // session tokens, never 0
    std::function<void(const std::string& line)> log; // one line, no line end; null: silent
    // Lines about what the server itself failed to do (no port, an unreadable level); null:
    // they go to log like the others.
    std::function<void(const std::string& line)> logError;
    // The IPv4 address to listen on, network byte order; 0: every address.
    uint32_t bindHost = 0;
    // A connection that sends no complete batch for idleLimit, or takes longer than
    // messageLimit to finish a message it has begun, is dropped.
    std::chrono::milliseconds idleLimit{10000};
    std::chrono::milliseconds messageLimit{2000};
    size_t maxConnections = 512;
    // Seats of maxConnections that only an address holding fewer than two connections
    // may take, so a few busy addresses cannot fill the server; 0: none.
    size_t reservedSeats = 0;
    // A connection in no game that sends nothing but the time, list and login requests
    // for this many seconds of the server clock is closed; 0: never.
    uint32_t lobbyIdleSeconds = 0;
    // Computer drivers in every new game (0 to kMaxBots) and their skill (0 to 3).
    size_t bots = 0;
    int botSkill = 0;
    // Live connections one IPv4 address may hold; 0: no such limit (the server inside
    // the game, whose players may all sit behind one address).
    size_t maxPerAddress = 0;
    // Where player and game ids come from: the process-wide pools unless a fuzzer or a
    // test wants ids that start afresh.
    CIdPool* playerIds = nullptr;
    CIdPool* gameIds = nullptr;
    // Reads a level file for a map message; null: straight from the level folder. Tests
    // put a slow disk here.
    std::function<CLevelTable::EReadResult(const CLevelTable& levels, uint8_t key, std::vector<uint8_t>& bytes)>
        readLevel;
};

// The C runtime's time, tokens from the operating system's random source, lines to stdout,
// error lines to stderr.
ServerEnvironment DefaultServerEnvironment();

uint32_t SystemClockSeconds();
// Drawn from the operating system's random source; never 0.
uint32_t RandomSessionToken();

// A name or other received text made safe for a log line: bytes outside printable ASCII
// become '?', so a name can neither break a line nor inject terminal controls.
std::string PrintableText(const std::string& text);

class CServerContext {
public:
    CServerContext(const std::string& levelDir, ServerEnvironment env);

    const CLevelTable& Levels() const { return levels; }
    uint32_t Now() const { return env.clock(); }
    const ServerEnvironment& Env() const { return env; }
    CIdPool& PlayerIds() const { return *env.playerIds; }
    CIdPool& GameIds() const { return *env.gameIds; }
    // The whole level file, as CLevelTable::ReadFile; may block on the disk.
    CLevelTable::EReadResult ReadLevel(uint8_t key, std::vector<uint8_t>& bytes) const;
    uint32_t NewToken() const;
    // printf-style with this program's own formats only; received texts go in as "%s" arguments.
    void Log(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    // The same for the environment's error lines.
    void LogError(const char* format, ...) const __attribute__((format(printf, 2, 3)));

private:
    CLevelTable levels;
    ServerEnvironment env;
};
