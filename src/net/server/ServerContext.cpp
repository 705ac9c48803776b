// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/server/ServerContext.h"

#include <sys/random.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>

namespace {

// One lock for both sinks, so a line's text, its line end and the flush go out together before any
// other thread's line, whichever stream each uses.
std::mutex outputMutex;

void LogTo(std::FILE* stream, const std::string& line)
{
    std::lock_guard<std::mutex> lock(outputMutex);
    std::fputs(line.c_str(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

void LogToStdout(const std::string& line)
{
    LogTo(stdout, line);
}

void LogToStderr(const std::string& line)
{
    LogTo(stderr, line);
}

// One line, formatted, to a sink that may be null (silent).
void FormatTo(const std::function<void(const std::string& line)>& sink, const char* format, va_list args)
{
    if (!sink) {
        return;
    }
    // vsnprintf cuts a longer result to 511 characters and still ends it with a NUL, so a
    // 600-character line arrives as its first 511 characters.
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    sink(line);
}

} // namespace

uint32_t SystemClockSeconds()
{
    return static_cast<uint32_t>(std::time(nullptr));
}

uint32_t RandomSessionToken()
{
    // Up to 16 rounds, each trying getrandom and then /dev/urandom; a draw of 0 counts as a
    // failure like a short read, because 0 is never a valid token.
    for (int attempt = 0; attempt < 16; ++attempt) {
        uint32_t token = 0;
        // With flags 0 the call may return fewer than 4 bytes, for instance when a signal
        // interrupts it; anything but exactly 4 bytes falls through to the file.
        if (getrandom(&token, sizeof token, 0) == static_cast<ssize_t>(sizeof token) && token != 0) {
            return token;
        }
        if (std::FILE* source = std::fopen("/dev/urandom", "rb")) {
            const size_t got = std::fread(&token, sizeof token, 1, source);
            std::fclose(source);
            if (got == 1 && token != 0) {
                return token;
            }
        }
    }
    // No random source at all: still never 0, and different for every call.
    static std::atomic<uint32_t> fallback{0x9E3779B9u};
    const uint32_t token = fallback.fetch_add(0x9E3779B9u) ^ static_cast<uint32_t>(std::time(nullptr));
    return token != 0 ? token : 1;
}

ServerEnvironment DefaultServerEnvironment()
{
    ServerEnvironment env;
    env.clock = &SystemClockSeconds;
    env.newToken = &RandomSessionToken;
    env.log = &LogToStdout;
    env.logError = &LogToStderr;
    return env;
}

std::string PrintableText(const std::string& text)
{
    std::string printable = text;
    for (char& c : printable) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) {
            c = '?';
        }
    }
    return printable;
}

CServerContext::CServerContext(const std::string& levelDir, ServerEnvironment env)
    : levels(levelDir), env(std::move(env))
{
    // Missing clock and token sources get the system ones, so Now() and NewToken() can call them
    // without checks; a null log is left as it is and means silence.
    if (!this->env.clock) {
        this->env.clock = &SystemClockSeconds;
    }
    if (!this->env.newToken) {
        this->env.newToken = &RandomSessionToken;
    }
    // Without pools of their own, tests and servers draw ids from the process-wide pools.
    if (this->env.playerIds == nullptr) {
        this->env.playerIds = &CIdPool::Players();
    }
    if (this->env.gameIds == nullptr) {
        this->env.gameIds = &CIdPool::Games();
    }
}

CLevelTable::EReadResult CServerContext::ReadLevel(uint8_t key, std::vector<uint8_t>& bytes) const
{
    // A readLevel set in the environment replaces the disk read entirely, so it alone decides the
    // result and fills the bytes.
    return env.readLevel ? env.readLevel(levels, key, bytes) : levels.ReadFile(key, bytes);
}

uint32_t CServerContext::NewToken() const
{
    uint32_t token = env.newToken();
    // Keeps the never-0 rule even for a token source from a test or fuzzer that hands out 0.
    while (token == 0) {
        token = env.newToken();
    }
    return token;
}

void CServerContext::Log(const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    FormatTo(env.log, format, args);
    va_end(args);
}

void CServerContext::LogError(const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    // Error lines fall back to the plain log; when both are null, FormatTo drops the line.
    FormatTo(env.logError ? env.logError : env.log, format, args);
    va_end(args);
}
