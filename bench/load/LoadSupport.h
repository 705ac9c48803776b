// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What both modes of the load generator share: loopback sockets spread over many source
// addresses, whole answer batches cut from a byte stream and checked, the server's
// figures from /proc, and the server started on a free port.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/Message.h"
#include "net/Protocol.h"

class Process;
class TempDir;

using Clock = std::chrono::steady_clock;
using Messages = std::vector<std::unique_ptr<CMessage>>;

[[noreturn]] void Fail(const char* what);

std::vector<uint8_t> Batch(uint32_t token, const Messages& messages);
// A racer's next position on its circle round the level's middle; angle moves on a step.
std::unique_ptr<CMessage> CirclingUpdate(float& angle);
// Blocks (on a non-blocking socket too) until every byte is out; false when the peer is gone.
bool SendAll(int fd, const std::vector<uint8_t>& bytes);

enum class ETake { INCOMPLETE, BATCH, MALFORMED };
// Takes one whole answer batch off the front of in. MALFORMED: a message length below
// the server's 4-byte header, after which the stream cannot be followed.
ETake TakeBatch(std::vector<uint8_t>& in, BatchHeader& header, Messages& out);
// A server message as the server must send it: a known type of its side, a status that
// type may carry, and exactly the length its fixed fields and counts make.
bool WellFormedAnswer(const CMessage& message);

// The poll timeout until `wake`, in whole milliseconds rounded up and at most `longest`.
// Rounded down, a send due within the next millisecond made poll return at once, and the
// generator spun through every socket for as long.
int PollTimeout(Clock::time_point wake, int longest);

// A TCP connection to the port on loopback, from 127.1.0.x (x cycling through 64
// addresses by connection number) so one address never holds more than a few of many
// racers; non-blocking once connected. -1 when it cannot be made.
int ConnectSpread(uint16_t port, uint64_t connectionNumber);

// Starts the dedicated server on a free port with one generated level (multi-game), its
// output in the work folder.
std::unique_ptr<Process> SpawnServer(const std::string& path, const TempDir& work, uint16_t& port);

// The server's figures: CPU seconds so far, a /proc/PID/status value (kB, or a count for
// "Threads"), the number of open descriptors. -1 when unreadable.
double CpuSeconds(pid_t pid);
long StatusValue(pid_t pid, const std::string& key);
long OpenDescriptors(pid_t pid);

// The p-quantile (0..1) of the values, which it reorders; 0 for none.
double Percentile(std::vector<double>& values, double p);
