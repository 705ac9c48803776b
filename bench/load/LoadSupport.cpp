// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LoadSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "net/ClientRequests.h"
#include "net/MessageTable.h"
#include "support/DedicatedServer.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;

// Helpers for the load generator: building and sending batches, cutting received bytes into
// batches, checking answers against the message table, connecting from a spread of loopback source
// addresses, starting a server, and reading a process's figures from /proc. Readers return -1 and
// senders false on failure; only Fail ends the program.
constexpr uint32_t kFirstSpreadAddress = 0x7F010001; // 127.1.0.1
// Connection number n uses source address kFirstSpreadAddress + n mod 64, so connection 65 uses
// the second address.
constexpr uint64_t kSpreadAddresses = 64;

} // namespace

[[noreturn]] void Fail(const char* what)
{
    // Prints the message with the tool's prefix and exits with 1.
    std::fprintf(stderr, "qublo-server-load: %s\n", what);
    std::exit(1);
}

std::vector<uint8_t> Batch(uint32_t token, const Messages& messages)
{
    std::vector<uint8_t> bytes;
    EncodeBatch(token, messages, bytes);
    return bytes;
}

// angle is per racer and advances 0.1 per call; the position circles radius 1 around x 5, z 5.
// Example: angle 1.0 gives heading 30, x about 5.84, z about 5.54.
std::unique_ptr<CMessage> CirclingUpdate(float& angle)
{
    angle += 0.1f;
    StateUpdateRequest update;
    update.block.fuel = 80.0f;
    update.block.heading = std::fmod(angle * 30.0f, 360.0f);
    update.block.positionX = 5.0f + std::sin(angle);
    update.block.positionY = 0.5f;
    update.block.positionZ = 5.0f + std::cos(angle);
    return EncodeRequest(update);
}

bool SendAll(int fd, const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE.
        const ssize_t sent = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        // A full or interrupted send waits up to a second for room, then tries again.
        if (sent < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd out = {fd, POLLOUT, 0};
            poll(&out, 1, 1000);
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        done += static_cast<size_t>(sent);
    }
    return true;
}

ETake TakeBatch(std::vector<uint8_t>& in, BatchHeader& header, Messages& out)
{
    // Nothing is consumed until a whole batch is there; an incomplete one leaves in untouched.
    if (in.size() < kBatchHeaderSize) {
        return ETake::INCOMPLETE;
    }
    CWireReader headerReader(in.data(), kBatchHeaderSize);
    header.Read(headerReader);
    size_t at = kBatchHeaderSize;
    Messages messages;
    for (uint32_t i = 0; i < header.count; ++i) {
        if (in.size() - at < 2) {
            return ETake::INCOMPLETE;
        }
        // The two-byte big-endian length counts from the length bytes themselves, so 00 06 covers
        // a 6-byte message starting at the length.
        const size_t length = (size_t{in[at]} << 8) | in[at + 1];
        // Shorter than 4 bytes cannot hold a type and a status.
        if (length < 4) {
            return ETake::MALFORMED;
        }
        if (in.size() - at < length) {
            return ETake::INCOMPLETE;
        }
        messages.push_back(std::make_unique<CMessage>(static_cast<uint16_t>(length), in.data() + at));
        at += length;
    }
    // Only now are the batch's bytes removed; a count of 0 consumes just the header.
    in.erase(in.begin(), in.begin() + static_cast<long>(at));
    out = std::move(messages);
    return ETake::BATCH;
}

bool WellFormedAnswer(const CMessage& message)
{
    if (message.size < 4) {
        return false;
    }
    const uint8_t* data = message.GetData();
    const MessageInfo* info = FindMessage(data[2]);
    // The type must be known with an answer length, the status at most 7 and allowed by the type's
    // mask, and the message at least the fixed length.
    if (info == nullptr || info->answerLength == 0 || data[3] > 7 || (info->answerStatuses & (1u << data[3])) == 0 ||
        message.size < info->answerLength) {
        return false;
    }
    // An answer that grows does so by the count right behind its header.
    const size_t counted = info->answerStride > 0 ? (size_t{data[4]} << 8) | data[5] : 0;
    // Example: fixed length 6, stride 4 and count 3 must give exactly 18 bytes; a type without
    // stride must match its fixed length.
    return message.size == info->answerLength + counted * info->answerStride;
}

int PollTimeout(Clock::time_point wake, int longest)
{
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(wake - Clock::now()).count();
    // Rounds up to whole milliseconds so poll does not wake just before wake: 1500 us gives 2 ms,
    // a time already passed gives 0, anything past longest gives longest.
    return static_cast<int>(std::clamp<long long>((micros + 999) / 1000, 0, longest));
}

int ConnectSpread(uint16_t port, uint64_t connectionNumber)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(kFirstSpreadAddress + static_cast<uint32_t>(connectionNumber % kSpreadAddresses));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed bind or connect closes the socket and returns -1.
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    const int yes = 1;
    // Small batches leave at once instead of waiting to be merged.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    // Connected while blocking, then made non-blocking for the poll loop.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

std::unique_ptr<Process> SpawnServer(const std::string& path, const TempDir& work, uint16_t& port)
{
    work.Write("levels/1_load.txt", "load test level\n");
    Process::Options options;
    // Port 0 lets the system pick a port, which is read back from the running server.
    options.args = {path, "--multi-game", "--port", "0", "--levels", work.File("levels")};
    options.outputDir = work.Path().string();
    auto server = std::make_unique<Process>(options);
    port = WaitForListeningPort(*server, 10s);
    if (port == 0) {
        Fail("the server did not start listening");
    }
    return server;
}

double CpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // The command name can hold spaces and parentheses, so fields start after the last ')'.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) {
        return -1;
    }
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    // Counting on from 3 after ") ", fields 14 and 15 are user and system time in clock ticks.
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long StatusValue(pid_t pid, const std::string& key)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + ":", 0) == 0) {
            // atol skips the spaces after the colon and stops at the unit, so VmRSS gives its kB
            // number; a missing key gives -1.
            return std::atol(line.c_str() + key.size() + 1);
        }
    }
    return -1;
}

long OpenDescriptors(pid_t pid)
{
    std::error_code error;
    std::filesystem::directory_iterator entries("/proc/" + std::to_string(pid) + "/fd", error);
    if (error) {
        return -1;
    }
    long count = 0;
    // Counts the entries of /proc/pid/fd; an error while listing gives -1.
    for (auto it = entries; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) {
            return -1;
        }
        ++count;
    }
    return count;
}

double Percentile(std::vector<double>& values, double p)
{
    if (values.empty()) {
        return 0;
    }
    // Nearest rank without interpolation: 10 values with p 0.99 give index 9, with p 0.5 index 5,
    // the sixth smallest.
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    // Reorders values, which is why callers pass a copy.
    std::nth_element(values.begin(), values.begin() + static_cast<long>(index), values.end());
    return values[index];
}
