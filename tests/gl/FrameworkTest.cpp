// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Needs a display (run under xvfb-run): the real window, its events and the main loop.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/Timer.h"
#include "render/app/Framework.h"
#include "render/game/Game.h"
#include "render/game/Services.h"
#include "render/menu/GameMenu.h"
#include "support/GameData.h"
#include "support/Keys.h"
#include "support/TempDir.h"
#include "view/ScreenState.h"

namespace {

class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (SDL_getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no display";
        }
        CFramework::Get()->SetServiceRelease(&ReleaseServices); // as the program does
        ASSERT_TRUE(CFramework::Get()->Init(800, 600, 32, false));
        Drain();
    }
    void TearDown() override
    {
        if (CFramework::Exists()) {
            CFramework::Get()->Shutdown();
            CFramework::Release();
        }
    }

    // The window system sends its own events after the window maps; let them pass first.
    static void Drain()
    {
        SDL_Event ignored;
        for (int i = 0; i < 10; ++i) {
            SDL_Delay(20);
            while (SDL_PollEvent(&ignored)) { }
        }
    }
    static void Push(const SDL_Event& event) { SDL_PushEvent(const_cast<SDL_Event*>(&event)); }
};

TEST_F(Window, OpensWithCaptionAndSize)
{
    char* title = nullptr;
    SDL_WM_GetCaption(&title, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title, "QUBLO 2.0");
    const SDL_Surface* screen = SDL_GetVideoSurface();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->w, 800);
    EXPECT_EQ(screen->h, 600);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

TEST_F(Window, OneEventPerUpdate)
{
    Push(KeyDown(SDLK_a));
    Push(KeyDown(SDLK_b));
    CFramework* framework = CFramework::Get();
    framework->Update();
    ASSERT_NE(framework->GetEvent(), nullptr);
    EXPECT_EQ(framework->GetEvent()->key.keysym.sym, SDLK_a);
    framework->Update();
    ASSERT_NE(framework->GetEvent(), nullptr);
    EXPECT_EQ(framework->GetEvent()->key.keysym.sym, SDLK_b);
}

// This process's window as xdotool names it; empty if it never shows.
std::string OwnWindow()
{
    const std::string command = "xdotool search --onlyvisible --pid " + std::to_string(getpid()) + " 2>/dev/null";
    for (int i = 0; i < 50; ++i) {
        char line[64] = {};
        if (std::FILE* out = popen(command.c_str(), "r")) {
            const bool found = std::fgets(line, sizeof line, out) != nullptr;
            pclose(out);
            if (found) {
                return std::string(line, std::strcspn(line, "\n"));
            }
        }
        SDL_Delay(20);
    }
    return "";
}

// The game has no use for the mouse. One event is taken a frame and frames are paced, so
// a stream of mouse moves would hold up the key presses queued behind it.
TEST_F(Window, MouseMovesDoNotHoldUpKeys)
{
    const std::string window = OwnWindow();
    ASSERT_FALSE(window.empty());
    std::string command = "xdotool windowfocus --sync " + window;
    for (int i = 0; i < 20; ++i) {
        command += " mousemove --window " + window + " " + std::to_string(50 + 30 * i) + " " + std::to_string(40 + i);
    }
    command += " key a";
    ASSERT_EQ(std::system(command.c_str()), 0);

    CFramework* framework = CFramework::Get();
    int moved = 0;
    bool pressed = false;
    for (int i = 0; i < 500 && !pressed; ++i) {
        framework->Update();
        const SDL_Event* event = framework->GetEvent();
        if (event == nullptr) {
            SDL_Delay(5); // the X server has not delivered everything yet
            continue;
        }
        moved += event->type == SDL_MOUSEMOTION ? 1 : 0;
        pressed = event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_a;
    }
    ASSERT_TRUE(pressed);
    EXPECT_EQ(moved, 0);
}

TEST_F(Window, F2TwiceReturnsToTheSameWindow)
{
    CFramework* framework = CFramework::Get();
    const SDL_Surface* before = SDL_GetVideoSurface();
    const int width = before->w;
    const int height = before->h;
    const int depth = before->format->BitsPerPixel;
    for (int i = 0; i < 2; ++i) {
        Push(KeyDown(SDLK_F2));
        framework->Update();
        Drain();
        ASSERT_FALSE(framework->IsShutDown());
        ASSERT_NE(framework->GetEvent(), nullptr) << "the F2 event stays visible to the frame";
    }
    const SDL_Surface* after = SDL_GetVideoSurface();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->w, width);
    EXPECT_EQ(after->h, height);
    EXPECT_EQ(after->format->BitsPerPixel, depth);
    EXPECT_EQ(after->flags & SDL_FULLSCREEN, 0u);
}

TEST_F(Window, ShutdownReleasesTheTimer)
{
    CTimer* first = CTimer::Get();
    first->frameTime = 123.0f;
    CFramework::Get()->Shutdown();
    EXPECT_FALSE(CTimer::Exists());
    EXPECT_EQ(CTimer::Get()->frameTime, 0.0f);
    CTimer::Release();
}

// The framework releases what its owner hands it, while SDL is still up, and nothing else.
TEST_F(Window, ShutdownRunsTheOwnersReleaseBeforeSdlQuits)
{
    static bool videoUpDuringRelease = false;
    static int releases = 0;
    videoUpDuringRelease = false;
    releases = 0;
    CFramework::Get()->SetServiceRelease([] {
        ++releases;
        videoUpDuringRelease = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    });
    CTimer::Get();
    CFramework::Get()->Shutdown();
    EXPECT_EQ(releases, 1);
    EXPECT_TRUE(videoUpDuringRelease);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_TRUE(CTimer::Exists()) << "the framework itself releases no service";
    CTimer::Release();
}

class MainLoop : public Window {
protected:
    void SetUp() override
    {
        Window::SetUp();
        std::filesystem::create_directories(dir.Path() / "Data/Save");
        // The menu and the game world draw these models; any shape will do.
        const char* cube = "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
                           "f 5 6 7 8\nf 1 4 3 2\nf 2 3 7 6\nf 1 5 8 4\nf 4 8 7 3\nf 1 2 6 5\n";
        for (const char* model : {"taxi", "engine", "platform", "fuel", "star"}) {
            dir.Write(std::string("Data/") + model + ".obj", cube);
        }
        // The program initialises GLUT after the window; its shapes and fonts need it.
        // Once per process, whichever fixture comes first.
        if (glutGet(GLUT_INIT_STATE) == 0) {
            int argc = 1;
            char name[] = "qublo-test";
            char* argv[] = {name, nullptr};
            glutInit(&argc, argv);
        }
    }
    TempDir dir;
};

// Runs passes until the pushed event has been taken; the window system may slip its own
// events in before it.
bool PassUntilTaken(CGame& game, SDLKey key)
{
    for (int i = 0; i < 100; ++i) {
        game.Pass();
        const SDL_Event* event = CFramework::Get()->GetEvent();
        if (event != nullptr && event->type == SDL_KEYDOWN && event->key.keysym.sym == key) {
            return true;
        }
    }
    return false;
}

TEST_F(MainLoop, WindowCloseEndsTheLoopUnpresentedAndCloseSaves)
{
    ScopedChdir inTemp(dir.Path());
    CGame game;
    game.Scores().levelReached = 2;
    const int swapsBefore = CFramework::Get()->SwapCount();

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    int passes = 0;
    while (game.Pass()) {
        ++passes;
    }
    EXPECT_EQ(game.Screen().state, STATE_QUIT);
    ASSERT_GE(passes, 1);
    EXPECT_EQ(CFramework::Get()->SwapCount(), swapsBefore + passes - 1) << "every pass but the last is shown";

    game.Close();
    EXPECT_EQ(dir.Read("Data/Save/save.dat"), std::string("\x02\x00\x00\x00player", 10));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "Data/Save/highscore.dat"));
}

TEST_F(MainLoop, LostWindowEndsTheLoopAndCloseStillSaves)
{
    ScopedChdir inTemp(dir.Path());
    CGame game;
    EXPECT_TRUE(game.Pass());
    CFramework::Get()->Shutdown(); // what a failed full-screen switch does
    EXPECT_FALSE(game.Pass());
    EXPECT_EQ(game.Screen().state, STATE_QUIT);
    game.Close();
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "Data/Save/save.dat"));
}

TEST_F(MainLoop, GameFramesReleaseTheMenuAndEscapePauses)
{
    gamedata::Write(dir); // a world reads the taxi's and the level's resources
    ScopedChdir inTemp(dir.Path());
    CGame game;
    game.StartGame(false);
    ASSERT_TRUE(game.LoadLevel(1));
    game.Screen().state = STATE_IN_GAME;
    EXPECT_TRUE(game.Pass());
    EXPECT_FALSE(CGameMenu::Exists());

    Push(KeyDown(SDLK_ESCAPE));
    ASSERT_TRUE(PassUntilTaken(game, SDLK_ESCAPE));
    EXPECT_EQ(game.Screen().state, STATE_PAUSE);
    EXPECT_EQ(game.Screen().mode, MODE_INTERRUPTED);
    EXPECT_FALSE(CGameMenu::Exists()) << "the menu comes back only in the next pass";
    EXPECT_TRUE(game.Pass());
    EXPECT_TRUE(CGameMenu::Exists());

    game.Screen().Set(STATE_IN_GAME, MODE_PLAYING);
    Push(KeyDown(SDLK_F1));
    ASSERT_TRUE(PassUntilTaken(game, SDLK_F1));
    EXPECT_EQ(game.Screen().state, STATE_HELP);
    EXPECT_EQ(game.Screen().mode, MODE_INTERRUPTED);
}

} // namespace
