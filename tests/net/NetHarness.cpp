// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/NetHarness.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <thread>

#include "net/ClientRequests.h"
#include "net/ServerAnswers.h"

// Gives the server tests a controllable environment and two kinds of client that speak the batch
// wire format. TestWorld hands out lambdas that capture it, so the clock, token counter and log it
// supplies are only usable while the TestWorld lives. ClientBatch frames outgoing requests and
// ParseServerBatch splits answer bytes; both clients use them. LocalClient pushes batches through
// an in-memory stream into a CServerClient on the calling thread and remembers how much of the
// accumulated output it has already parsed. SocketClient does the same over loopback TCP,
// buffering partial reads until a whole batch parses.
TestWorld::TestWorld() = default;

ServerEnvironment TestWorld::Environment()
{
    ServerEnvironment env;
    // The clock reads the atomic at every call, so an Advance made by the test is seen by the
    // server's next read.
    env.clock = [this] { return now.load(); };
    // fetch_add returns the value before the increment, so with the default start the tokens come
    // out as 1000, 1001, 1002 and so on.
    env.newToken = [this] { return nextToken.fetch_add(1); };
    env.log = [this](const std::string& line) {
        // Server threads may log while a test reads the lines, so both sides take logMutex.
        std::lock_guard<std::mutex> lock(logMutex);
        log.push_back(line);
    };
    return env;
}

std::vector<std::string> TestWorld::LogLines() const
{
    std::lock_guard<std::mutex> lock(logMutex);
    // Returns a copy taken under the lock, so callers iterate without holding it while the server
    // goes on logging.
    return log;
}

bool TestWorld::Logged(const std::string& part) const
{
    // Matches any substring of any line; a part that is an empty string matches as soon as one
    // line exists.
    for (const std::string& line : LogLines()) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

LevelFolder::LevelFolder(int count)
{
    static const char* names[] = {"one", "two", "three", "four", "five", "six"};
    for (int i = 0; i < count; ++i) {
        // Names cycle every six files: for example, i = 7 gives "7_two.txt" holding "level 7\n".
        dir.Write(std::to_string(i) + "_" + names[i % 6] + ".txt", Content(i));
    }
}

bool ParseServerBatch(const std::vector<uint8_t>& bytes, size_t& offset, BatchHeader& header, Messages& out)
{
    size_t at = offset;
    // Remaining bytes are compared rather than the absolute end, so a short buffer reports an
    // incomplete batch and changes nothing.
    if (bytes.size() - at < kBatchHeaderSize) {
        return false;
    }
    CWireReader headerReader(bytes.data() + at, kBatchHeaderSize);
    header.Read(headerReader);
    at += kBatchHeaderSize;
    Messages parsed;
    for (uint32_t i = 0; i < header.count; ++i) {
        if (bytes.size() - at < kServerHeaderSize) {
            return false;
        }
        // Each message begins with a big-endian 16-bit length that includes its own header: the
        // bytes 0x01 0x02 give 258.
        const size_t length = (size_t{bytes[at]} << 8) | bytes[at + 1];
        // A length smaller than a header would be malformed; one larger than what is left means
        // the message has not fully arrived yet.
        if (length < kServerHeaderSize || bytes.size() - at < length) {
            return false;
        }
        parsed.push_back(std::make_unique<CMessage>(static_cast<uint16_t>(length), bytes.data() + at));
        at += length;
    }
    // out and offset are written only on success, so after a failed parse the caller can append
    // more bytes and retry from the same offset.
    out = std::move(parsed);
    offset = at;
    return true;
}

std::vector<uint8_t> ClientBatch(uint32_t token, const Messages& messages)
{
    std::vector<uint8_t> bytes;
    EncodeBatch(token, messages, bytes);
    return bytes;
}

Messages List(std::unique_ptr<CMessage> a, std::unique_ptr<CMessage> b, std::unique_ptr<CMessage> c,
              std::unique_ptr<CMessage> d)
{
    Messages list;
    // Null arguments are skipped and order is kept, so List(x) gives a one-message list.
    for (auto* m : {&a, &b, &c, &d}) {
        if (*m) {
            list.push_back(std::move(*m));
        }
    }
    return list;
}

uint8_t TypeOf(const CMessage& message)
{
    // Byte 2 follows the two length bytes; the message must hold at least three bytes here, and
    // four for StatusOf.
    return message.GetData()[2];
}

uint8_t StatusOf(const CMessage& message)
{
    return message.GetData()[3];
}

const CMessage* Find(const Messages& messages, MessageType type)
{
    for (const auto& message : messages) {
        if (TypeOf(*message) == static_cast<uint8_t>(type)) {
            return message.get();
        }
    }
    return nullptr;
}

size_t CountOf(const Messages& messages, MessageType type)
{
    size_t count = 0;
    for (const auto& message : messages) {
        count += TypeOf(*message) == static_cast<uint8_t>(type) ? 1 : 0;
    }
    return count;
}

LocalClient::LocalClient(CGameRegistry& registry)
{
    // The raw pointer is taken before ownership moves into the handler; it stays valid as long as
    // the handler does.
    auto memory = std::make_unique<CMemoryStream>(std::vector<uint8_t>{});
    stream = memory.get();
    handler = std::make_unique<CServerClient>(std::move(memory), registry);
    // The handler's id is only a starting value; LogIn replaces it with the id from the hello
    // answer.
    id = handler->GetPlayerId();
}

LocalClient::~LocalClient()
{
    handler->Finish();
}

bool LocalClient::Exchange(Messages requests, Messages& answers)
{
    return Exchange(std::move(requests), answers, token);
}

bool LocalClient::Exchange(Messages requests, Messages& answers, uint32_t tokenOverride)
{
    // Cleared first, so a failed exchange leaves answers empty rather than holding the previous
    // batch.
    answers.clear();
    stream->Append(ClientBatch(tokenOverride, requests));
    if (!handler->ServeBatch()) {
        return false;
    }
    BatchHeader header;
    // The stream's output only grows; outputRead advances past each parsed batch, so the next call
    // reads only the new answers.
    return ParseServerBatch(stream->Output(), outputRead, header, answers);
}

bool LocalClient::LogIn(const std::string& name)
{
    Messages answers;
    if (!Exchange(List(EncodeRequest(HelloRequest{PlayerName::FromString(name)})), answers) || answers.empty()) {
        return false;
    }
    HelloAnswer hello;
    if (!DecodeAnswer(*answers[0], hello)) {
        return false;
    }
    // Later Exchange calls without an override send this token.
    token = hello.token;
    id = hello.playerId;
    return true;
}

int LocalClient::CreateGame(const std::string& name, uint8_t maxPlayers, const std::vector<uint8_t>& keys,
                            uint8_t lateJoin, const std::string& password)
{
    CreateGameRequest create;
    create.name = GameName::FromString(name);
    create.maxPlayers = maxPlayers;
    create.lateJoin = lateJoin;
    create.spectatorsAllowed = 1;
    create.password = Password::FromString(password);
    Messages answers;
    Messages requests = List(EncodeRequest(create));
    // Each key becomes its own Add request, placed after the create request in the same batch.
    for (const uint8_t key : keys) {
        requests.push_back(EncodeRequest(ConfigureLevelsRequest{ELevelsMode::Add, {key}}));
    }
    // Status 1 in the first answer counts as created; anything else, or no answer, yields -1.
    if (!Exchange(std::move(requests), answers) || answers.empty() || StatusOf(*answers[0]) != 1) {
        return -1;
    }
    uint16_t gameId = 0;
    // The decode result is not checked, so a failed decode returns 0 as the game id.
    DecodeU16Answer(*answers[0], gameId);
    return gameId;
}

uint8_t LocalClient::Join(uint16_t gameId, const std::string& password)
{
    Messages answers;
    if (!Exchange(List(EncodeRequest(JoinGameRequest{gameId, Password::FromString(password)})), answers) ||
        answers.empty()) {
        return 0xFF;
    }
    return StatusOf(*answers[0]);
}

uint8_t LocalClient::Simple(MessageType type)
{
    Messages answers;
    if (!Exchange(List(EncodeRequest(type)), answers)) {
        return 0xFF;
    }
    // The answer is looked up by the request's own type, so it must carry the same type byte.
    const CMessage* answer = Find(answers, type);
    return answer != nullptr ? StatusOf(*answer) : 0xFF;
}

SocketClient::SocketClient(uint16_t port, const char* from, const char* to)
{
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Binding before connect fixes the source address; a bad address or failed bind leaves the
    // client unconnected instead of throwing.
    if (fd >= 0 && from != nullptr) {
        sockaddr_in local = {};
        local.sin_family = AF_INET;
        if (inet_pton(AF_INET, from, &local.sin_addr) != 1 ||
            bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            close(fd);
            fd = -1;
        }
    }
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (fd >= 0 && (inet_pton(AF_INET, to, &address.sin_addr) != 1 || (ntohl(address.sin_addr.s_addr) >> 24) != 127)) {
        close(fd);
        fd = -1;
    }
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        fd = -1;
    }
    const int yes = 1;
    if (fd >= 0) {
        // Disables batching of small writes so each batch goes out at once; failure is ignored.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    }
}

SocketClient::~SocketClient()
{
    Close();
}

void SocketClient::Close()
{
    if (fd >= 0) {
        close(fd);
        // Resetting fd makes Close idempotent, so the destructor after an explicit Close does
        // nothing.
        fd = -1;
    }
}

bool SocketClient::SendBytes(const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (fd >= 0 && done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE; the loop
        // resends what a partial send left over.
        const ssize_t sent = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        done += static_cast<size_t>(sent);
    }
    // A closed client reports failure even for an empty byte vector.
    return fd >= 0;
}

bool SocketClient::SendBatch(uint32_t token, const Messages& messages)
{
    return SendBytes(ClientBatch(token, messages));
}

bool SocketClient::ReceiveBatch(BatchHeader& header, Messages& out, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
        // Parsing restarts at the buffer's start each round; on success only the consumed bytes
        // are erased, keeping the start of any following batch.
        size_t offset = 0;
        if (ParseServerBatch(pending, offset, header, out)) {
            pending.erase(pending.begin(), pending.begin() + static_cast<long>(offset));
            return true;
        }
        // The remaining time is recomputed every round, so all polls together stay within limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (fd < 0 || left.count() <= 0) {
            return false;
        }
        pollfd waiting = {fd, POLLIN, 0};
        if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        uint8_t buffer[65536];
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        // Zero means the peer closed; it ends the wait like an error.
        if (got <= 0) {
            return false;
        }
        pending.insert(pending.end(), buffer, buffer + got);
    }
}

bool SocketClient::Exchange(uint32_t token, Messages requests, Messages& answers)
{
    BatchHeader header;
    // The header is discarded, and ReceiveBatch's default limit of five seconds applies.
    return SendBatch(token, requests) && ReceiveBatch(header, answers);
}

bool SocketClient::WaitClosed(std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd waiting = {fd, POLLIN, 0};
        if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        uint8_t buffer[4096];
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        // An orderly close (zero bytes) and a reset both count as closed; data received in between
        // is discarded and the loop polls again.
        if (got == 0 || (got < 0 && errno == ECONNRESET)) {
            return true;
        }
        if (got < 0) {
            return false;
        }
    }
    // Reached only when the client was already closed on entry, since the loop never changes fd.
    return false;
}
