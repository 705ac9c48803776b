// The real game binary: started the way a player starts it, stopped the way a player stops it.
#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "support/Process.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A copy of the program beside the game's data and an empty save folder, so a test
// never touches real saves.
class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::copy_file(fs::path(QUBLO_BIN_DIR) / "qublo", dir.Path() / "qublo");
        fs::create_directories(dir.Path() / "Data/Save");
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(QUBLO_BIN_DIR) / "Data")) {
            if (entry.path().filename() != "Save") {
                fs::create_symlink(fs::canonical(entry.path()), dir.Path() / "Data" / entry.path().filename());
            }
        }
    }
    Process::Options Options() const
    {
        Process::Options options;
        options.args = {(dir.Path() / "qublo").string()};
        options.outputDir = dir.Path().string();
        return options;
    }
    TempDir dir;
};

TEST_F(Program, WithoutDisplayLogsTheFailureAndExitsZero)
{
    Process::Options options = Options();
    options.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
    options.setEnv = {{"SDL_VIDEODRIVER", "x11"}};
    Process game(options);
    const auto status = game.Wait(20s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    const std::string errors = game.Stderr();
    EXPECT_TRUE(errors.find("konnte nicht") != std::string::npos) << errors;
    EXPECT_TRUE(errors.find("Fehlermeldung: ") != std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(dir.Path() / "Data/Save/save.dat"));
}

TEST_F(Program, StartsFromAnyFolderAndQuitsWithEscapeLeavingSaves)
{
    VirtualDisplay display;
    ASSERT_TRUE(display.Ok()) << "Xvfb did not start";
    TempDir elsewhere;
    ScopedChdir away(elsewhere.Path());
    Process::Options options = Options();
    options.setEnv = {{"DISPLAY", display.Name()}};
    Process game(options);
    const std::string window = display.WaitForWindow(game.Pid(), "QUBLO 2.0");
    ASSERT_FALSE(window.empty()) << game.Stderr();
    // A key sent while the window is still settling can be lost: repeat until the game ends.
    std::optional<int> status;
    for (int i = 0; i < 40 && !status; ++i) {
        display.Run("xdotool windowfocus --sync " + window + " key Escape 2>/dev/null");
        status = game.Wait(500ms);
    }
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
}

} // namespace
