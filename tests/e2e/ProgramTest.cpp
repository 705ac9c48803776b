// The real game binary: started the way a player starts it, stopped the way a player stops it.
#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/Process.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A copy of the program beside an empty Data folder, so a test never touches real saves.
class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::copy_file(fs::path(QUBLO_BIN_DIR) / "qublo", dir.Path() / "qublo");
        fs::create_directories(dir.Path() / "Data/Save");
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

bool WaitForWindow(pid_t pid, std::string& windowId)
{
    const std::string file = "/tmp/qublo-window-" + std::to_string(pid);
    for (int i = 0; i < 100; ++i) {
        const std::string command = "xdotool search --sync --onlyvisible --pid " + std::to_string(pid) +
                                    " --name 'QUBLO 2.0' > " + file + " 2>/dev/null";
        if (RunShell("timeout 1 " + command) == 0) {
            TempDir unused;
            std::FILE* in = std::fopen(file.c_str(), "r");
            char line[64] = {};
            if (in != nullptr && std::fgets(line, sizeof line, in) != nullptr) {
                windowId = line;
                while (!windowId.empty() && (windowId.back() == '\n')) windowId.pop_back();
            }
            if (in != nullptr) std::fclose(in);
            std::remove(file.c_str());
            return !windowId.empty();
        }
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

TEST_F(Program, StartsFromAnyFolderAndQuitsWithEscapeLeavingSaves)
{
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display";
    }
    TempDir elsewhere;
    ScopedChdir away(elsewhere.Path());
    Process game(Options());
    std::string window;
    ASSERT_TRUE(WaitForWindow(game.Pid(), window)) << game.Stderr();
    RunShell("xdotool key --window " + window + " Escape");
    const auto status = game.Wait(20s);
    ASSERT_TRUE(status.has_value()) << game.Stderr();
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(game.Stderr().find("Konnte letzten Spielstand nicht laden. Standardwerte gesetzt!\n") !=
                std::string::npos);
    TempDir reader;
    std::FILE* save = std::fopen((dir.Path() / "Data/Save/save.dat").c_str(), "rb");
    ASSERT_NE(save, nullptr);
    char bytes[16] = {};
    const size_t count = std::fread(bytes, 1, sizeof bytes, save);
    std::fclose(save);
    EXPECT_EQ(std::string(bytes, count), std::string("\x00\x00\x00\x00player", 10));
    EXPECT_TRUE(fs::exists(dir.Path() / "Data/Save/highscore.dat"));
}

} // namespace
