// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game against a server that breaks the protocol: answers of wrong lengths, counts
// that overrun the batch, a level file as large as a message allows, answers for games
// it never joined, and then silence. The game drives its client through the race
// set-up, as the join screen and the lobby do; whatever the server sends, the client
// logs it, gives up the connection or ignores the answer, and the screens' questions
// (connection failed, in a game, race running) answer within a bounded time.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "flow/RaceSetup.h"
#include "level/LevelWorld.h"
#include "net/ClientRequests.h"
#include "net/NetHarness.h"
#include "net/ServerAnswers.h"
#include "net/SetupGame.h"
#include "support/RaceSteps.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kAnswerTimeoutMs = 2500;
constexpr uint16_t kListedGame = 7;

// A server on a free loopback port that answers the client's n-th batch with the n-th
// scripted reply (given the types of the requests in it), the last reply answering every
// later batch. A reply of no bytes makes it fall silent: it reads on and never answers
// again.
class ScriptedServer {
public:
    using Reply = std::function<Bytes(const std::vector<uint8_t>& requestTypes)>;

    explicit ScriptedServer(std::vector<Reply> replies) : replies(std::move(replies))
    {
        listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listenFd < 0 || bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listenFd, 4) != 0 || getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port = ntohs(address.sin_port);
        thread = std::thread([this] { Serve(); });
    }
    ~ScriptedServer()
    {
        stop = true;
        if (thread.joinable()) {
            thread.join();
        }
        close(listenFd);
    }
    uint16_t Port() const { return port; }
    size_t BatchesReceived() const { return batches.load(); }

private:
    // Bytes until the wanted count has arrived; false once stopped or the client is gone.
    bool ReadSome(int fd, Bytes& in, size_t wanted)
    {
        while (in.size() < wanted) {
            pollfd waiting = {fd, POLLIN, 0};
            if (stop || poll(&waiting, 1, 50) < 0) {
                return false;
            }
            uint8_t buffer[4096];
            const ssize_t got = (waiting.revents & (POLLIN | POLLHUP)) != 0 ? recv(fd, buffer, sizeof buffer, 0) : -1;
            if (got == 0) {
                return false;
            }
            if (got > 0) {
                in.insert(in.end(), buffer, buffer + got);
            }
        }
        return true;
    }
    // One whole client batch off the front of in: the types of its messages.
    bool ReadBatch(int fd, Bytes& in, std::vector<uint8_t>& types)
    {
        if (!ReadSome(fd, in, kBatchHeaderSize)) {
            return false;
        }
        const size_t count = in[7];
        size_t at = kBatchHeaderSize;
        types.clear();
        for (size_t i = 0; i < count; ++i) {
            if (!ReadSome(fd, in, at + 3)) {
                return false;
            }
            const size_t length = (size_t{in[at]} << 8) | in[at + 1];
            types.push_back(in[at + 2]);
            if (length < 3 || !ReadSome(fd, in, at + length)) {
                return false;
            }
            at += length;
        }
        in.erase(in.begin(), in.begin() + static_cast<long>(at));
        return true;
    }
    void Serve()
    {
        int fd = -1;
        while (!stop && fd < 0) {
            pollfd waiting = {listenFd, POLLIN, 0};
            if (poll(&waiting, 1, 50) > 0) {
                fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            }
        }
        Bytes in;
        std::vector<uint8_t> types;
        bool silent = replies.empty();
        while (fd >= 0 && ReadBatch(fd, in, types)) {
            const size_t n = std::min(batches++, replies.size() - 1);
            const Bytes reply = silent ? Bytes{} : replies[n](types);
            silent = reply.empty();
            send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
        if (fd >= 0) {
            close(fd);
        }
    }

    std::vector<Reply> replies;
    int listenFd = -1;
    uint16_t port = 0;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<size_t> batches{0};
};

Bytes BatchOf(const Messages& messages)
{
    Bytes bytes;
    EncodeBatch(0, messages, bytes);
    return bytes;
}

// A raw server message: length, type, status, payload.
Bytes RawMessage(uint16_t length, uint8_t type, uint8_t status, const Bytes& payload = {})
{
    Bytes bytes = {static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), type, status};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

// A batch header announcing count messages, followed by whatever bytes are given.
Bytes RawBatch(uint32_t count, const Bytes& messages)
{
    Bytes bytes = {0,
                   0,
                   0,
                   1,
                   static_cast<uint8_t>(count >> 24),
                   static_cast<uint8_t>(count >> 16),
                   static_cast<uint8_t>(count >> 8),
                   static_cast<uint8_t>(count)};
    bytes.insert(bytes.end(), messages.begin(), messages.end());
    return bytes;
}

GameInfo ListedGame(GameState state = GameState::Waiting)
{
    GameInfo game;
    game.id = kListedGame;
    game.name = GameName::FromString("FALLE");
    game.state = state;
    game.maxPlayers = 8;
    game.lateJoin = 1;
    game.roundCount = 1;
    return game;
}

Bytes Silence(const std::vector<uint8_t>&)
{
    return {};
}

// The log-in and the game list, as an honest server answers the first batch.
Bytes Welcome(const std::vector<uint8_t>&)
{
    Messages answers;
    answers.push_back(EncodeHelloAnswer(4242, 5));
    answers.push_back(EncodeGameListAnswer(1, {ListedGame()}));
    return BatchOf(answers);
}

class HostileServer : public ::testing::Test {
protected:
    // The join screen against the scripted server: connected, logged in, game listed.
    void OpenJoinScreen(std::vector<ScriptedServer::Reply> replies)
    {
        server = std::make_unique<ScriptedServer>(std::move(replies));
        ASSERT_NE(server->Port(), 0);
        game = std::make_unique<SetupGame>(server->Port(), kAnswerTimeoutMs);
        race.Attach(game.get());
        race.BeginJoin();
        testing::internal::CaptureStderr();
        capturing = true;
        race.EnterAddress("127.0.0.1", true);
        ASSERT_FALSE(race.connectError);
        ASSERT_TRUE(Eventually([&] { return Client().GetOwnId() == 5; }));
        ASSERT_TRUE(Eventually([&] {
            race.RefreshGames();
            return race.games.size() == 1;
        }));
    }
    // The log lines so far (ends the capture).
    std::string Log()
    {
        capturing = false;
        return testing::internal::GetCapturedStderr();
    }
    void TearDown() override
    {
        if (capturing) {
            Log();
        }
    }
    CClient& Client() { return *game->ExistingClient(); }

    TempDir dir;
    ScopedChdir inDir{dir.Path()};
    std::unique_ptr<ScriptedServer> server;
    std::unique_ptr<SetupGame> game;
    CRaceSetup race;
    bool capturing = false;
};

// Each fault comes in the answer to the client's second batch; the connection is given
// up with the fault's log line and the join screen shows that it failed.
TEST_F(HostileServer, AnswersThatBreakTheProtocolEndTheConnectionWithALogLine)
{
    struct Case {
        const char* name;
        Bytes reply;
        const char* logLine;
    };
    const Case cases[] = {
        {"a Time answer two bytes short", RawBatch(1, RawMessage(6, 4, 0, {0, 0})),
         "->Error: Message too short for its type"},
        {"a length shorter than the header", RawBatch(1, RawMessage(2, 4, 0)), "->Error receiving response message!"},
        {"a count beyond the messages sent", RawBatch(3, RawMessage(8, 4, 0, {0, 0, 3, 232})),
         "->Error receiving response message!"},
        {"a count of four billion", RawBatch(0xFFFFFFFF, RawMessage(8, 4, 0, {0, 0, 3, 232})),
         "->Error receiving response message!"},
        {"a length beyond what is sent", RawBatch(1, RawMessage(200, 4, 0, {0, 0, 3, 232})),
         "->Error receiving response message!"},
        {"a map file longer than its message",
         RawBatch(1, RawMessage(0xFFFF, 11, 1,
                                [] {
                                    Bytes payload = {0xFF, 0xFF};
                                    payload.resize(0xFFFF - 4, 'x');
                                    return payload;
                                }())),
         "->Error: Message too short for its type"},
        {"silence after the log-in", {}, "->Error Receiving Message!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenJoinScreen({Welcome, [&](const std::vector<uint8_t>&) { return c.reply; }});
        ASSERT_TRUE(Eventually([&] { return race.ConnectionFailed(); }, 10s));
        EXPECT_FALSE(Client().IsConnected());
        EXPECT_FALSE(JoinSelected(race, "")) << "no game to join on a connection that is gone";
        EXPECT_TRUE(race.joinError);
        const std::string log = Log();
        EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
        race.LeaveJoin();
    }
}

// Well-formed answers the client never asked for, about a game it never joined: the
// client stays in no game, so no screen starts a race; a level file as large as a
// message can carry is kept, and the game's level loading refuses it without harm.
// Then the server falls silent, and the join screen says the connection failed.
TEST_F(HostileServer, AnswersForAGameNeverJoinedStartNothing)
{
    const auto unasked = [](const std::vector<uint8_t>&) {
        Messages answers;
        RoundStartAnswer start;
        start.info = ListedGame(GameState::Running);
        start.info.id = 99;
        answers.push_back(EncodeRoundStartAnswer(start));
        answers.push_back(EncodePositionsAnswer(PositionsAnswer{{1, 2, 3}, {{}, {}, {}}}));
        answers.push_back(EncodeGamePlayersAnswer(ReplyStatus::Ok, {{1, PlayerName::FromString("GEIST")}}));
        answers.push_back(EncodeScoresAnswer(ReplyStatus::Ok, ScoresAnswer{{1}, {ScoreRecord{}}}));
        const Bytes level(kMaxMapFileSize, 'x');
        answers.push_back(EncodeMapFileAnswer(level.data(), level.size()));
        answers.push_back(EncodeChatLine(ChatLineAnswer{1, ChatText::FromString("hallo")}));
        Bytes bytes = BatchOf(answers);
        const Bytes unknown = RawMessage(4, 23, 0);
        bytes.insert(bytes.end(), unknown.begin(), unknown.end());
        bytes[7] += 1; // the unknown type counted in
        return bytes;
    };
    OpenJoinScreen({Welcome, unasked, Silence});
    testing::internal::CaptureStdout();
    std::string map;
    ASSERT_TRUE(Eventually([&] { return !(map = Client().GetMapPath()).empty(); }));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Client().IsConnected());
    EXPECT_FALSE(Client().IsInGame());
    EXPECT_FALSE(Client().GetGameInfo().has_value()) << "no lobby would start a race";
    EXPECT_FALSE(Client().HasRoundStarted());
    EXPECT_EQ(std::filesystem::file_size(map), kMaxMapFileSize);

    CLevelWorld level; // as the game loads a race level: the file, then the start slot
    const bool loaded = level.Load(map.c_str(), false) && level.InitStart();
    EXPECT_FALSE(loaded) << "a file without a start cannot be raced on";

    ASSERT_TRUE(Eventually([&] { return race.ConnectionFailed(); }, 10s));
    EXPECT_FALSE(JoinSelected(race, ""));
    const std::string log = Log();
    EXPECT_NE(log.find("->Error: Unknown message type"), std::string::npos) << log;
    EXPECT_NE(log.find("->Error Receiving Message!"), std::string::npos) << log;
}

// A batch that never ends, full of round starts that each ask for the player list: the
// requests the client queues meanwhile stay bounded, and the batch's time limit ends it.
TEST_F(HostileServer, ABatchThatNeverEndsQueuesABoundedNumberOfRequests)
{
    // Made before the server runs, so the answer begins at once.
    Messages one;
    one.push_back(EncodeRoundStartAnswer(RoundStartAnswer{}));
    const Bytes single = BatchOf(one);
    Bytes flooding = RawBatch(0xFFFFFFFF, {});
    for (int i = 0; i < 200000; ++i) {
        flooding.insert(flooding.end(), single.begin() + kBatchHeaderSize, single.end());
    }
    const auto flood = [&](const std::vector<uint8_t>&) { return flooding; };
    OpenJoinScreen({Welcome, flood});
    ASSERT_TRUE(Eventually([&] { return race.ConnectionFailed(); }, 10s));
    EXPECT_LE(Client().QueuedTypes().size(), CClient::kMaxQueuedRequests);
    const std::string log = Log();
    EXPECT_NE(log.find("->Error: Too many requests waiting, dropping more"), std::string::npos) << log.substr(0, 400);
    EXPECT_NE(log.find("->Error receiving response message!"), std::string::npos) << log.substr(0, 400);
}

// In the lobby of a game it joined, the server falls silent: the client gives up within
// its answer time, which the lobby and the race both read from HasLostConnection (back
// to the multiplayer menu, "Verbindung zum Server verloren!").
TEST_F(HostileServer, ALobbyWhoseServerFallsSilentLearnsItsConnectionIsLost)
{
    const auto joinThenSilence = [joined = false](const std::vector<uint8_t>& types) mutable {
        if (joined) {
            return Bytes{};
        }
        Messages answers;
        answers.push_back(EncodeTimeAnswer(1000));
        if (std::find(types.begin(), types.end(), static_cast<uint8_t>(MessageType::JoinGame)) != types.end()) {
            answers.push_back(EncodeStatusOnly(MessageType::JoinGame, ReplyStatus::Ok));
            joined = true;
        }
        return BatchOf(answers);
    };
    OpenJoinScreen({Welcome, joinThenSilence});
    race.selectedGame = 0;
    ASSERT_TRUE(JoinSelected(race, ""));
    EXPECT_FALSE(Client().HasLostConnection());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Eventually([&] { return Client().HasLostConnection(); }, 10s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kAnswerTimeoutMs) + 3s);
    const std::optional<GameInfo> info = Client().GetGameInfo();
    EXPECT_TRUE(!info || info->state != GameState::Running) << "no race starts";
    race.LeaveLobby(); // "Zurueck" still leads out
    EXPECT_FALSE(Client().IsInGame());
    const std::string log = Log();
    EXPECT_NE(log.find("->Error Receiving Message!"), std::string::npos) << log;
}

} // namespace
