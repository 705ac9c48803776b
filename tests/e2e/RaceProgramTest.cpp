// Races between real game programs, played through the menus with the keyboard: one
// program hosts a LAN game that another joins, and a program joins a game on the
// dedicated server. Every program has a private display and folder; all of them use a
// free port of their own (QUBLO_PORT), never the game's usual one.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "net/client/Client.h"
#include "save/ScoreStore.h"
#include "support/Installed.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

uint16_t FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(100ms);
    }
    return condition();
}

// One player: the game in its own folder on its own display.
class Player {
public:
    Player(const std::string& tag, uint16_t port) : tag(tag)
    {
        InstallGame(QUBLO_BIN_DIR, dir.Path());
        if (!display.Ok()) {
            return;
        }
        Process::Options options;
        options.args = {(dir.Path() / "qublo").string()};
        options.outputDir = dir.Path().string();
        options.setEnv = {{"DISPLAY", display.Name()}, {"QUBLO_PORT", std::to_string(port)}};
        game = std::make_unique<Process>(options);
        window = display.WaitForWindow(game->Pid(), "QUBLO 2.0");
        // Keys sent while the window is still being mapped can be lost.
        std::this_thread::sleep_for(1500ms);
    }
    bool Ok() const { return !window.empty(); }

    // Keys typed one after another, as xdotool names them.
    void Type(const std::string& keys) { display.Type(window, keys); }
    void Hold(const std::string& key, std::chrono::milliseconds time) { display.Hold(window, key, time); }
    bool Logged(const std::string& text) const { return game->Stdout().find(text) != std::string::npos; }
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
    void JoinServerAt(const std::string& address)
    {
        Type("Down Down Return");      // "Multiplayer"
        Type("Down Down Down Return"); // "Spiel beitreten"
        std::string keys = "Return";   // edit "IP-Adresse:"
        for (char c : address) {
            keys += c == '.' ? " period" : std::string(" ") + c;
        }
        Type(keys + " Return");
    }

    const std::string tag;
    TempDir dir;
    VirtualDisplay display;
    std::unique_ptr<Process> game;
    std::string window;
};

TEST(RaceProgram, OneProgramHostsALanGameTheOtherJoinsAndBothRace)
{
    const uint16_t port = FreePort();
    Player host("host", port);
    ASSERT_TRUE(host.Ok()) << "no window";
    Player guest("guest", port);
    ASSERT_TRUE(guest.Ok()) << "no window";

    // Host: "Multiplayer" -> "LAN-Spiel erstellen" -> race1.txt, "Weiter" (after the
    // four race levels) -> "Weiter" on the options: the server starts, the lobby opens.
    host.Type("Down Down Return");
    host.Type("Down Return");
    host.Type("Return");
    host.Type("Down Down Down Down Return");
    host.Screenshot("options");
    host.Type("Down Down Down Return");
    host.Screenshot("lobby");

    guest.JoinServerAt("127.0.0.1");
    std::this_thread::sleep_for(1500ms); // the game list arrives
    guest.Screenshot("join");
    guest.Type("Down Return"); // the listed game
    guest.Screenshot("lobby");

    guest.Type("Down Return"); // "Bereit!"
    host.Type("Down Return");
    ASSERT_TRUE(WaitUntil([&] { return host.Logged("Lade Level ") && guest.Logged("Lade Level "); }, 20s))
        << host.Output() << guest.Output();
    EXPECT_TRUE(host.Logged("->Map received succesfully")) << host.Output();
    host.Screenshot("countdown");

    std::this_thread::sleep_for(3500ms); // the start countdown
    guest.Hold("space", 1000ms);
    guest.Hold("Up", 600ms);
    host.Hold("space", 800ms);
    host.Screenshot("race");
    guest.Screenshot("race");
    EXPECT_TRUE(host.game->Running()) << host.Output();
    EXPECT_TRUE(guest.game->Running()) << guest.Output();

    // The guest leaves by closing its window; the host races on, then leaves too.
    EXPECT_EQ(guest.Close(), std::optional<int>(0)) << guest.Output();
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(host.game->Running()) << host.Output();
    EXPECT_EQ(host.Close(), std::optional<int>(0)) << host.Output();
    for (const Player* player : {&host, &guest}) {
        EXPECT_EQ(player->game->Stderr().find("Could not load"), std::string::npos) << player->Output();
    }
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The game joins a two-round game that another racer opened on the dedicated server and
// races it to the statistics: the rival, made of the game's own client, wins both rounds.
TEST(RaceProgram, TheGameRacesAGameOnTheDedicatedServerToTheStatistics)
{
    const uint16_t port = FreePort();
    TempDir serverDir;
    Process::Options options;
    options.args = {std::string(QUBLO_BIN_DIR) + "/qublo-server", "--port", std::to_string(port), "--levels",
                    std::string(QUBLO_BIN_DIR) + "/Data/Levels/race/"};
    options.outputDir = serverDir.Path().string();
    Process server(options);

    ScoreStore store;
    store.playerName = "RIVALE";
    CClient rival(&store);
    ASSERT_TRUE(WaitUntil([&] { return rival.Connect("127.0.0.1", port); }, 10s)) << server.Stderr();
    ASSERT_TRUE(WaitUntil([&] { return rival.GetOwnId() != 0; }, 5s));
    rival.CreateGame("SERVERRENNEN", 4, 1, 1, "", {1, 0});
    ASSERT_TRUE(WaitUntil([&] { return rival.GetCurrentGameId() >= 0; }, 5s));
    const auto players = [&] { return rival.GetPlayerList().size(); };

    Player player("joiner", port);
    ASSERT_TRUE(player.Ok()) << "no window";
    player.JoinServerAt("127.0.0.1");
    std::this_thread::sleep_for(1500ms);
    player.Screenshot("server-join");
    player.Type("Down Return"); // the listed game
    player.Type("Down Return"); // "Bereit!"
    ASSERT_TRUE(WaitUntil([&] { return players() == 2; }, 10s)) << player.Output();

    PlayerState taxi;
    taxi.positionX = 1.5f;
    taxi.positionY = 1.5f;
    taxi.positionZ = 1.5f;
    rival.SetOwnTaxi(&taxi);
    rival.SyncOwnTaxi();
    rival.SetReady();
    ASSERT_TRUE(WaitUntil([&] { return player.Logged("Lade Level "); }, 20s)) << player.Output();

    // Round 1: once it runs, the player's taxi reaches the rival through the server.
    ASSERT_TRUE(WaitUntil([&] { return rival.HasRoundStarted(); }, 10s));
    player.Hold("space", 1000ms);
    EXPECT_TRUE(WaitUntil(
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
    ASSERT_TRUE(WaitUntil([&] { return Count(player.game->Stdout(), "Lade Level ") == 2; }, 15s)) << player.Output();
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::optional<GameInfo> info = rival.GetGameInfo();
            return info && info->currentRound == 1 && rival.HasRoundStarted();
        },
        10s));
    rival.ReportRoundWon();

    // The end countdown, then the statistics; "OK" leaves the game.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::optional<GameInfo> info = rival.GetGameInfo();
            return info && info->state == GameState::Finished;
        },
        10s));
    std::this_thread::sleep_for(5000ms);
    player.Screenshot("server-statistics");
    player.Type("Return");
    EXPECT_TRUE(WaitUntil([&] { return players() == 1; }, 10s)) << "the player left the game";
    player.Screenshot("server-after");
    EXPECT_EQ(player.Close(), std::optional<int>(0)) << player.Output();
    EXPECT_EQ(Count(player.game->Stdout(), "Lade Level "), 2u) << player.Output();
}

} // namespace
