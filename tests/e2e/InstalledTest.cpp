// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The programs as `cmake --install` lays them out, installed into a temporary DESTDIR: they
// find their data from their own folder and the game keeps the player's files at home.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "support/DedicatedServer.h"
#include "support/GameScreen.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto kScreenLimit = 30s;

// One install for every test of the suite; the tests only read it.
class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        destDir = std::make_unique<TempDir>();
        const std::string command = "DESTDIR='" + destDir->Path().string() +
                                    "' '" QUBLO_CMAKE_COMMAND "' --install '" QUBLO_BUILD_DIR "' --prefix /usr > '" +
                                    destDir->File("install.log") + "' 2>&1";
        installStatus = RunShell(command);
    }
    static void TearDownTestSuite() { destDir.reset(); }
    void SetUp() override { ASSERT_EQ(installStatus, 0) << ReadFile(destDir->Path() / "install.log"); }

    static fs::path Prefix() { return destDir->Path() / "usr"; }
    // A program run from an unrelated folder, with the home of a new player.
    std::unique_ptr<Process> Run(const std::string& program, const std::vector<std::string>& args,
                                 const std::map<std::string, std::string>& env,
                                 const std::vector<std::string>& unset = {})
    {
        Process::Options options;
        options.args = {(Prefix() / program).string()};
        options.args.insert(options.args.end(), args.begin(), args.end());
        options.setEnv = env;
        options.setEnv["HOME"] = home.Path().string();
        options.unsetEnv = unset;
        // The settings go below that home too, never to the caller's own config folder.
        if (options.setEnv.count("XDG_CONFIG_HOME") == 0) {
            options.unsetEnv.push_back("XDG_CONFIG_HOME");
        }
        options.outputDir = output.Path().string();
        ScopedChdir away(elsewhere.Path());
        return std::make_unique<Process>(options);
    }

    static std::unique_ptr<TempDir> destDir;
    static int installStatus;
    TempDir home;
    TempDir elsewhere;
    TempDir output;
};

std::unique_ptr<TempDir> Installed::destDir;
int Installed::installStatus = -1;

TEST_F(Installed, EveryProgramAnswersHelpAndVersionWithoutADisplay)
{
    struct Case {
        const char* program;
        const char* option;
        const char* text;
    };
    const Case cases[] = {
        {"games/qublo", "--version", "qublo " QUBLO_VERSION "\n"},
        {"games/qublo", "--help", "Aufruf: qublo [--fullscreen | --windowed] [--help] [--version]\n"},
        {"games/qublo-server", "--version", "qublo-server " QUBLO_VERSION "\n"},
        {"games/qublo-server", "--help", "  --version              die Version\n"},
        {"bin/qublo-levelcheck", "--version", "qublo-levelcheck " QUBLO_VERSION "\n"},
        {"bin/qublo-levelcheck", "--help", "usage: qublo-levelcheck [--json] FILE...\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.option);
        auto program = Run(c.program, {c.option}, {}, {"DISPLAY", "WAYLAND_DISPLAY"});
        EXPECT_EQ(program->Wait(20s), 0);
        EXPECT_NE(program->Stdout().find(c.text), std::string::npos) << program->Stdout();
        EXPECT_EQ(program->Stderr(), "");
    }
    EXPECT_TRUE(fs::is_empty(home.Path())) << "an answer to an option touched the home folder";
}

// A mistyped option is refused with the usage, never ignored (the game would start anyway).
TEST_F(Installed, EveryProgramRefusesAnUnknownOptionWithItsUsage)
{
    struct Case {
        const char* program;
        const char* usage;
    };
    const Case cases[] = {
        {"games/qublo", "Unbekannte Option: --bogus\nAufruf: qublo "},
        {"games/qublo-server", "Unbekannte Option: --bogus\nAufruf: qublo-server "},
        {"bin/qublo-levelcheck", "unknown option: --bogus\nusage: qublo-levelcheck "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        auto program = Run(c.program, {"--bogus"}, {}, {"DISPLAY", "WAYLAND_DISPLAY"});
        EXPECT_EQ(program->Wait(20s), 2);
        EXPECT_EQ(program->Stderr().rfind(c.usage, 0), 0u) << program->Stderr();
        EXPECT_EQ(program->Stdout(), "");
    }
}

// A new player's files appear under XDG_DATA_HOME; a player who brings files (from a
// build-tree copy, say) keeps them byte for byte, keys and all.
TEST_F(Installed, GameKeepsProgressInTheHomeFolder)
{
    const std::string broughtSave("\x03\x00\x00\x00PILOT", 9);
    const std::string broughtScores = "Data/Levels/taxi/taxi1.txt 812\nData/Levels/taxi/taxi2.txt 455\n";
    struct Case {
        const char* name;
        bool setXdg;
        const char* folder; // below the home folder
        bool brought;
    };
    const Case cases[] = {
        {"new player, XDG_DATA_HOME set", true, "xdg/qublo", false},
        {"player with saves, default folder", false, ".local/share/qublo", true},
    };
    // Writable, as everything is for root: the layout decides, not the permission.
    const fs::path sharedSaves = Prefix() / "share/games/qublo/Data/Save";
    fs::create_directories(sharedSaves);
    VirtualDisplay display;
    ASSERT_TRUE(display.Ok()) << "Xvfb did not start";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = home.Path() / c.folder;
        if (c.brought) {
            fs::create_directories(folder);
            home.Write(std::string(c.folder) + "/save.dat", broughtSave);
            home.Write(std::string(c.folder) + "/highscore.dat", broughtScores);
        }
        // Sound goes nowhere, opened without fail: the log below is read for the game's files.
        std::map<std::string, std::string> env = {{"DISPLAY", display.Name()}, {"SDL_AUDIODRIVER", "dummy"}};
        std::vector<std::string> unset;
        if (c.setXdg) {
            env["XDG_DATA_HOME"] = (home.Path() / "xdg").string();
        } else {
            unset.push_back("XDG_DATA_HOME");
        }
        auto game = Run("games/qublo", {}, env, unset);
        const std::string window = display.WaitForWindow(game->Pid(), "QUBLO 2.0");
        ASSERT_EQ(screen::WaitUntilTakesKeys(display, window, kScreenLimit), "") << game->Stderr();
        display.Type(window, "Escape");
        const std::optional<int> status = game->Wait(kScreenLimit);
        ASSERT_TRUE(status.has_value()) << game->Stderr();
        EXPECT_EQ(*status, 0);
        EXPECT_EQ(ReadFile(folder / "save.dat"), c.brought ? broughtSave : std::string("\x00\x00\x00\x00player", 10));
        EXPECT_EQ(ReadFile(folder / "highscore.dat"), c.brought ? broughtScores : "");
        EXPECT_EQ(game->Stderr().find("konnte nicht"), std::string::npos) << game->Stderr();
    }
    EXPECT_TRUE(fs::is_empty(sharedSaves));
    std::error_code ignored;
    fs::remove_all(sharedSaves, ignored);
    EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
}

// The catalogue lies in the standard locale folder and the installed game finds it from its
// data folder: English asked for, even in the C locale, the main menu's last entry
// "Quit game" ends where "Programm beenden" would still go on.
TEST_F(Installed, GameSpeaksEnglishFromTheStandardLocaleFolder)
{
    ASSERT_TRUE(fs::is_regular_file(Prefix() / "share/locale/en/LC_MESSAGES/qublo.mo"));
    const auto pastQuitGame = [](const Picture& picture) {
        return picture.Count(290, 166, 70, 18, screen::MenuGreen); // the seventh entry from (200, 350)
    };
    VirtualDisplay display;
    ASSERT_TRUE(display.Ok()) << "Xvfb did not start";
    struct Case {
        const char* language;
        bool english;
    };
    for (const Case c : {Case{"en_GB:de", true}, Case{"de", false}}) {
        SCOPED_TRACE(c.language);
        auto game =
            Run("games/qublo", {},
                {{"DISPLAY", display.Name()}, {"SDL_AUDIODRIVER", "dummy"}, {"LC_ALL", "C"}, {"LANGUAGE", c.language}});
        const std::string window = display.WaitForWindow(game->Pid(), "QUBLO 2.0");
        ASSERT_EQ(screen::WaitUntilTakesKeys(display, window, kScreenLimit), "") << game->Stderr();
        const bool shown = display.WaitForPicture(
            window,
            [&](const Picture& picture) {
                return screen::MenuEntries(picture, 200, 350) == 7 && (pastQuitGame(picture) == 0) == c.english;
            },
            kScreenLimit);
        EXPECT_TRUE(shown);
        display.Type(window, "Escape");
        EXPECT_EQ(game->Wait(kScreenLimit), 0);
    }
}

TEST_F(Installed, ServerServesItsOwnRaceLevelsAndStopsOnSigterm)
{
    auto server = Run("games/qublo-server", {"--port", "0"}, {});
    ASSERT_NE(WaitForListeningPort(*server, 20s), 0) << server->Stdout() << server->Stderr();
    const std::string levels = (Prefix() / "share/games/qublo-server/Data/Levels/race/").string();
    EXPECT_NE(server->Stdout().find("Rennlevel aus " + levels + ": 4, ein Spiel"), std::string::npos)
        << server->Stdout();
    server->Signal(SIGTERM);
    EXPECT_EQ(server->Wait(20s), 0);
    EXPECT_NE(server->Stdout().find("Server beendet"), std::string::npos);
}

TEST_F(Installed, LevelCheckPassesEveryInstalledLevel)
{
    std::vector<std::string> files;
    for (const char* folder : {"taxi", "race"}) {
        for (const fs::directory_entry& entry :
             fs::directory_iterator(Prefix() / "share/games/qublo/Data/Levels" / folder)) {
            files.push_back(entry.path().string());
        }
    }
    ASSERT_EQ(files.size(), 10u);
    auto check = Run("bin/qublo-levelcheck", files, {});
    EXPECT_EQ(check->Wait(60s), 0) << check->Stdout();
    EXPECT_EQ(Occurrences(check->Stdout(), ": ok\n"), files.size()) << check->Stdout();
}

} // namespace
