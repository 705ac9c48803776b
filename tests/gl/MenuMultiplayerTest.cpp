// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The race screens as a player meets them: keys in, screens, client and server out.
// Servers run in this process on loopback, each on a port of its own.
// QUBLO_SCREENSHOT_DIR=dir saves a picture of the screens as BMP.
#include <SDL.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Timer.h"
#include "net/ServerAnswers.h"
#include "net/client/Client.h"
#include "net/server/Server.h"
#include "render/Hud.h"
#include "render/Particle.h"
#include "render/game/Game.h"
#include "render/menu/GameMenu.h"
#include "save/ScoreStore.h"
#include "support/GameData.h"
#include "support/GlWindow.h"
#include "support/MenuWorld.h"
#include "support/Port.h"
#include "support/ServerFeed.h"
#include "support/TempDir.h"
#include "view/RaceEnd.h"
#include "view/RacerColour.h"
#include "view/ScreenState.h"

namespace {

using gamedata::kLevel;

// Entries of the multiplayer menu and the options screen, by position.
enum { MP_PLAYER, MP_LAN, MP_INTERNET, MP_JOIN };
enum { OPTIONS_NAME, OPTIONS_PLAYERS, OPTIONS_PASSWORD, OPTIONS_CREATE };

class MenuMultiplayer : public MenuWorld {
protected:
    void SetUp() override
    {
        MenuWorld::SetUp();
        if (IsSkipped()) {
            return;
        }
        dir.Write("Data/Levels/race/race1.txt", kLevel);
        dir.Write("Data/Levels/race/race2.txt", kLevel);
        game->SetRacePort(racePort.port);
    }

    // The race port of the game under test: nobody listens there until the game does.
    ReservedPort racePort;

    void Type(const std::string& keys)
    {
        for (char c : keys) {
            Press(static_cast<SDLKey>(c));
        }
    }
    // Return on an entry of the current screen; a race task it begins runs to its end a
    // frame at a time, as the window runs it.
    void Choose(int entry)
    {
        menu->selected = entry;
        Press(SDLK_RETURN);
        Settle();
    }
    // Menu frames until no race task waits; each of its steps ends within seconds.
    void Settle()
    {
        for (int frame = 0; frame < 2000 && menu->race.Busy(); ++frame) {
            Frame(nullptr);
            SDL_Delay(5);
        }
    }
    // Types into the field of an entry and ends it with Return.
    void Fill(int entry, const std::string& keys)
    {
        Choose(entry);
        Type(keys);
        Press(SDLK_RETURN);
    }
    // Runs menu frames until the condition holds, at most about five seconds.
    bool FramesUntil(const std::function<bool()>& done)
    {
        for (int frame = 0; frame < 250; ++frame) {
            if (done()) {
                return true;
            }
            Frame(nullptr);
            SDL_Delay(20);
        }
        return done();
    }
    // From the multiplayer menu through the level choice to the options screen.
    void ToOptions(const std::vector<int>& levels)
    {
        Show(STATE_MULTIPLAYER);
        Choose(MP_LAN);
        for (int level : levels) {
            Choose(level);
        }
        Choose(static_cast<int>(Entries().size()) - 2); // "Weiter"
    }
    // The pixels of a block of the frame drawn last that have this colour, as a mask.
    static std::vector<bool> ColourMask(int x, int y, int width, int height, const Rgb& colour)
    {
        std::vector<bool> mask;
        for (int py = y; py < y + height; ++py) {
            for (int px = x; px < x + width; ++px) {
                mask.push_back(Near(Pixel(px, py), colour, 3));
            }
        }
        return mask;
    }
    static bool Any(const std::vector<bool>& mask)
    {
        for (bool set : mask) {
            if (set) {
                return true;
            }
        }
        return false;
    }
    // Types an address the way a US keyboard makes its colon: Shift with the semicolon key.
    void TypeAddress(const std::string& address)
    {
        for (char c : address) {
            if (c == ':') {
                Press(SDLK_SEMICOLON, KMOD_LSHIFT);
            } else {
                Press(static_cast<SDLKey>(c));
            }
        }
    }
    // The program ends and starts again in the same folder: only its files remain.
    void Restart()
    {
        const uint16_t port = game->GetRacePort();
        CGameMenu::Release();
        game.reset();
        testing::internal::CaptureStderr();
        game = std::make_unique<CGame>();
        testing::internal::GetCapturedStderr();
        menu = CGameMenu::Get();
        game->SetRacePort(port);
    }
    // Red message text in the place of the screens' error messages.
    bool ShowsError()
    {
        menu->Draw();
        const bool shown = Any(ColourMask(520, 348, 200, 16, Rgb{230, 0, 0}));
        Frame(nullptr);
        return shown;
    }
};

TEST_F(MenuMultiplayer, RaceLevelsAreListedAndChosenInOrder)
{
    Show(STATE_MULTIPLAYER);
    Choose(MP_LAN);
    ASSERT_EQ(game->Screen().state, STATE_RACE_LEVELS);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"race1.txt", "race2.txt", "Weiter", "Zurueck"}));

    Choose(2); // "Weiter" with no level chosen
    EXPECT_EQ(game->Screen().state, STATE_RACE_LEVELS);
    EXPECT_EQ(menu->selected, 2);

    for (int entry : {1, 0, 1}) {
        Choose(entry);
    }
    EXPECT_EQ(menu->race.raceLevels, (std::vector<uint8_t>{1, 0, 1}));
    // The chosen names one below the other: race2, race1, race2, and nothing further.
    menu->Draw();
    const Rgb green{0, 204, 0};
    const std::vector<bool> first = ColourMask(400, 307, 80, 14, green);
    const std::vector<bool> second = ColourMask(400, 287, 80, 14, green);
    const std::vector<bool> third = ColourMask(400, 267, 80, 14, green);
    EXPECT_TRUE(Any(first));
    EXPECT_EQ(first, third);
    EXPECT_NE(first, second);
    EXPECT_TRUE(Any(second));
    EXPECT_FALSE(Any(ColourMask(400, 247, 80, 14, green)));
    Screenshot("mp-race-levels");
    Frame(nullptr);

    Choose(2); // "Weiter"
    EXPECT_EQ(game->Screen().state, STATE_CREATE_OPTIONS);
    EXPECT_EQ(game->Screen().mode, MODE_NONE);
    EXPECT_EQ(menu->textValues, (std::vector<std::string>{"testspiel", "2", ""}));
    EXPECT_FALSE(menu->race.connectError);

    // Back through the multiplayer menu the choice starts afresh.
    Show(STATE_RACE_LEVELS);
    Choose(3);
    EXPECT_EQ(game->Screen().state, STATE_MULTIPLAYER);
    Choose(MP_LAN);
    EXPECT_TRUE(menu->race.raceLevels.empty());
}

TEST_F(MenuMultiplayer, PlayerNameIsStoredInUpperCaseAndAtMostTenCharacters)
{
    game->Scores().playerName = "ALT";
    Show(STATE_MULTIPLAYER);
    Choose(MP_PLAYER);
    ASSERT_EQ(game->Screen().state, STATE_PLAYER_SETTINGS);
    EXPECT_EQ(menu->textValues, std::vector<std::string>{"ALT"});
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Spielername:", "Zurueck"}));

    Choose(0);
    for (int i = 0; i < 3; ++i) {
        Press(SDLK_BACKSPACE);
    }
    Type("qubl0-pilotin");
    EXPECT_EQ(menu->textValues[0], "qubl0-pilo");
    EXPECT_EQ(game->Scores().playerName, "ALT") << "stored only when the field ends";
    Press(SDLK_RETURN);
    EXPECT_EQ(menu->textValues[0], "QUBL0-PILO");
    EXPECT_EQ(game->Scores().playerName, "QUBL0-PILO");
    Choose(1);
    EXPECT_EQ(game->Screen().state, STATE_MULTIPLAYER);
}

TEST_F(MenuMultiplayer, OptionFieldsTakeTheirLengthsAndMaskThePassword)
{
    ToOptions({0});
    ASSERT_EQ(game->Screen().state, STATE_CREATE_OPTIONS);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Spielname:", "Max. Spieler:", "Passwort:", "Weiter", "Zurueck"}));
    menu->textValues = {"", "", ""};
    Fill(OPTIONS_NAME, "abcdefghijklmnopq");
    Fill(OPTIONS_PLAYERS, "123");
    Fill(OPTIONS_PASSWORD, "geheimwort12");
    EXPECT_EQ(menu->textValues, (std::vector<std::string>{"abcdefghijklmno", "12", "geheimwort"}));

    // A masked value looks like as many asterisks; the name field shows what it holds.
    struct Case {
        const char* screen;
        EScreen state;
        int field; // index of the value
        int y;     // its box
        bool masked;
    };
    const Case cases[] = {
        {"options, name", STATE_CREATE_OPTIONS, 0, 347, false},
        {"options, password", STATE_CREATE_OPTIONS, 2, 287, true},
        {"join, password", STATE_PASSWORD, 0, 347, true},
    };
    const Rgb green{0, 204, 0};
    for (const Case& c : cases) {
        Show(c.state);
        menu->textValues = {"ab", "2", "ab"};
        menu->Draw();
        const std::vector<bool> typed = ColourMask(312, c.y + 2, 100, 17, green);
        Screenshot(std::string("mp-") + (c.state == STATE_PASSWORD ? "password" : "options"));
        Frame(nullptr);
        menu->textValues[c.field] = "**";
        menu->Draw();
        const std::vector<bool> stars = ColourMask(312, c.y + 2, 100, 17, green);
        Frame(nullptr);
        EXPECT_TRUE(Any(typed)) << c.screen;
        EXPECT_EQ(typed == stars, c.masked) << c.screen;
    }
}

// Creating fails and says so: the local server cannot listen on a port that is taken,
// and a remote address where nobody listens gives no log-in.
TEST_F(MenuMultiplayer, FailedCreationShowsTheErrorAndStopsClientAndServer)
{
    struct Case {
        const char* name;
        bool remote;
    };
    for (const Case c : {Case{"LAN, port taken", false}, Case{"Internet, nobody listening", true}}) {
        SCOPED_TRACE(c.name);
        HeldPort taken;
        ASSERT_NE(taken.port, 0);
        game->SetRacePort(c.remote ? racePort.port : taken.port);
        ToOptions({0});
        menu->race.remoteServer = c.remote;
        menu->race.serverAddress = "127.0.0.1";
        ASSERT_FALSE(ShowsError());
        Choose(OPTIONS_CREATE);
        EXPECT_EQ(game->Screen().state, STATE_CREATE_OPTIONS);
        EXPECT_TRUE(menu->race.connectError);
        EXPECT_EQ(game->ExistingClient(), nullptr);
        EXPECT_EQ(game->ExistingServer(), nullptr);
        EXPECT_EQ(menu->race.server, nullptr);
        EXPECT_TRUE(ShowsError()) << "\"Fehler beim Beitreten!\"";
        Screenshot("mp-options-error");
    }
}

// The whole way of a LAN host against the real local server: the game with its levels
// and maximum on the server, the lobby with the host's readiness, a lost server.
TEST_F(MenuMultiplayer, LanGameIsCreatedOnTheLocalServerAndReachesTheLobby)
{
    struct Case {
        const char* players;
        bool created;
        int maxPlayers;
    };
    const Case cases[] = {{"12", true, 12}, {"ab", false, 0}}; // letters give 0: the server refuses
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players);
        const ReservedPort fresh;
        game->SetRacePort(fresh.port);
        ToOptions({1, 0, 1});
        menu->textValues = {"rennen", c.players, ""};
        Choose(OPTIONS_CREATE);
        if (!c.created) {
            EXPECT_EQ(game->Screen().state, STATE_CREATE_OPTIONS);
            EXPECT_TRUE(menu->race.connectError);
            continue;
        }
        ASSERT_EQ(game->Screen().state, STATE_LOBBY);
        ASSERT_NE(game->ExistingServer(), nullptr);
        ASSERT_NE(game->ExistingClient(), nullptr);
        EXPECT_EQ(menu->race.server, game->ExistingServer());
        ASSERT_GE(menu->race.selectedGame, 0);
        ASSERT_LT(static_cast<size_t>(menu->race.selectedGame), menu->race.games.size());
        const GameInfo& listed = menu->race.games[menu->race.selectedGame];
        EXPECT_EQ(listed.id, game->ExistingClient()->GetCurrentGameId());
        EXPECT_EQ(listed.name.ToString(), "rennen");
        EXPECT_EQ(listed.maxPlayers, c.maxPlayers);
        EXPECT_EQ(listed.hasPassword, 0);
        const auto session = game->ExistingServer()->GetRegistry()->FindGame(listed.id);
        ASSERT_NE(session, nullptr);
        std::vector<int> keys;
        for (uint8_t round = 0, key = 0; session->GetRoundLevel(round, key); ++round) {
            keys.push_back(key);
        }
        EXPECT_EQ(keys, (std::vector<int>{1, 0, 1}));

        EXPECT_EQ(Entries(), (std::vector<std::string>{"Zurueck", "Bereit!"}));
        // A second player joins, so that the host's readiness does not start the race yet.
        ScoreStore guestName;
        guestName.playerName = "GAST";
        CClient guest(&guestName, 20, 20);
        ASSERT_TRUE(guest.Connect("127.0.0.1", game->GetRacePort()));
        ASSERT_TRUE(FramesUntil([&] { return guest.GetOwnId() != 0; }));
        guest.JoinGame(listed.id, "");
        ASSERT_TRUE(guest.IsInGame());
        Choose(1); // "Bereit!"
        EXPECT_TRUE(FramesUntil([&] { return Entries() == std::vector<std::string>{"Zurueck", "Warte..."}; }));
        EXPECT_EQ(game->Screen().state, STATE_LOBBY);
        menu->Draw();
        EXPECT_TRUE(Near(Pixel(109, 354), Rgb{0, 230, 0}, 3)) << "the host's square: ready";
        EXPECT_TRUE(Near(Pixel(109, 324), Rgb{230, 0, 0}, 3)) << "the guest's square: not ready";
        Screenshot("mp-lobby");
        Frame(nullptr);

        // The host's server goes: it tells the guest first that its host ended the game,
        // and the lobby, whose game will never start, leads to the multiplayer menu.
        game->DeleteServer();
        const std::optional<GameInfo> heard = guest.GetGameInfo();
        EXPECT_EQ(RaceEndOf(heard ? &*heard : nullptr, guest.HasLostConnection()), ERaceEnd::ENDED_BY_HOST);
        EXPECT_TRUE(FramesUntil([&] { return game->Screen().state == STATE_MULTIPLAYER; }));
        EXPECT_EQ(game->ExistingClient(), nullptr);
        EXPECT_FALSE(menu->race.remoteServer);
        EXPECT_TRUE(menu->race.games.empty());
        menu->Draw();
        EXPECT_TRUE(Any(ColourMask(100, 376, 300, 16, Rgb{230, 0, 0}))) << "the end is told";
        Screenshot("mp-lobby-ended");
        Frame(nullptr);
    }
}

// Escape chooses each race screen's way back, as its "Zurueck" does (the statistics have
// none and keep it); and each draws with no client, no server and no world behind it.
TEST_F(MenuMultiplayer, RaceScreensGoBackWithEscapeAndDrawWithoutAConnection)
{
    struct Case {
        EScreen state;
        size_t entries;
        EScreen back;
    };
    const Case cases[] = {
        {STATE_MULTIPLAYER, 5, STATE_MAIN_MENU},
        {STATE_RACE_LEVELS, 4, STATE_MULTIPLAYER},
        {STATE_INTERNET_SERVER, 2, STATE_MULTIPLAYER},
        {STATE_CREATE_OPTIONS, 5, STATE_RACE_LEVELS},
        {STATE_PLAYER_SETTINGS, 2, STATE_MULTIPLAYER},
        {STATE_JOIN, 2, STATE_MULTIPLAYER},
        {STATE_PASSWORD, 3, STATE_JOIN},
        {STATE_LOBBY, 2, STATE_JOIN},
        {STATE_STATISTICS, 1, STATE_STATISTICS},
    };
    for (const Case& c : cases) {
        menu->textValues.clear();
        menu->race.selectedGame = 5; // no such game
        Show(c.state);
        EXPECT_EQ(Entries().size(), c.entries) << "state " << c.state;
        Press(SDLK_ESCAPE);
        EXPECT_EQ(game->Screen().state, c.back) << "from state " << c.state;
        EXPECT_EQ(game->Screen().mode, MODE_NONE) << "from state " << c.state;
    }
    Show(STATE_MULTIPLAYER);
    menu->Draw();
    Screenshot("mp-multiplayer");
    Frame(nullptr);
    EXPECT_EQ(game->ExistingClient(), nullptr) << "looking creates no client";
}

// While a text field is edited, Escape ends the editing and keeps the screen.
TEST_F(MenuMultiplayer, EscapeInATextFieldEndsOnlyTheEditing)
{
    const EScreen screens[] = {STATE_PLAYER_SETTINGS, STATE_INTERNET_SERVER, STATE_JOIN, STATE_CREATE_OPTIONS,
                               STATE_PASSWORD};
    for (const EScreen state : screens) {
        Show(state);
        menu->textValues.assign(3, "");
        Entries();
        menu->selected = 0;
        Press(SDLK_RETURN);
        ASSERT_EQ(menu->activeField, 0) << "state " << state;
        Press(SDLK_ESCAPE);
        EXPECT_EQ(menu->activeField, -1) << "state " << state;
        EXPECT_EQ(game->Screen().state, state);
        Press(SDLK_ESCAPE);
        EXPECT_NE(game->Screen().state, state) << "the next Escape goes back";
    }
}

// An Internet game: the address is only kept until the game is created on that server.
TEST_F(MenuMultiplayer, InternetGameIsCreatedOnTheEnteredServer)
{
    CServer host(0, true, "Data/Levels/race/");
    ASSERT_TRUE(host.Start());
    ASSERT_TRUE(FramesUntil([&] { return host.IsListening(); }));
    game->SetRacePort(host.GetPort());

    Show(STATE_MULTIPLAYER);
    Choose(MP_INTERNET);
    ASSERT_EQ(game->Screen().state, STATE_INTERNET_SERVER);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"IP-Adresse:", "Zurueck"}));
    Fill(0, "127.0.0.1");
    EXPECT_EQ(game->ExistingClient(), nullptr) << "no connection yet";
    EXPECT_TRUE(menu->race.remoteServer);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"IP-Adresse:", "Spiel erstellen", "Zurueck"}));
    menu->Draw();
    Screenshot("mp-internet");
    Frame(nullptr);

    Choose(1);
    ASSERT_EQ(game->Screen().state, STATE_RACE_LEVELS);
    Choose(1);
    Choose(2); // "Weiter"
    ASSERT_EQ(game->Screen().state, STATE_CREATE_OPTIONS);
    Choose(OPTIONS_CREATE);
    ASSERT_EQ(game->Screen().state, STATE_LOBBY);
    EXPECT_EQ(game->ExistingServer(), nullptr) << "no local server";
    EXPECT_EQ(host.GetRegistry()->GetGameCount(), 1u);
    const GameInfo* made = menu->race.games.empty() ? nullptr : &menu->race.games[menu->race.selectedGame];
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name.ToString(), "testspiel");
    EXPECT_EQ(made->maxPlayers, 2);
    game->DeleteClient();
}

// A server started with other levels than the local folder: an Internet game offers the
// server's levels, named as it sends them (shown as data), and sends the server's keys.
TEST_F(MenuMultiplayer, InternetLevelChoiceListsTheServersLevelsAndSendsItsKeys)
{
    TempDir levels;
    for (const char* name : {"berg.txt", "see%n\x01.txt", "tal.txt"}) {
        levels.Write(name, kLevel);
    }
    CServer host(0, true, levels.Path().string() + "/");
    ASSERT_TRUE(host.Start());
    ASSERT_TRUE(FramesUntil([&] { return host.IsListening(); }));
    game->SetRacePort(host.GetPort());

    Show(STATE_MULTIPLAYER);
    Choose(MP_INTERNET);
    Fill(0, "127.0.0.1");
    Choose(1); // "Spiel erstellen"
    ASSERT_EQ(game->Screen().state, STATE_RACE_LEVELS);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"berg.txt", "see%n?.txt", "tal.txt", "Weiter", "Zurueck"}));
    for (int entry : {2, 1, 2}) {
        Choose(entry);
    }
    menu->Draw();
    EXPECT_TRUE(Any(ColourMask(400, 307, 80, 14, Rgb{0, 204, 0}))) << "the chosen names";
    Screenshot("mp-race-levels-internet");
    Frame(nullptr);
    Choose(3); // "Weiter"
    ASSERT_EQ(game->Screen().state, STATE_CREATE_OPTIONS);
    Choose(OPTIONS_CREATE);
    ASSERT_EQ(game->Screen().state, STATE_LOBBY);

    const auto session =
        host.GetRegistry()->FindGame(static_cast<uint16_t>(game->ExistingClient()->GetCurrentGameId()));
    ASSERT_NE(session, nullptr);
    std::vector<std::string> raced;
    for (uint8_t round = 0, key = 0; session->GetRoundLevel(round, key); ++round) {
        std::string path;
        ASSERT_TRUE(host.GetRegistry()->GetLevelPath(key, path));
        raced.push_back(std::filesystem::path(path).filename().string());
    }
    EXPECT_EQ(raced, (std::vector<std::string>{"tal.txt", "see%n\x01.txt", "tal.txt"}));
    game->DeleteClient();
}

// No level choice without levels: a server that lists none, or nobody at the address,
// leaves the Internet screen with its message and the address to be entered again.
TEST_F(MenuMultiplayer, InternetServerWithoutLevelsOrAnswerIsReported)
{
    TempDir empty;
    CServer host(0, true, empty.Path().string() + "/");
    ASSERT_TRUE(host.Start());
    ASSERT_TRUE(FramesUntil([&] { return host.IsListening(); }));
    struct Case {
        const char* name;
        uint16_t port;
        bool connectError;
    };
    for (const Case& c : {Case{"no levels", host.GetPort(), false}, Case{"nobody listening", racePort.port, true}}) {
        SCOPED_TRACE(c.name);
        game->SetRacePort(c.port);
        Show(STATE_MULTIPLAYER);
        Choose(MP_INTERNET);
        Fill(0, "127.0.0.1");
        Choose(1); // "Spiel erstellen"
        EXPECT_EQ(game->Screen().state, STATE_INTERNET_SERVER);
        EXPECT_EQ(menu->race.connectError, c.connectError);
        EXPECT_EQ(menu->race.noServerLevels, !c.connectError);
        EXPECT_EQ(game->ExistingClient(), nullptr);
        EXPECT_TRUE(ShowsError()) << "\"Keine Levels auf dem Server!\" or \"Fehler beim Verbinden!\"";
        EXPECT_EQ(Entries(), (std::vector<std::string>{"IP-Adresse:", "Zurueck"}));
        Screenshot(std::string("mp-internet-") + (c.connectError ? "unreachable" : "no-levels"));
    }
}

// A server that takes the connection and never answers: each task that waits for it
// keeps the frames coming, its screen saying what it waits for, keys other than Escape
// doing nothing; Escape ends it in its own frame (at the menu's 30 frames a second that
// is far inside 0.2 s) and shows the multiplayer menu, the client gone. Each task would give up only after a second or
// more: a step that waited inside a frame would have ended in the first one.
TEST_F(MenuMultiplayer, AServerThatNeverAnswersLeavesTheWindowDrawingAndEscapeGetsOut)
{
    const auto press = [&](int entry) {
        menu->selected = entry;
        Press(SDLK_RETURN); // without Settle: the task is to stay begun
    };
    struct Case {
        const char* name;
        std::function<void()> begin;
    };
    const Case cases[] = {
        {"the server's levels",
         [&] {
             Choose(MP_INTERNET);
             menu->textValues = {""}; // not the address remembered from the case before
             Fill(0, "127.0.0.1");
             press(1); // "Spiel erstellen"
         }},
        {"creating the game",
         [&] {
             Choose(MP_INTERNET);
             menu->textValues = {""}; // not the address remembered from the case before
             Fill(0, "127.0.0.1");
             menu->race.ChooseLevel(0);
             Show(STATE_CREATE_OPTIONS);
             menu->textValues = {"testspiel", "2", ""};
             press(OPTIONS_CREATE);
         }},
        {"joining",
         [&] {
             Choose(MP_JOIN);
             menu->textValues = {""};
             Fill(0, "127.0.0.1"); // connects: the connection is taken, nothing comes
             ASSERT_NE(game->ExistingClient(), nullptr);
             Show(STATE_PASSWORD);
             GameInfo info;
             info.id = 7;
             info.name = GameName::FromString("STILL");
             info.maxPlayers = 4;
             menu->race.games = {info};
             menu->race.selectedGame = 0;
             menu->textValues = {"pw"};
             press(1); // "Weiter"
         }},
    };
    constexpr int kFrames = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A port of its own: the connections given up before wait in the last one's queue.
        HeldPort silent;
        ASSERT_NE(silent.port, 0);
        game->SetRacePort(silent.port);
        Show(STATE_MULTIPLAYER);
        c.begin();
        const EScreen waitingOn = game->Screen().state;
        for (int frame = 0; frame < kFrames; ++frame) {
            ASSERT_TRUE(menu->race.Busy()) << "frame " << frame;
            menu->Draw();
            EXPECT_TRUE(Any(ColourMask(520, 348, 200, 16, Rgb{0, 230, 0})))
                << "frame " << frame << ": \"Verbinde...\" or \"Starte Server...\"";
            if (frame == 3) {
                Screenshot(std::string("mp-waiting-") + std::to_string(static_cast<int>(waitingOn)));
            }
            Frame(nullptr);
            Press(frame % 2 == 0 ? SDLK_RETURN : SDLK_DOWN);
            EXPECT_EQ(game->Screen().state, waitingOn) << "only Escape counts while it waits";
        }
        ASSERT_NE(game->ExistingClient(), nullptr);
        Press(SDLK_ESCAPE);
        EXPECT_EQ(game->Screen().state, STATE_MULTIPLAYER) << "in Escape's own frame";
        EXPECT_FALSE(menu->race.Busy());
        EXPECT_EQ(game->ExistingClient(), nullptr);
        EXPECT_EQ(game->ExistingServer(), nullptr);
        EXPECT_FALSE(menu->race.remoteServer);
        for (int frame = 0; frame < kFrames; ++frame) {
            Frame(nullptr);
        }
        EXPECT_EQ(game->Screen().state, STATE_MULTIPLAYER) << "nothing of the task comes late";
        EXPECT_EQ(Entries().size(), 5u);
    }
}

// A player joins games listed by a server: with and without password, a wrong password,
// an address where nobody listens.
TEST_F(MenuMultiplayer, JoinListsTheServersGamesAndJoinsWithPassword)
{
    CServer host(0, true, "Data/Levels/race/"); // a dedicated server: several games
    ASSERT_TRUE(host.Start());
    ASSERT_TRUE(FramesUntil([&] { return host.IsListening(); }));
    struct Creator {
        const char* name;
        const char* password;
        ScoreStore store;
        std::unique_ptr<CClient> client;
    };
    Creator creators[] = {{"OFFEN", "", {}, nullptr}, {"GEHEIM", "pw", {}, nullptr}};
    for (Creator& creator : creators) {
        creator.store.playerName = creator.name;
        creator.client = std::make_unique<CClient>(&creator.store, 20, 20);
        ASSERT_TRUE(creator.client->Connect("127.0.0.1", host.GetPort()));
        ASSERT_TRUE(FramesUntil([&] { return creator.client->GetOwnId() != 0; }));
        creator.client->CreateGame(creator.name, 4, 1, 1, creator.password, {0});
        ASSERT_TRUE(FramesUntil([&] { return creator.client->GetCurrentGameId() != -1; }));
    }

    // Nobody at this address.
    game->SetRacePort(racePort.port);
    Show(STATE_MULTIPLAYER);
    Choose(MP_JOIN);
    ASSERT_EQ(game->Screen().state, STATE_JOIN);
    Fill(0, "127.0.0.1");
    EXPECT_TRUE(menu->race.connectError);
    EXPECT_EQ(game->ExistingClient(), nullptr);
    EXPECT_TRUE(ShowsError()) << "\"Fehler beim Verbinden!\"";

    game->SetRacePort(host.GetPort());
    Fill(0, ""); // the address stays; Return connects again
    EXPECT_FALSE(menu->race.connectError);
    EXPECT_EQ(menu->race.serverAddress, "127.0.0.1");
    const std::vector<std::string> listed{"IP-Adresse:", "OFFEN  (1/4)", "GEHEIM* (1/4)", "Zurueck"};
    ASSERT_TRUE(FramesUntil([&] { return Entries() == listed; }));
    Screenshot("mp-join");

    Choose(2);
    ASSERT_EQ(game->Screen().state, STATE_PASSWORD);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Passwort:", "Weiter", "Zurueck"}));
    Fill(0, "px");
    Choose(1); // "Weiter": refused
    EXPECT_EQ(game->Screen().state, STATE_JOIN);
    EXPECT_TRUE(menu->race.joinError);
    EXPECT_FALSE(game->ExistingClient()->IsInGame());
    EXPECT_EQ(menu->textValues, std::vector<std::string>{"127.0.0.1"}) << "the address again, not the password";
    menu->Draw();
    Screenshot("mp-join-refused");
    Frame(nullptr);

    Choose(2);
    Fill(0, "pw");
    Choose(1);
    EXPECT_EQ(game->Screen().state, STATE_LOBBY);
    EXPECT_FALSE(menu->race.joinError);
    EXPECT_EQ(game->ExistingClient()->GetCurrentGameId(), creators[1].client->GetCurrentGameId());

    Choose(0); // out of the lobby, then into the open game without a password
    ASSERT_EQ(game->Screen().state, STATE_JOIN);
    EXPECT_EQ(menu->textValues, std::vector<std::string>{"127.0.0.1"}) << "the address is kept, not typed again";
    Fill(0, "");
    ASSERT_TRUE(FramesUntil([&] { return Entries().size() == 4; }));
    Choose(1);
    EXPECT_EQ(game->Screen().state, STATE_LOBBY);
    EXPECT_EQ(game->ExistingClient()->GetCurrentGameId(), creators[0].client->GetCurrentGameId());

    Choose(0);
    Choose(1); // "Zurueck" on the join screen ends the client
    EXPECT_EQ(game->Screen().state, STATE_MULTIPLAYER);
    EXPECT_EQ(game->ExistingClient(), nullptr);
    for (Creator& creator : creators) {
        creator.client.reset();
    }
}

// Race levels by their titles with the file name beside; an Internet server sends only
// its file names, so there they stay.
TEST_F(MenuMultiplayer, LocalRaceLevelsAreListedByTitleAndFileName)
{
    dir.Write("Data/Levels/race/race1.txt", std::string("// Titel: Sprint\n") + kLevel);
    Show(STATE_MULTIPLAYER);
    Choose(MP_LAN);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Sprint (race1.txt)", "race2.txt", "Weiter", "Zurueck"}));
    Choose(0);
    Choose(1);
    EXPECT_EQ(menu->race.raceLevels, (std::vector<uint8_t>{0, 1}));
    menu->Draw();
    Screenshot("mp-race-levels-titles");
    Frame(nullptr);

    CServer host(0, true, "Data/Levels/race/");
    ASSERT_TRUE(host.Start());
    ASSERT_TRUE(FramesUntil([&] { return host.IsListening(); }));
    Show(STATE_MULTIPLAYER);
    Choose(MP_INTERNET);
    Fill(0, "127.0.0.1:" + std::to_string(host.GetPort()));
    Choose(1); // "Spiel erstellen"
    ASSERT_EQ(game->Screen().state, STATE_RACE_LEVELS);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"race1.txt", "race2.txt", "Weiter", "Zurueck"}));
    game->DeleteClient();
}

// The address typed with a port reaches that server, not the game's race port; the next
// start of the program offers it on the join and the Internet screen.
TEST_F(MenuMultiplayer, AnAddressWithAPortReachesThatServerAndIsRememberedAcrossARestart)
{
    CServer host(0, true, "Data/Levels/race/");
    ASSERT_TRUE(host.Start());
    ASSERT_TRUE(FramesUntil([&] { return host.IsListening(); }));
    ScoreStore creatorName;
    creatorName.playerName = "OFFEN";
    CClient creator(&creatorName, 20, 20);
    ASSERT_TRUE(creator.Connect("127.0.0.1", host.GetPort()));
    ASSERT_TRUE(FramesUntil([&] { return creator.GetOwnId() != 0; }));
    creator.CreateGame("OFFEN", 4, 1, 1, "", {0});
    ASSERT_TRUE(FramesUntil([&] { return creator.GetCurrentGameId() != -1; }));
    game->SetRacePort(racePort.port); // nobody on the default port
    const std::string address = "127.0.0.1:" + std::to_string(host.GetPort());
    const std::vector<std::string> listed{"IP-Adresse:", "OFFEN  (1/4)", "Zurueck"};

    Show(STATE_MULTIPLAYER);
    Choose(MP_JOIN);
    EXPECT_EQ(menu->textValues, std::vector<std::string>{""}) << "nothing remembered yet";
    Choose(0);
    TypeAddress(address);
    EXPECT_EQ(menu->textValues[0], address);
    Press(SDLK_RETURN);
    EXPECT_FALSE(menu->race.connectError);
    ASSERT_TRUE(FramesUntil([&] { return Entries() == listed; }));
    EXPECT_EQ(ReadFile("Data/Save/race.cfg"), "address " + address + "\nplayers 2\n");

    // An address that is none is refused before any connection and not remembered.
    for (const char* bad : {"127.0.0.1:99999", "127.0.0.1:0", ""}) {
        SCOPED_TRACE(bad);
        Choose(0);
        for (size_t i = 0; i < address.size(); ++i) {
            Press(SDLK_BACKSPACE);
        }
        TypeAddress(bad);
        testing::internal::CaptureStderr();
        Press(SDLK_RETURN);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("ungueltig"), std::string::npos);
        EXPECT_TRUE(menu->race.badAddress);
        EXPECT_EQ(game->ExistingClient(), nullptr);
        EXPECT_TRUE(ShowsError()) << "\"Adresse ungueltig!\"";
    }
    Screenshot("mp-join-bad-address");
    Choose(1); // "Zurueck"

    Restart();
    Show(STATE_MULTIPLAYER);
    Choose(MP_JOIN);
    EXPECT_EQ(menu->textValues, std::vector<std::string>{address});
    EXPECT_FALSE(menu->race.badAddress);
    Fill(0, ""); // Return twice connects to it
    ASSERT_TRUE(FramesUntil([&] { return Entries() == listed; }));
    menu->Draw();
    Screenshot("mp-join-remembered");
    Frame(nullptr);
    Choose(2); // "Zurueck"

    Choose(MP_INTERNET);
    EXPECT_EQ(menu->textValues, std::vector<std::string>{address});
    menu->Draw();
    Screenshot("mp-internet-remembered");
    Frame(nullptr);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"IP-Adresse:", "Spiel erstellen", "Zurueck"}));
    Choose(1);
    EXPECT_EQ(game->Screen().state, STATE_RACE_LEVELS) << "the server's levels came from the port typed";
    game->DeleteClient();
}

// "Max. Spieler" starts at 2, then at what was typed last, also after a restart, and the
// game is created with it.
TEST_F(MenuMultiplayer, MaxPlayersIsRememberedAcrossARestart)
{
    ToOptions({0});
    EXPECT_EQ(menu->textValues, (std::vector<std::string>{"testspiel", "2", ""}));
    Choose(OPTIONS_PLAYERS);
    Press(SDLK_BACKSPACE);
    Type("6");
    Press(SDLK_RETURN);
    Fill(OPTIONS_NAME, "x"); // another field remembers nothing
    Restart();
    ToOptions({0});
    EXPECT_EQ(menu->textValues, (std::vector<std::string>{"testspiel", "6", ""}));
    Choose(OPTIONS_CREATE);
    ASSERT_EQ(game->Screen().state, STATE_LOBBY);
    ASSERT_NE(menu->race.SelectedGame(), nullptr);
    EXPECT_EQ(menu->race.SelectedGame()->maxPlayers, 6);
}

// A refused join says the likely reason the list showed, beside the game chosen only.
TEST_F(MenuMultiplayer, ARefusedJoinSaysWhyBesideTheGameChosen)
{
    CServer host(0, true, "Data/Levels/race/");
    ASSERT_TRUE(host.Start());
    ASSERT_TRUE(FramesUntil([&] { return host.IsListening(); }));
    game->SetRacePort(host.GetPort());
    ScoreStore creatorName;
    creatorName.playerName = "GEHEIM";
    CClient creator(&creatorName, 20, 20);
    ASSERT_TRUE(creator.Connect("127.0.0.1", host.GetPort()));
    ASSERT_TRUE(FramesUntil([&] { return creator.GetOwnId() != 0; }));
    creator.CreateGame("GEHEIM", 4, 1, 1, "pw", {0});
    ASSERT_TRUE(FramesUntil([&] { return creator.GetCurrentGameId() != -1; }));
    ScoreStore openName;
    openName.playerName = "OFFEN";
    CClient open(&openName, 20, 20);
    ASSERT_TRUE(open.Connect("127.0.0.1", host.GetPort()));
    ASSERT_TRUE(FramesUntil([&] { return open.GetOwnId() != 0; }));
    open.CreateGame("OFFEN", 4, 1, 1, "", {0});
    ASSERT_TRUE(FramesUntil([&] { return open.GetCurrentGameId() != -1; }));

    Show(STATE_MULTIPLAYER);
    Choose(MP_JOIN);
    Fill(0, "127.0.0.1");
    const std::vector<std::string> listed{"IP-Adresse:", "GEHEIM* (1/4)", "OFFEN  (1/4)", "Zurueck"};
    ASSERT_TRUE(FramesUntil([&] { return Entries() == listed; }));
    Choose(1);
    ASSERT_EQ(game->Screen().state, STATE_PASSWORD);
    Fill(0, "px");
    Choose(1); // "Weiter": refused
    ASSERT_EQ(game->Screen().state, STATE_JOIN);
    EXPECT_TRUE(menu->race.joinError);
    EXPECT_STREQ(menu->race.joinRefusal, "Falsches Passwort!");
    ASSERT_TRUE(FramesUntil([&] { return Entries() == listed; }));
    menu->Draw();
    const Rgb green{0, 204, 0};
    EXPECT_TRUE(Any(ColourMask(520, 317, 150, 14, green))) << "the reason beside the game chosen";
    EXPECT_FALSE(Any(ColourMask(520, 287, 150, 14, green))) << "and only there";
    Screenshot("mp-join-refused-password");
    Frame(nullptr);
    game->DeleteClient();
}

// The client is fed the server's answers directly: the lobby enters the race the moment
// the game runs, and the statistics rank the players after it.
class MenuRace : public MenuMultiplayer {
protected:
    static constexpr uint16_t kOwnId = 7;
    static constexpr uint16_t kGameId = 3;

    void SetUp() override
    {
        MenuMultiplayer::SetUp();
        if (IsSkipped()) {
            return;
        }
        ServerFeed(game->GetClient()).LoggedInAndCreated(kOwnId, kGameId);
        GameInfo info;
        info.id = kGameId;
        info.name = GameName::FromString("RENNEN");
        info.maxPlayers = 4;
        menu->race.games = {info};
        menu->race.selectedGame = 0;
        Show(STATE_LOBBY);
    }
    void RoundStart(uint8_t state, uint8_t round)
    {
        GameInfo info;
        info.id = kGameId;
        info.state = static_cast<GameState>(state);
        info.roundCount = 3;
        info.currentRound = round;
        ServerFeed(game->ExistingClient()).RoundStart(info);
    }
    void MapFile() { ServerFeed(game->ExistingClient()).MapFile(kLevel); }
    void Players(const std::vector<std::pair<uint16_t, uint8_t>>& winsById)
    {
        ServerFeed(game->ExistingClient()).Players(winsById);
    }
    // Pixels of this colour on a text line at y, from x on.
    int CountOnLine(int x, int y, int width, const Rgb& colour)
    {
        int count = 0;
        for (bool set : ColourMask(x, y - 3, width, 16, colour)) {
            count += set ? 1 : 0;
        }
        return count;
    }
};

TEST_F(MenuRace, LobbyEntersTheRaceOnceTheGameRuns)
{
    RoundStart(0, 0); // waiting: the lobby stays
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Zurueck", "Bereit!"}));

    MapFile();
    RoundStart(2, 1);
    testing::internal::CaptureStdout();
    menu->Draw();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(menu->entries.empty()) << "nothing more in the frame that starts the race";
    EXPECT_EQ(game->Screen().state, STATE_IN_GAME);
    EXPECT_EQ(game->Screen().mode, MODE_PLAYING);
    EXPECT_TRUE(game->IsWorldCreated());
    EXPECT_TRUE(game->IsRace());
    EXPECT_EQ(game->GetLevelNumber(), 1);
    EXPECT_EQ(std::string(game->GetLevelPath()), game->ExistingClient()->GetMapPath());
}

TEST_F(MenuRace, ARaceWhoseLevelCannotBeLoadedLeadsBackToTheMultiplayerMenu)
{
    RoundStart(2, 0); // no level file has arrived
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    menu->Draw();
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(game->Screen().state, STATE_MULTIPLAYER) << "the program goes on";
    EXPECT_EQ(game->Screen().mode, MODE_NONE);
    EXPECT_FALSE(game->IsWorldCreated());
    EXPECT_EQ(game->ExistingClient(), nullptr);
}

TEST_F(MenuRace, StatisticsRankThePlayersAndLeadBackToTheMultiplayerMenu)
{
    struct Case {
        const char* name;
        std::vector<std::pair<uint16_t, uint8_t>> players; // id, wins
        int ownLine;                                       // own place from 0, -1 for none
    };
    const Case cases[] = {
        {"own win", {{2, 0}, {kOwnId, 2}, {9, 1}}, 0},
        {"own loss", {{2, 3}, {kOwnId, 2}, {9, 1}}, 1},
        {"not ranked", {{2, 3}, {9, 1}}, -1},
    };
    MapFile();
    RoundStart(2, 0);
    testing::internal::CaptureStdout();
    menu->Draw();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(game->Screen().state, STATE_IN_GAME);

    const Rgb white{255, 255, 255};
    const Rgb grey{204, 204, 204};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Players(c.players);
        game->Ranking().Expire(); // a fresh copy
        Show(STATE_STATISTICS);
        game->Screen().mode = MODE_INTERRUPTED;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        menu->Draw();
        EXPECT_EQ(menu->entries, std::vector<std::string>{"OK"});
        // The verdict's length tells the two apart: the winner's is the short one.
        const int verdictTail = CountOnLine(260, 370, 200, white);
        EXPECT_EQ(CountOnLine(100, 370, 150, white) > 0, c.ownLine >= 0);
        EXPECT_EQ(verdictTail > 0, c.ownLine > 0);
        // Each rival's line in the colour of its taxi.
        std::vector<std::pair<uint16_t, uint8_t>> ranked = c.players;
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        for (int line = 0; line < static_cast<int>(ranked.size()); ++line) {
            const int y = 340 - 20 * line;
            const RacerRgb racer = RacerColour(ranked[static_cast<size_t>(line)].first);
            const Rgb colour{static_cast<int>(racer.r * 255.0f + 0.5f), static_cast<int>(racer.g * 255.0f + 0.5f),
                             static_cast<int>(racer.b * 255.0f + 0.5f)};
            EXPECT_EQ(CountOnLine(100, y, 200, white) > 0, line == c.ownLine) << "line " << line;
            EXPECT_EQ(CountOnLine(100, y, 200, colour) > 0, line != c.ownLine) << "line " << line;
            EXPECT_EQ(CountOnLine(100, y, 200, grey), 0) << "line " << line;
        }
        EXPECT_EQ(CountOnLine(100, 340 - 20 * static_cast<int>(c.players.size()), 200, white), 0);
        Screenshot(std::string("mp-statistics-") + c.name);
        Frame(nullptr);
    }

    Choose(0); // "OK"
    EXPECT_EQ(game->Screen().state, STATE_MULTIPLAYER);
    EXPECT_EQ(game->Screen().mode, MODE_NONE);
    EXPECT_FALSE(game->IsWorldCreated());
    EXPECT_EQ(game->ExistingClient(), nullptr);
    EXPECT_EQ(game->ExistingServer(), nullptr);
    EXPECT_TRUE(menu->race.games.empty());
    EXPECT_FALSE(menu->race.remoteServer);
}

} // namespace
