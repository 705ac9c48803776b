// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real game's sound: without an audio device it plays silently, and through SDL's
// file-writing audio driver what it plays can be read back as samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/GameScreen.h"
#include "support/Installed.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"
#include "support/Wait.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto kScreenLimit = 30s;
// More than the audio device's buffers in flight when sound goes off.
constexpr uintmax_t kBuffersInFlight = 64 * 1024;

// The game installed in a folder of its own, on a private display, with the audio
// driver of the test's choice.
class Sound : public ::testing::Test {
protected:
    void Start(const std::map<std::string, std::string>& audio)
    {
        Open(audio);
        display.Type(window, "Return"); // "Start"
        ASSERT_TRUE(game->WaitForStdout("Lade Level ", kScreenLimit)) << game->Stderr();
    }
    // The game at its main menu.
    void Open(const std::map<std::string, std::string>& audio)
    {
        InstallGame(QUBLO_BIN_DIR, dir.Path());
        ASSERT_TRUE(display.Ok()) << "Xvfb did not start";
        Process::Options options;
        options.args = {(dir.Path() / "qublo").string()};
        options.outputDir = dir.Path().string();
        options.setEnv = audio;
        options.setEnv["DISPLAY"] = display.Name();
        game = std::make_unique<Process>(options);
        window = display.WaitForWindow(game->Pid(), "QUBLO 2.0");
        const std::string problem = screen::WaitUntilTakesKeys(display, window, kScreenLimit);
        ASSERT_EQ(problem, "") << game->Stderr();
    }
    // Pause, back to the main menu (saving), quit: the game ends with status 0.
    void Quit()
    {
        display.Type(window, "Escape");
        display.Type(window, "Down Down Return"); // "Zum Hauptmenu"
        EXPECT_TRUE(Eventually([&] { return fs::exists(dir.Path() / "Data/Save/save.dat"); }, kScreenLimit))
            << "a game frame took the pause key";
        display.Type(window, "Up Return");
        const std::optional<int> status = game->Wait(20s);
        ASSERT_TRUE(status.has_value()) << game->Stderr();
        EXPECT_EQ(*status, 0);
    }
    uintmax_t Written() const
    {
        std::error_code error;
        const uintmax_t size = fs::file_size(audioFile, error);
        return error ? 0 : size;
    }
    // Waits until the driver has written `bytes` more than `from`.
    uintmax_t WaitForAudio(uintmax_t from, uintmax_t bytes) const
    {
        EXPECT_TRUE(Eventually([&] { return Written() >= from + bytes; }, kScreenLimit)) << "the driver stopped";
        return Written();
    }
    // The share of non-zero bytes the driver wrote between two sizes.
    double Loudness(uintmax_t from, uintmax_t to) const
    {
        std::ifstream in(audioFile, std::ios::binary);
        std::vector<char> bytes(to - from);
        in.seekg(static_cast<std::streamoff>(from));
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        const auto loud = std::count_if(bytes.begin(), bytes.end(), [](char b) { return b != 0; });
        return bytes.empty() ? 0.0 : static_cast<double>(loud) / static_cast<double>(bytes.size());
    }

    TempDir dir;
    fs::path audioFile = dir.Path() / "audio.raw";
    VirtualDisplay display;
    std::unique_ptr<Process> game;
    std::string window;
};

TEST_F(Sound, WithoutAnAudioDeviceOneLineIsLoggedAndTheGamePlays)
{
    Start({{"SDL_AUDIODRIVER", "no-such-driver"}});
    display.Hold(window, "space", 300ms);
    Quit();
    const std::string errors = game->Stderr();
    const auto first = errors.find("Ton aus: ");
    ASSERT_NE(first, std::string::npos) << errors;
    EXPECT_EQ(errors.find("Ton aus: ", first + 1), std::string::npos) << "one line: " << errors;
    EXPECT_FALSE(fs::exists(dir.Path() / "Data/Save/settings.cfg")) << "nothing was switched";
}

TEST_F(Sound, FlyingIsHeardUntilF3SwitchesSoundOff)
{
    Start({{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audioFile.string()}});
    display.Hold(window, "space", 800ms); // take off
    const uintmax_t flying = Written();
    display.Hold(window, "Up", 1000ms);
    const uintmax_t flown = WaitForAudio(flying, kBuffersInFlight);
    EXPECT_GT(Loudness(flying, flown), 0.25) << "the engine is heard while flying";

    display.Type(window, "F3");
    ASSERT_TRUE(
        Eventually([&] { return ReadFile(dir.Path() / "Data/Save/settings.cfg") == "sound = off\n"; }, kScreenLimit));
    const uintmax_t off = WaitForAudio(Written(), kBuffersInFlight);
    display.Hold(window, "Up", 1000ms);
    const uintmax_t later = WaitForAudio(off, kBuffersInFlight);
    EXPECT_EQ(Loudness(off, later), 0.0) << "silent once sound is off";
    Quit();
    EXPECT_EQ(ReadFile(dir.Path() / "Data/Save/settings.cfg"), "sound = off\n") << "kept for the next start";
}

TEST_F(Sound, MusicPlaysInTheMenusAndInFlightUntilF3)
{
    Open({{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audioFile.string()}});
    const uintmax_t menu = WaitForAudio(Written(), kBuffersInFlight);
    const uintmax_t heard = WaitForAudio(menu, kBuffersInFlight);
    EXPECT_GT(Loudness(menu, heard), 0.25) << "music in the main menu, before any key";

    display.Type(window, "Return"); // "Start": parked on the pad, the engine off
    ASSERT_TRUE(game->WaitForStdout("Lade Level ", kScreenLimit)) << game->Stderr();
    const uintmax_t parked = WaitForAudio(Written(), kBuffersInFlight);
    const uintmax_t parkedLater = WaitForAudio(parked, kBuffersInFlight);
    EXPECT_GT(Loudness(parked, parkedLater), 0.25) << "music in play";

    display.Type(window, "F3");
    ASSERT_TRUE(
        Eventually([&] { return ReadFile(dir.Path() / "Data/Save/settings.cfg") == "sound = off\n"; }, kScreenLimit));
    const uintmax_t off = WaitForAudio(Written(), kBuffersInFlight);
    const uintmax_t later = WaitForAudio(off, kBuffersInFlight);
    EXPECT_EQ(Loudness(off, later), 0.0) << "the music stops with the effects";
    Quit();
}

} // namespace
