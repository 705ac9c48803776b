// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every text and bar over the brightest shipped level, and the screens over it, read:
// their pixels stand out from what lies around them by the accessibility guidelines'
// ratio (4.5 : 1), and the menus' highlighted entry is marked and clearly brighter than
// the others. Runs the game on the shipped data. QUBLO_SCREENSHOT_DIR=dir keeps the frames.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Random.h"
#include "core/Timer.h"
#include "render/Draw2D.h"
#include "render/FrozenFrame.h"
#include "render/Particle.h"
#include "render/game/Game.h"
#include "render/menu/GameMenu.h"
#include "support/Contrast.h"
#include "support/MenuWorld.h"
#include "view/ScreenState.h"

namespace {

namespace fs = std::filesystem;
using contrast::Box;
using contrast::Measured;

constexpr int kBrightestLevel = 2; // white and pastel tiles
constexpr double kTextRatio = 4.5;
constexpr double kShapeRatio = 3.0;

// The game in a private folder that holds the shipped data (linked) and an empty save folder.
class Readability : public MenuWorld {
protected:
    void SetUp() override
    {
        MenuWorld::SetUp();
        if (IsSkipped()) {
            return;
        }
        SeedGameRandom(1);
        keys.fill(0);
        CFramework::Get()->SetKeyState(keys.data());
    }
    void WriteData() override
    {
        const fs::path shipped = fs::absolute("Data");
        fs::create_directories(dir.Path() / "Data/Save");
        for (const auto& entry : fs::directory_iterator(shipped)) {
            if (entry.path().filename() != "Save") {
                fs::create_symlink(entry.path(), dir.Path() / "Data" / entry.path().filename());
            }
        }
    }

    // The brightest level in play, and its last picture kept as a game frame keeps it
    // when a screen opens over the game.
    void KeepBrightestLevel()
    {
        game->StartGame(false);
        game->ResetRound();
        testing::internal::CaptureStdout(); // "Lade Level"
        const bool loaded = game->LoadLevel(kBrightestLevel);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded);
        game->GetPlayerState()->itemScore = 300;
        game->Screen().Set(STATE_PAUSE, MODE_INTERRUPTED);
        game->Frame();
        game->Screen().Set(STATE_IN_GAME, MODE_PLAYING);
    }
    // A race world with three racers ranked; its client is not connected, so it has no
    // level of its own and the kept picture stands for the race.
    void EnterRaceWorld()
    {
        game->EndGame();
        game->StartGame(true);
        game->Ranking().Take({{1, "ANNA", 2}, {2, "BERND", 1}, {3, "CARLA", 0}}, true, SDL_GetTicks());
    }
    // The screen's frames until its dimming has settled.
    std::vector<uint8_t> ShowScreen(EScreen state, EScreenMode mode)
    {
        game->Screen().Set(state, mode);
        for (int frame = 0; frame < 20; ++frame) {
            menu->Draw();
            menu->Update();
        }
        return ReadFrame();
    }
    // The same screen over black: where its texts and lines are.
    std::vector<uint8_t> ScreenOverBlack()
    {
        CFrozenFrame::Release();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        menu->Draw();
        return ReadFrame();
    }

    std::array<uint8_t, SDLK_LAST> keys{};
};

struct Element {
    const char* name;
    Box box;
    // Texts out in the scene carry their own black ring: the ring is what lies around
    // them. Bars, and the texts on a panel or a box, must stand on a dark ground of
    // their own: there the pixels beyond a ring count too.
    int reach;
    // 4.5 : 1 for text; the guidelines ask 3 : 1 of shapes such as the bars.
    double ratio = kTextRatio;
};

void ExpectReadable(const std::vector<uint8_t>& mask, const std::vector<uint8_t>& frame, const Element& e)
{
    const contrast::Measure m = Measured(mask, frame, e.box, e.reach);
    EXPECT_GT(m.inkPixels, 40) << e.name << ": drawn";
    EXPECT_GE(m.Ratio(), e.ratio) << e.name << ": ink " << m.ink << ", around " << m.around;
}

TEST_F(Readability, TheHeadUpDisplayReadsOnTheBrightestLevel)
{
    const Element single[] = {
        {"level and clock", {16, 534, 110, 50}, 1},
        {"lives and frame rate", {666, 534, 110, 50}, 1},
        {"score", {666, 14, 76, 22}, 1},
        {"fuel label", {16, 15, 56, 18}, 3},
        {"fuel bar", {76, 14, 110, 20}, 3, kShapeRatio},
        {"height label", {748, 114, 49, 19}, 3},
        {"height gauge", {776, 8, 20, 105}, 3, kShapeRatio},
    };
    const Element race[] = {
        {"ranking", {16, 474, 200, 60}, 1},
        {"damage label", {16, 36, 50, 18}, 3},
        {"damage bar", {76, 35, 110, 19}, 3, kShapeRatio},
        {"fuel bar", {76, 14, 110, 20}, 3, kShapeRatio},
    };
    KeepBrightestLevel();
    PlayerState* local = game->GetPlayerState();
    local->fuel = 100.0f;
    local->positionY = 3.0f; // the gauge half full
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    game->DrawHud();
    const std::vector<uint8_t> mask = ReadFrame();
    game->Frame();
    const std::vector<uint8_t> frame = ReadFrame();
    Screenshot("readable-hud");
    for (const Element& e : single) {
        ExpectReadable(mask, frame, e);
    }

    EnterRaceWorld();
    local = game->GetPlayerState();
    local->fuel = 100.0f;
    local->damage = 60.0f;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    game->DrawHud();
    const std::vector<uint8_t> raceMask = ReadFrame();
    Begin2D();
    CFrozenFrame::Get()->Draw(1.0f, 0, 0, 800, 600);
    End2D();
    game->DrawHud();
    const std::vector<uint8_t> raceFrame = ReadFrame();
    Screenshot("readable-hud-race");
    for (const Element& e : race) {
        ExpectReadable(raceMask, raceFrame, e);
    }
}

TEST_F(Readability, ScreensOverTheGameReadOnTheBrightestLevel)
{
    struct Case {
        const char* name;
        EScreen state;
        EScreenMode mode;
        bool race;
    };
    const Case cases[] = {
        {"pause", STATE_PAUSE, MODE_INTERRUPTED, false},
        {"help over play", STATE_HELP, MODE_INTERRUPTED, false},
        {"options over play", STATE_OPTIONS, MODE_INTERRUPTED, false},
        {"level complete", STATE_LEVEL_COMPLETE, MODE_NONE, false},
        {"race statistics", STATE_STATISTICS, MODE_INTERRUPTED, true},
    };
    const Element panel = {"panel", {84, 104, 632, 392}, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeepBrightestLevel();
        if (c.race) {
            EnterRaceWorld();
        }
        const std::vector<uint8_t> frame = ShowScreen(c.state, c.mode);
        Screenshot(std::string("readable-") + c.name);
        // What the buffer held before, an earlier frame's text or nothing at all after a
        // window switch, is gone with the next frame, and nothing comes over it: the
        // menu's taxi turns meanwhile.
        for (const bool emptied : {false, true}) {
            if (emptied) {
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            } else {
                Begin2D();
                glColor3f(1.0f, 1.0f, 1.0f);
                DrawRect(300, 250, 200, 100, true);
                End2D();
            }
            CTimer::Get()->frameTime = 0.5f;
            menu->Draw();
            CTimer::Get()->frameTime = 0.0f;
            EXPECT_EQ(ChangedPixels(frame, ReadFrame(), 2), 0) << (emptied ? "emptied buffer" : "earlier text");
        }
        ExpectReadable(ScreenOverBlack(), frame, panel);
        game->EndGame();
    }
}

TEST_F(Readability, TheHighlightedEntryIsMarkedAndClearlyBrighterThanTheOthers)
{
    // Vertical lists: main menu, pause and options, all at (200, 350), 30 units apart.
    const auto entryBox = [](int i) { return Box{196, 350 - 30 * i - 5, 220, 21}; };
    const auto markerBox = [](int i) { return Box{176, 350 - 30 * i - 5, 20, 21}; };
    struct Case {
        const char* name;
        EScreen state;
        EScreenMode mode;
        int entries;
    };
    const Case cases[] = {
        {"main menu", STATE_MAIN_MENU, MODE_NONE, 7},
        {"pause over the game", STATE_PAUSE, MODE_INTERRUPTED, 4},
        {"options over the game", STATE_OPTIONS, MODE_INTERRUPTED, 8},
    };
    KeepBrightestLevel();
    for (const Case& c : cases) {
        ShowScreen(c.state, c.mode);
        for (const float pulse : {0.5f, 0.75f, 1.0f}) {
            SCOPED_TRACE(std::string(c.name) + ", pulse " + std::to_string(pulse));
            menu->selected = 1;
            menu->pulse = pulse;
            menu->Draw();
            const std::vector<uint8_t> frame = ReadFrame();
            const double chosen = contrast::InkLuminance(frame, entryBox(1));
            int markerInk = 0;
            contrast::InkLuminance(frame, markerBox(1), &markerInk);
            EXPECT_GT(markerInk, 10) << "a marker before the highlighted entry";
            for (int i = 0; i < c.entries; ++i) {
                if (i == 1) {
                    continue;
                }
                const double other = contrast::InkLuminance(frame, entryBox(i));
                EXPECT_GT(chosen, other) << "entry " << i;
                EXPECT_GE(contrast::Ratio(chosen, other), 1.5) << "entry " << i;
                contrast::InkLuminance(frame, markerBox(i), &markerInk);
                EXPECT_EQ(markerInk, 0) << "no marker before entry " << i;
            }
            menu->entries.clear();
        }
        Screenshot(std::string("highlight-") + c.name);
    }
}

} // namespace
