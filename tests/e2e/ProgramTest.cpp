// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real game binary: started the way a player starts it, stopped the way a player stops it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "support/GameScreen.h"
#include "support/Installed.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"
#include "support/Wait.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Generous: a sanitizer build on a busy machine is many times slower than a plain one.
constexpr auto kScreenLimit = 30s;

// A copy of the program beside the game's data and an empty save folder, so a test
// never touches real saves.
class Program : public ::testing::Test {
protected:
    void SetUp() override { InstallGame(QUBLO_BIN_DIR, dir.Path()); }
    Process::Options Options() const
    {
        Process::Options options;
        options.args = {(dir.Path() / "qublo").string()};
        options.outputDir = dir.Path().string();
        return options;
    }
    std::string SaveFile(const char* name) const { return ReadFile(dir.Path() / "Data/Save" / name); }
    TempDir dir;
};

// The game on a private display, played with the keyboard.
class Played : public Program {
protected:
    void SetUp() override
    {
        Program::SetUp();
        ASSERT_TRUE(display.Ok()) << "Xvfb did not start";
        Process::Options options = Options();
        options.setEnv = {{"DISPLAY", display.Name()}};
        game = std::make_unique<Process>(options);
        window = display.WaitForWindow(game->Pid(), "QUBLO 2.0");
        const std::string problem = screen::WaitUntilTakesKeys(display, window, kScreenLimit);
        ASSERT_EQ(problem, "") << game->Stderr();
    }
    // Keys typed one after another, as xdotool names them.
    void Type(const std::string& keys) { display.Type(window, keys); }
    void Hold(const std::string& key, std::chrono::milliseconds time) { display.Hold(window, key, time); }
    // "Start" on the main menu.
    bool StartFirstLevel()
    {
        Type("Return");
        return game->WaitForStdout("Lade Level ", kScreenLimit);
    }
    void FlyAFewSeconds()
    {
        Hold("space", 800ms);
        Hold("Up", 700ms);
        Hold("Left", 300ms);
        Hold("Up", 500ms);
        Hold("Right", 300ms);
    }

    VirtualDisplay display;
    std::unique_ptr<Process> game;
    std::string window;
};

// Started over ssh, say: no display for SDL's window nor for GLUT's fonts. Each way in logs
// what failed and SDL's or GLUT's reason, and ends normally without saving anything.
TEST_F(Program, WithoutDisplayLogsTheFailureAndExitsZero)
{
    struct Case {
        const char* videoDriver; // nullptr: SDL chooses
        const char* failure;
    };
    const Case cases[] = {
        {nullptr, "SDL konnte nicht initialisiert werden!\nFehlermeldung: "},
        {"x11", "SDL konnte nicht initialisiert werden!\nFehlermeldung: "},
        {"offscreen", "GLUT konnte nicht initialisiert werden!\nFehlermeldung: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.videoDriver != nullptr ? c.videoDriver : "SDL's choice");
        Process::Options options = Options();
        options.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
        if (c.videoDriver != nullptr) {
            options.setEnv = {{"SDL_VIDEODRIVER", c.videoDriver}};
        }
        Process game(options);
        const auto status = game.Wait(20s);
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, 0);
        const std::string errors = game.Stderr();
        EXPECT_TRUE(errors.find(c.failure) != std::string::npos) << errors;
        EXPECT_FALSE(fs::exists(dir.Path() / "Data/Save/save.dat"));
    }
}

TEST_F(Program, StartsFromAnyFolderAndQuitsWithEscapeLeavingSaves)
{
    VirtualDisplay display;
    ASSERT_TRUE(display.Ok()) << "Xvfb did not start";
    TempDir elsewhere;
    TempDir home;
    ScopedChdir away(elsewhere.Path());
    Process::Options options = Options();
    // A copy beside its data saves there, never in the home folder.
    options.setEnv = {
        {"DISPLAY", display.Name()}, {"HOME", home.Path().string()}, {"XDG_DATA_HOME", (home.Path() / "xdg").string()}};
    Process game(options);
    const std::string window = display.WaitForWindow(game.Pid(), "QUBLO 2.0");
    const std::string problem = screen::WaitUntilTakesKeys(display, window, kScreenLimit);
    ASSERT_EQ(problem, "") << game.Stderr();
    display.Type(window, "Escape");
    const std::optional<int> status = game.Wait(kScreenLimit);
    ASSERT_TRUE(status.has_value()) << game.Stderr();
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(game.Stderr().find("Konnte letzten Spielstand nicht laden. Standardwerte gesetzt!\n") !=
                std::string::npos);
    std::FILE* save = std::fopen((dir.Path() / "Data/Save/save.dat").c_str(), "rb");
    ASSERT_NE(save, nullptr);
    char bytes[16] = {};
    const size_t count = std::fread(bytes, 1, sizeof bytes, save);
    std::fclose(save);
    EXPECT_EQ(std::string(bytes, count), std::string("\x00\x00\x00\x00player", 10));
    EXPECT_TRUE(fs::exists(dir.Path() / "Data/Save/highscore.dat"));
    EXPECT_FALSE(fs::exists(home.Path() / "xdg"));
}

TEST_F(Played, StartFlyPauseBackToTheMainMenuAndQuit)
{
    ASSERT_TRUE(StartFirstLevel()) << game->Stderr();
    FlyAFewSeconds();
    Type("Escape");           // pause
    Type("Down Down Return"); // "Zum Hauptmenu": saves, without the level's score
    EXPECT_TRUE(Eventually([&] { return fs::exists(dir.Path() / "Data/Save/save.dat"); }, kScreenLimit))
        << "no save on the way back";
    Type("Up Return"); // "Programm beenden", the last entry
    const auto status = game->Wait(20s);
    ASSERT_TRUE(status.has_value()) << game->Stderr();
    EXPECT_EQ(*status, 0);

    EXPECT_EQ(game->Stdout(), "Lade Level Data/Levels/taxi/taxi1.txt...\n");
    const std::string errors = game->Stderr();
    // A whole line of its own; audio and display libraries may print theirs before it.
    EXPECT_NE(("\n" + errors).find("\nKonnte letzten Spielstand nicht laden. Standardwerte gesetzt!\n"),
              std::string::npos)
        << errors;
    EXPECT_EQ(errors.find("Could not load"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("konnte nicht geladen werden"), std::string::npos) << errors;
    // Level 1 reached, the default name; leaving early keeps no score.
    EXPECT_EQ(SaveFile("save.dat"), std::string("\x01\x00\x00\x00player", 10));
    EXPECT_EQ(SaveFile("highscore.dat"), "");
}

TEST_F(Played, ClosingTheWindowDuringPlayKeepsProgressButNoScore)
{
    ASSERT_TRUE(StartFirstLevel()) << game->Stderr();
    FlyAFewSeconds();
    ASSERT_TRUE(display.CloseWindow(window));
    const auto status = game->Wait(20s);
    ASSERT_TRUE(status.has_value()) << game->Stderr();
    EXPECT_EQ(*status, 0);

    EXPECT_EQ(SaveFile("save.dat"), std::string("\x01\x00\x00\x00player", 10));
    // The level was not completed: like "Programm beenden", no score.
    EXPECT_EQ(SaveFile("highscore.dat"), "");
}

} // namespace
