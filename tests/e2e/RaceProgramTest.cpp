// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Races between real game programs, played through the menus with the keyboard: one
// program hosts a LAN game that another joins, and a program joins a game on the
// dedicated server. Every program has a private display and folder; all of them use a
// free port of their own (QUBLO_PORT), never the game's usual one. Every step waits for
// what the programs show, log or tell a server, never for a while.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/client/Client.h"
#include "save/ScoreStore.h"
#include "support/DedicatedServer.h"
#include "support/GameScreen.h"
#include "support/Installed.h"
#include "support/Port.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"
#include "support/Wait.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Generous: a sanitizer build on a busy machine is many times slower than a plain one.
constexpr auto kScreenLimit = 30s;

// What a client's lists hold now.
std::vector<GameInfo> GamesOf(CClient& client)
{
    std::vector<GameInfo> games = client.GetGameList();
    return games;
}

size_t PlayersOf(CClient& client)
{
    const size_t count = client.GetPlayerList().size();
    return count;
}

// The level's world fills the window once the start countdown is over.
bool ShowsWorld(const Picture& picture)
{
    return screen::LitShare(picture) > 0.3;
}

// A lobby listing this many players.
std::function<bool(const Picture&)> InLobby(int players)
{
    return [players](const Picture& picture) {
        return screen::ShowsMenu(picture) && screen::LobbyPlayers(picture) == players;
    };
}

// One player: the game in its own folder on its own display, ready for keys once its
// main menu shows and its window has the keyboard focus.
class Player {
public:
    Player(const std::string& tag, uint16_t port) : tag(tag)
    {
        InstallGame(QUBLO_BIN_DIR, dir.Path());
        if (!display.Ok()) {
            problem = "Xvfb did not start";
            return;
        }
        Process::Options options;
        options.args = {(dir.Path() / "qublo").string()};
        options.outputDir = dir.Path().string();
        options.setEnv = {{"DISPLAY", display.Name()}, {"QUBLO_PORT", std::to_string(port)}};
        game = std::make_unique<Process>(options);
        window = display.WaitForWindow(game->Pid(), "QUBLO 2.0");
        problem = screen::WaitUntilTakesKeys(display, window, kScreenLimit);
    }
    bool Ok() const { return problem.empty(); }
    std::string Problem() const { return tag + ": " + problem + "\n" + (game ? Output() : ""); }

    // Keys typed one after another, as xdotool names them.
    void Type(const std::string& keys) { display.Type(window, keys); }
    void Hold(const std::string& key, std::chrono::milliseconds time) { display.Hold(window, key, time); }
    bool Shows(const std::function<bool(const Picture&)>& test) const
    {
        return display.WaitForPicture(window, test, kScreenLimit);
    }
    bool Logs(const std::string& text, size_t times = 1) { return game->WaitForStdout(text, kScreenLimit, times); }
    // For a look: QUBLO_SCREENSHOT_DIR=dir keeps a picture of the whole display.
    void Screenshot(const std::string& name)
    {
        if (const char* shots = std::getenv("QUBLO_SCREENSHOT_DIR")) {
            display.Run("import -window root " + std::string(shots) + "/" + name + "-" + tag + ".png 2>/dev/null");
        }
    }
    // Closes the window the way a player does; the exit status.
    std::optional<int> Close()
    {
        if (!display.CloseWindow(window)) {
            return std::nullopt;
        }
        return game->Wait(30s);
    }
    std::string Output() const { return "stdout:\n" + game->Stdout() + "stderr:\n" + game->Stderr(); }

    // Main menu -> "Multiplayer" -> "Spiel beitreten"; the address typed into its field.
    // True once the server's list shows one game: "IP-Adresse:", the game, "Zurueck".
    bool JoinServerAt(const std::string& address)
    {
        Type("Down Down Return");      // "Multiplayer"
        Type("Down Down Down Return"); // "Spiel beitreten"
        std::string keys = "Return";   // edit "IP-Adresse:"
        for (char c : address) {
            keys += c == '.' ? " period" : std::string(" ") + c;
        }
        Type(keys + " Return");
        return Shows([](const Picture& picture) { return screen::MenuEntries(picture, 200, 350) == 3; });
    }

    const std::string tag;
    TempDir dir;
    VirtualDisplay display;
    std::unique_ptr<Process> game;
    std::string window;
    std::string problem;
};

// Host: "Multiplayer" -> "LAN-Spiel erstellen" -> race1.txt, "Weiter" (after the four
// race levels) -> "Weiter" on the options: the server starts, the lobby opens.
bool HostsLanGame(Player& host)
{
    host.Type("Down Down Return");
    host.Type("Down Return");
    host.Type("Return");
    host.Type("Down Down Down Down Return");
    if (!host.Shows([](const Picture& picture) { return screen::MenuEntries(picture, 200, 350) == 5; })) {
        return false; // no options screen
    }
    host.Screenshot("options");
    host.Type("Down Down Down Return");
    const bool inLobby = host.Shows(InLobby(1));
    host.Screenshot("lobby");
    return inLobby;
}

// The dedicated server from the build with the shipped race levels, on a port of the
// system's choosing; port is 0 when it did not start listening.
struct RaceServer {
    explicit RaceServer(const std::vector<std::string>& extraOptions)
        : process(Options(dir, extraOptions)), port(WaitForListeningPort(process, kScreenLimit))
    {
    }
    std::string Output() const { return process.Stdout() + process.Stderr(); }
    static Process::Options Options(const TempDir& outputDir, const std::vector<std::string>& extraOptions)
    {
        Process::Options options;
        options.args = {std::string(QUBLO_BIN_DIR) + "/qublo-server", "--port", "0", "--levels",
                        std::string(QUBLO_BIN_DIR) + "/Data/Levels/race/"};
        options.args.insert(options.args.end(), extraOptions.begin(), extraOptions.end());
        options.outputDir = outputDir.Path().string();
        return options;
    }

    TempDir dir; // first: the process writes its output into it
    Process process;
    const uint16_t port;
};

// A client of the game's own logs in and opens a game of these levels, which it waits in.
testing::AssertionResult OpensGame(CClient& client, const RaceServer& server, const std::string& name,
                                   const std::vector<uint8_t>& levels)
{
    if (!client.Connect("127.0.0.1", server.port)) {
        return testing::AssertionFailure() << "no connection\n" << server.Output();
    }
    if (!Eventually([&] { return client.GetOwnId() != 0; })) {
        return testing::AssertionFailure() << "not logged in\n" << server.Output();
    }
    client.CreateGame(name, 4, 1, 1, "", levels);
    if (!Eventually([&] { return client.GetCurrentGameId() >= 0; })) {
        return testing::AssertionFailure() << "no game\n" << server.Output();
    }
    return testing::AssertionSuccess();
}

// The host opens a LAN game and the guest joins it from the list: both in its lobby.
testing::AssertionResult MeetInLanLobby(Player& host, Player& guest)
{
    if (!HostsLanGame(host)) {
        return testing::AssertionFailure() << "no lobby\n" << host.Output();
    }
    if (!guest.JoinServerAt("127.0.0.1")) {
        return testing::AssertionFailure() << "the game is not listed\n" << guest.Output();
    }
    guest.Screenshot("join");
    guest.Type("Down Return"); // the listed game
    if (!host.Shows(InLobby(2)) || !guest.Shows(InLobby(2))) {
        return testing::AssertionFailure() << "not both in the lobby\n" << guest.Output();
    }
    guest.Screenshot("lobby");
    return testing::AssertionSuccess();
}

// Rows of the lobby's chat box (right of the participants, bottom row at 118, 15 apart)
// that hold white text.
int ChatRows(const Picture& picture)
{
    const auto white = [](const Rgb& c) { return c[0] >= 200 && c[1] >= 200 && c[2] >= 200; };
    int rows = 0;
    while (rows < 15 && picture.Count(278, 116 + 15 * rows, 410, 12, white) >= 20) {
        ++rows;
    }
    return rows;
}

TEST(RaceProgram, OneProgramHostsALanGameTheOtherJoinsAndBothRace)
{
    const ReservedPort reserved;
    const uint16_t port = reserved.port;
    Player host("host", port);
    ASSERT_TRUE(host.Ok()) << host.Problem();
    Player guest("guest", port);
    ASSERT_TRUE(guest.Ok()) << guest.Problem();

    ASSERT_TRUE(MeetInLanLobby(host, guest));

    // Anyone may look at the host's server: a full game is not listed, the game running
    // with one player is.
    ScoreStore lookerStore;
    lookerStore.playerName = "ZUSCHAUER";
    CClient looker(&lookerStore);
    ASSERT_TRUE(looker.Connect("127.0.0.1", port));
    const auto runsWithOne = [&] {
        const std::vector<GameInfo> games = GamesOf(looker);
        return games.size() == 1 && games[0].state == GameState::Running && games[0].playerCount == 1;
    };

    guest.Type("Down Return"); // "Bereit!"
    host.Type("Down Return");
    ASSERT_TRUE(host.Logs("Lade Level ") && guest.Logs("Lade Level ")) << host.Output() << guest.Output();
    EXPECT_NE(host.game->Stdout().find("->Map received succesfully"), std::string::npos) << host.Output();
    host.Screenshot("countdown");

    // After the start countdown both fly.
    ASSERT_TRUE(guest.Shows(ShowsWorld) && host.Shows(ShowsWorld)) << "no world after the countdown";
    guest.Hold("space", 1000ms);
    guest.Hold("Up", 600ms);
    host.Hold("space", 800ms);
    host.Screenshot("race");
    guest.Screenshot("race");
    EXPECT_TRUE(host.game->Running()) << host.Output();
    EXPECT_TRUE(guest.game->Running()) << guest.Output();

    // The guest leaves by closing its window; the host races on, then leaves too.
    EXPECT_EQ(guest.Close(), std::optional<int>(0)) << guest.Output();
    EXPECT_TRUE(Eventually(runsWithOne, kScreenLimit)) << "the guest left the game";
    EXPECT_TRUE(host.game->Running()) << host.Output();
    EXPECT_EQ(host.Close(), std::optional<int>(0)) << host.Output();
    for (const Player* player : {&host, &guest}) {
        EXPECT_EQ(player->game->Stderr().find("Could not load"), std::string::npos) << player->Output();
    }
}

// Two programs in the lobby of a LAN game: what the guest types, both read, once.
TEST(RaceProgram, WhatOnePlayerTypesInTheLobbyTheOtherReads)
{
    const ReservedPort reserved;
    const uint16_t port = reserved.port;
    Player host("chat-host", port);
    ASSERT_TRUE(host.Ok()) << host.Problem();
    Player guest("chat-guest", port);
    ASSERT_TRUE(guest.Ok()) << guest.Problem();
    ASSERT_TRUE(MeetInLanLobby(host, guest));
    ASSERT_TRUE(host.Shows([](const Picture& picture) { return ChatRows(picture) == 0; })) << "an empty box first";

    guest.Type("t H a l l o space z u s a m m e n exclam Return");
    const auto oneLine = [](const Picture& picture) { return screen::ShowsMenu(picture) && ChatRows(picture) == 1; };
    EXPECT_TRUE(host.Shows(oneLine)) << "the host reads the line\n" << host.Output();
    EXPECT_TRUE(guest.Shows(oneLine)) << "the guest's own line, once\n" << guest.Output();
    host.Screenshot("chat-lobby");
    guest.Screenshot("chat-lobby");
    EXPECT_EQ(host.Close(), std::optional<int>(0)) << host.Output();
    EXPECT_EQ(guest.Close(), std::optional<int>(0)) << guest.Output();
}

// The game joins a two-round game that another racer opened on the dedicated server and
// races it to the statistics: the rival, made of the game's own client, wins both rounds.
TEST(RaceProgram, TheGameRacesAGameOnTheDedicatedServerToTheStatistics)
{
    const RaceServer server({});
    ASSERT_NE(server.port, 0) << server.Output();

    ScoreStore store;
    store.playerName = "RIVALE";
    CClient rival(&store);
    ASSERT_TRUE(OpensGame(rival, server, "SERVERRENNEN", {1, 0}));

    Player player("joiner", server.port);
    ASSERT_TRUE(player.Ok()) << player.Problem();
    ASSERT_TRUE(player.JoinServerAt("127.0.0.1")) << "the game is not listed\n" << player.Output();
    player.Screenshot("server-join");
    player.Type("Down Return"); // the listed game
    player.Type("Down Return"); // "Bereit!"
    ASSERT_TRUE(Eventually([&] { return PlayersOf(rival) == 2; }, kScreenLimit)) << player.Output();

    PlayerState taxi;
    taxi.positionX = 1.5f;
    taxi.positionY = 1.5f;
    taxi.positionZ = 1.5f;
    rival.SetOwnTaxi(&taxi);
    rival.SyncOwnTaxi();
    rival.SetReady();
    ASSERT_TRUE(player.Logs("Lade Level ")) << player.Output();

    // Round 1: once it runs, the player's taxi reaches the rival through the server.
    ASSERT_TRUE(Eventually([&] { return rival.HasRoundStarted(); }, kScreenLimit));
    ASSERT_TRUE(player.Shows(ShowsWorld)) << "no world after the countdown";
    player.Hold("space", 1000ms);
    EXPECT_TRUE(Eventually(
        [&] {
            bool moving = false;
            for (const auto& [id, remote] : rival.CopyRemoteTaxis()) {
                moving = moving || remote.state.positionY > 0.0f;
            }
            return moving;
        },
        10s))
        << player.Output();
    player.Screenshot("server-race");
    rival.ReportRoundWon();

    // Round 2 brings its own level file, loaded as the round begins.
    ASSERT_TRUE(player.Logs("Lade Level ", 2)) << player.Output();
    ASSERT_TRUE(Eventually(
        [&] {
            const std::optional<GameInfo> info = rival.GetGameInfo();
            return info && info->currentRound == 1 && rival.HasRoundStarted();
        },
        kScreenLimit));
    rival.ReportRoundWon();

    // The end countdown, then the statistics; "OK" leaves the game.
    ASSERT_TRUE(Eventually(
        [&] {
            const std::optional<GameInfo> info = rival.GetGameInfo();
            return info && info->state == GameState::Finished;
        },
        10s));
    ASSERT_TRUE(player.Shows(screen::ShowsMenu)) << "no statistics\n" << player.Output();
    player.Screenshot("server-statistics");
    player.Type("Return");
    EXPECT_TRUE(Eventually([&] { return PlayersOf(rival) == 1; }, kScreenLimit)) << "the player left the game";
    player.Screenshot("server-after");
    EXPECT_EQ(player.Close(), std::optional<int>(0)) << player.Output();
    EXPECT_EQ(Occurrences(player.game->Stdout(), "Lade Level "), 2u) << player.Output();
}

// The multiplayer menu with its five entries and a red note above them.
bool ShowsMultiplayerWithNote(const Picture& picture)
{
    const auto red = [](const Rgb& c) { return c[0] >= 200 && c[1] <= 40 && c[2] <= 40; };
    return screen::ShowsMenu(picture) && screen::MenuEntries(picture, 200, 350) == 5 &&
           picture.Count(100, 376, 320, 16, red) >= 20;
}

// A dedicated server that dies while the game waits in the lobby or races: the game,
// which got no result, goes back to the multiplayer menu and says that the connection
// is lost; it never shows statistics.
TEST(RaceProgram, AServerThatDiesLeadsToTheMultiplayerMenuWithItsNote)
{
    struct Case {
        const char* tag;
        bool racing; // otherwise it dies in the lobby
    };
    const Case cases[] = {{"dies-in-lobby", false}, {"dies-in-race", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        RaceServer server({});
        ASSERT_NE(server.port, 0) << server.Output();
        ScoreStore store;
        store.playerName = "RIVALE";
        CClient rival(&store);
        ASSERT_TRUE(OpensGame(rival, server, "STERBEN", {1, 0}));

        Player player(c.tag, server.port);
        ASSERT_TRUE(player.Ok()) << player.Problem();
        ASSERT_TRUE(player.JoinServerAt("127.0.0.1")) << player.Output();
        player.Type("Down Return"); // the listed game
        ASSERT_TRUE(player.Shows(InLobby(2))) << player.Output();
        if (c.racing) {
            player.Type("Down Return"); // "Bereit!"
            rival.SetReady();
            ASSERT_TRUE(player.Logs("Lade Level ")) << player.Output();
            ASSERT_TRUE(player.Shows(ShowsWorld)) << "no world after the countdown";
            player.Hold("space", 500ms);
        }
        server.process.Signal(SIGKILL);
        EXPECT_TRUE(player.Shows(ShowsMultiplayerWithNote)) << player.Output();
        player.Screenshot("lost");
        EXPECT_TRUE(player.game->Running()) << player.Output();
        EXPECT_EQ(player.Close(), std::optional<int>(0)) << player.Output();
    }
}

// The host of a LAN game closes its window in the middle of the race: its program tells
// the guest that the game is over before its server goes. The guest is told that the
// host ended it, then sees the statistics, and not the connection's loss.
TEST(RaceProgram, AHostWhoLeavesEndsTheGameForTheGuestWithItsNote)
{
    const ReservedPort reserved;
    const uint16_t port = reserved.port;
    Player host("leaving-host", port);
    ASSERT_TRUE(host.Ok()) << host.Problem();
    Player guest("left-guest", port);
    ASSERT_TRUE(guest.Ok()) << guest.Problem();
    ASSERT_TRUE(MeetInLanLobby(host, guest));
    guest.Type("Down Return"); // "Bereit!"
    host.Type("Down Return");
    ASSERT_TRUE(guest.Shows(ShowsWorld) && host.Shows(ShowsWorld)) << "no world after the countdown";

    EXPECT_EQ(host.Close(), std::optional<int>(0)) << host.Output();
    const auto hostNote = [](const Picture& picture) {
        const auto red = [](const Rgb& c) { return c[0] >= 200 && c[1] <= 40 && c[2] <= 40; };
        return picture.Count(300, 326, 320, 16, red) >= 20;
    };
    EXPECT_TRUE(guest.Shows(hostNote)) << guest.Output();
    guest.Screenshot("host-left");
    // The statistics' white headline at (100, 370) is the host's note, 36 characters of
    // 8 pixels: longer than "Du bist der Sieger!", shorter than "Schade, schade, ...".
    const auto statistics = [](const Picture& picture) {
        const auto white = [](const Rgb& c) { return c[0] >= 200 && c[1] >= 200 && c[2] >= 200; };
        return screen::ShowsMenu(picture) && screen::MenuEntries(picture, 200, 350) == 0 &&
               picture.Count(300, 366, 80, 14, white) >= 10 && picture.Count(400, 366, 80, 14, white) == 0;
    };
    EXPECT_TRUE(guest.Shows(statistics)) << guest.Output();
    guest.Screenshot("host-left-statistics");
    EXPECT_EQ(guest.Close(), std::optional<int>(0)) << guest.Output();
}

// Nobody else at night: the game joins a game on a server with bots by its address; the
// bots are in the lobby's list, ready at once, so the player's "Bereit!" starts the race;
// they race on the player's screen and one of them lands first; the statistics follow.
TEST(RaceProgram, TheGameRacesTheBotsOfTheDedicatedServer)
{
    const RaceServer server({"--bots", "2", "--bot-skill", "3"});
    ASSERT_NE(server.port, 0) << server.Output();

    // A host who opened the game and is ready; it never flies, so only a bot can win.
    ScoreStore store;
    store.playerName = "GASTGEBER";
    CClient host(&store);
    ASSERT_TRUE(OpensGame(host, server, "NACHTRENNEN", {0}));

    Player player("night", server.port);
    ASSERT_TRUE(player.Ok()) << player.Problem();
    ASSERT_TRUE(player.JoinServerAt("127.0.0.1")) << "the game is not listed\n" << player.Output();
    player.Type("Down Return"); // the listed game
    ASSERT_TRUE(player.Shows(InLobby(4))) << "host, two bots and the player\n" << player.Output();
    host.SetReady();
    ASSERT_TRUE(Eventually(
        [&] {
            int ready = 0;
            for (const PlayerListEntry& entry : host.GetPlayerList()) {
                ready += entry.score.status == PlayerStatus::Ready ? 1 : 0;
            }
            return ready == 3; // the host and both bots: the player's ready is the last
        },
        kScreenLimit));
    player.Screenshot("bots-lobby");
    player.Type("Down Return"); // "Bereit!"
    ASSERT_TRUE(player.Logs("Lade Level ")) << player.Output();
    ASSERT_TRUE(player.Shows(ShowsWorld)) << "no world after the countdown";

    // The bots fly: their blocks reach every racer through the server.
    std::vector<std::string> names;
    for (const PlayerListEntry& entry : host.GetPlayerList()) {
        names.push_back(entry.ident.name.ToString());
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "BOT-1"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "BOT-2"), names.end());
    EXPECT_TRUE(Eventually(
        [&] {
            int flying = 0;
            for (const auto& [id, remote] : host.CopyRemoteTaxis()) {
                flying += remote.state.positionY > 1.3f ? 1 : 0;
            }
            return flying >= 2;
        },
        kScreenLimit));
    player.Screenshot("bots-race");

    // One bot lands first: a win for it, the game is over, the statistics show.
    ASSERT_TRUE(Eventually(
        [&] {
            const std::optional<GameInfo> info = host.GetGameInfo();
            return info && info->state == GameState::Finished;
        },
        60s))
        << server.Output();
    ASSERT_TRUE(player.Shows(screen::ShowsMenu)) << "no statistics\n" << player.Output();
    player.Screenshot("bots-statistics");
    int botWins = 0;
    ASSERT_TRUE(Eventually([&] {
        botWins = 0;
        for (const PlayerListEntry& entry : host.GetPlayerList()) {
            botWins += entry.ident.name.ToString().rfind("BOT-", 0) == 0 ? entry.score.wins : 0;
        }
        return botWins == 1;
    }));
    EXPECT_EQ(player.Close(), std::optional<int>(0)) << player.Output();
}

} // namespace
