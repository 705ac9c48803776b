// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whole game frames as the player gets them, against the floor of this renderer.
//
// For every shipped single-player level and for two generated levels (16 x 16 and
// 64 x 64 columns) the game plays the same flight with a fixed frame time: standing
// on the start, lifting off and flying ahead. Each game frame is CGame::Frame plus the
// buffer swap. Three baselines take as many frames: the floor only clears and swaps; the
// textured baseline draws one full-screen quad with a level texture and the head-up
// display, the least a textured game frame can cost on this renderer; the 3D baseline,
// for comparison, fills the window with the same texture in perspective, lit and
// depth-tested. All are timed in alternating runs of a few frames so that all meet the
// same load from elsewhere; the flight is played three times and each run counts with
// its quickest time.
// Wall time is what the player waits; the process's CPU time (the renderer's threads
// included) varies less with what else the machine is doing.
//
// Run under a virtual display at 800 x 600 from anywhere (it works in its own folder,
// where the build links Data):
//   xvfb-run -a -s "-screen 0 1024x768x24" build/bin/GameFrameBench [frames] [--naive]
// --naive draws every cell with every face, as a reference for what culling saves.
// The last column counts the pixels of each level's first picture that culling changes
// by more than 2 of 255 in a colour (QUBLO_SHOW_CHANGES=1 lists them).
// QUBLO_SCREENSHOT_DIR=dir saves the first frame of each level as BMP.
// Goals: every shipped level within 3x the floor and within 1.25x the textured
// baseline; 64 x 64 within 1.25x of 16 x 16.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Random.h"
#include "core/Timer.h"
#include "render/Draw2D.h"
#include "render/Hud.h"
#include "render/Texture.h"
#include "render/app/Framework.h"
#include "render/game/Game.h"
#include "render/play/Level.h"
#include "render/play/PlayerCtrl.h"
#include "support/GlFrame.h"
#include "support/TempDir.h"
#include "view/ScreenState.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kRun = 8;
constexpr int kRepeats = 3;
constexpr int kQuadTexture = 0; // Data/Wall.png, which every level loads

std::array<uint8_t, SDLK_LAST> keys{};

// One column per row of the file: a floor everywhere, walls round the edge, pillars on
// a grid, start and goal near the same spot whatever the size.
std::string GeneratedLevel(int side)
{
    std::string text = "// generated: " + std::to_string(side) + " x " + std::to_string(side) + "\n";
    for (int x = 0; x < side; ++x) {
        text += "{\n";
        for (int z = 0; z < side; ++z) {
            const bool edge = x == 0 || z == 0 || x == side - 1 || z == side - 1;
            const int texture = (x + z) % 3 == 0 ? 20 : ((x * z) % 4 == 0 ? 21 : 0);
            int type = 0;
            if (x == 8 && z == 2) {
                type = 1;
            } else if (x == 8 && z == 13) {
                type = 2;
            } else if (x == 5 && z == 6) {
                type = 3;
            } else if (x == 10 && z == 7) {
                type = 4;
            }
            char cell[64];
            std::snprintf(cell, sizeof cell, "(0, %d, %d, %d);", edge ? 3 : 1, edge ? 3 : texture, type);
            text += cell;
            if (!edge && x % 6 == 3 && z % 6 == 4) {
                text += "(2, 4, 22, 0);"; // a beam across the flight height
            }
            text += "\n";
        }
        text += "}\n";
    }
    return text;
}

// The flight: half the frames on the start, then climbing and thrusting ahead.
void HoldKeysFor(int frame, int frames)
{
    const bool flying = frame >= frames / 2;
    keys[SDLK_SPACE] = flying && frame < frames * 3 / 4 ? 1 : 0;
    keys[SDLK_UP] = flying ? 1 : 0;
}

struct Cost {
    double wallMs = 0.0;
    double cpuMs = 0.0; // this process's threads, the renderer's included
};

double CpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

template <class Frames>
Cost Timed(Frames&& frames)
{
    glFinish();
    const auto wall = Clock::now();
    const double cpu = CpuMs();
    frames();
    glFinish();
    return {std::chrono::duration<double, std::milli>(Clock::now() - wall).count(), CpuMs() - cpu};
}

void KeepQuicker(Cost& best, const Cost& run)
{
    best.wallMs = std::min(best.wallMs, run.wallMs);
    best.cpuMs = std::min(best.cpuMs, run.cpuMs);
}

struct Result {
    std::string name;
    Cost game;
    Cost floor;
    Cost quad;
    Cost scene;
    int frames = 0;
    int changedPixels = 0; // by culling, in the first frame
    double Ratio() const { return game.wallMs / floor.wallMs; }
    double CpuRatio() const { return game.cpuMs / floor.cpuMs; }
    double QuadRatio() const { return game.wallMs / quad.wallMs; }
    double QuadCpuRatio() const { return game.cpuMs / quad.cpuMs; }
    double SceneRatio() const { return game.wallMs / scene.wallMs; }
    double SceneCpuRatio() const { return game.cpuMs / scene.cpuMs; }
};

// The textured baseline's picture: the whole window covered once by a level texture,
// the head-up display over it.
void DrawTexturedQuad(CGame& game)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    Begin2D();
    glEnable(GL_TEXTURE_2D);
    CTexture::Get()->Bind(kQuadTexture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2i(0, 0);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2i(800, 0);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2i(800, 600);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2i(0, 600);
    glEnd();
    End2D();
    game.DrawHud();
}

// The 3D baseline's picture: the per-pixel work no level frame can skip. The window is
// filled once by level texture seen in the game's perspective, lit, depth-tested and
// mipmapped (a floor with one repeat per column, running to a wall far ahead), then the
// head-up display. For comparison only: the goal is against the flat quad.
void DrawTexturedScene(CGame& game)
{
    constexpr float kFar = 40.0f;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    gluLookAt(0.0, 2.0, 0.0, 0.0, 1.2, -10.0, 0.0, 1.0, 0.0);
    glEnable(GL_TEXTURE_2D);
    CTexture::Get()->Bind(kQuadTexture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 1.0f, 0.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-kFar, 0.0f, 1.0f);
    glTexCoord2f(2.0f * kFar, 0.0f);
    glVertex3f(kFar, 0.0f, 1.0f);
    glTexCoord2f(2.0f * kFar, kFar + 1.0f);
    glVertex3f(kFar, 0.0f, -kFar);
    glTexCoord2f(0.0f, kFar + 1.0f);
    glVertex3f(-kFar, 0.0f, -kFar);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-kFar, 0.0f, -kFar);
    glTexCoord2f(2.0f * kFar, 0.0f);
    glVertex3f(kFar, 0.0f, -kFar);
    glTexCoord2f(2.0f * kFar, kFar);
    glVertex3f(kFar, kFar, -kFar);
    glTexCoord2f(0.0f, kFar);
    glVertex3f(-kFar, kFar, -kFar);
    glEnd();
    game.DrawHud();
}

// The level's first frame drawn with and without culling: how many pixels differ.
int CullingChanges(CGame& game)
{
    CTimer::Get()->frameTime = 0.0f; // nothing moves between the two pictures
    std::vector<uint8_t> pictures[2];
    for (int culled = 0; culled < 2; ++culled) {
        game.GetLevel()->cullUnseen = culled != 0;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        game.GetLevel()->Update(CTimer::Get()->frameTime);
        game.GetLevel()->Draw();
        game.GetPlayer()->Draw(false);
        game.GetLevel()->DrawSeeThrough();
        pictures[culled] = ReadFrame();
    }
    const auto show = [&](size_t p) {
        const size_t i = p * 3;
        std::fprintf(stderr, "  (%zu, %zu): %d %d %d -> %d %d %d\n", p % 800, p / 800, pictures[0][i],
                     pictures[0][i + 1], pictures[0][i + 2], pictures[1][i], pictures[1][i + 1], pictures[1][i + 2]);
    };
    // Two colours differ when a channel differs by more than rounding can explain.
    return ChangedPixels(pictures[0], pictures[1], 2,
                         std::getenv("QUBLO_SHOW_CHANGES") != nullptr ? std::function<void(size_t)>(show) : nullptr);
}

bool Load(CGame& game, const std::string& path, int number)
{
    SeedGameRandom(7);
    game.ResetRound();
    const bool loaded = number > 0 ? game.LoadLevel(number) : game.LoadLevelFromPath(path.c_str());
    game.Screen().state = STATE_IN_GAME;
    return loaded;
}

// The flight is played kRepeats times. The baselines and the game frames alternate in
// short runs, so that all meet the same load from whatever else the machine is doing;
// of each run of the flight the quickest of its repeats counts.
bool Measure(CGame& game, const std::string& path, int number, int frames, Result& result)
{
    if (!Load(game, path, number)) {
        return false;
    }
    const bool culling = game.GetLevel()->cullUnseen;
    result.changedPixels = CullingChanges(game);
    game.GetLevel()->cullUnseen = culling;

    const int runs = (frames + kRun - 1) / kRun;
    const Cost none{1e30, 1e30};
    std::vector<Cost> gameBest(static_cast<size_t>(runs), none);
    std::vector<Cost> floorBest(static_cast<size_t>(runs), none);
    std::vector<Cost> quadBest(static_cast<size_t>(runs), none);
    std::vector<Cost> sceneBest(static_cast<size_t>(runs), none);
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        if (!Load(game, path, number)) {
            return false;
        }
        for (int frame = 0, run = 0; frame < frames; ++run) {
            const int count = std::min(kRun, frames - frame);
            KeepQuicker(floorBest[static_cast<size_t>(run)], Timed([count] {
                            for (int i = 0; i < count; ++i) {
                                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                                CFramework::Get()->SwapBuffers();
                            }
                        }));
            const auto baseline = [&](std::vector<Cost>& best, void (*draw)(CGame&), const char* shot) {
                KeepQuicker(best[static_cast<size_t>(run)], Timed([&] {
                                for (int i = 0; i < count; ++i) {
                                    CTimer::Get()->frameTime = kFrameTime;
                                    draw(game);
                                    if (frame == 0 && repeat == 0 && i == 0) {
                                        SaveFrame(result.name + shot);
                                    }
                                    CFramework::Get()->SwapBuffers();
                                }
                            }));
            };
            baseline(quadBest, DrawTexturedQuad, "-textured-baseline");
            baseline(sceneBest, DrawTexturedScene, "-3d-baseline");
            KeepQuicker(gameBest[static_cast<size_t>(run)], Timed([&] {
                            for (int i = 0; i < count; ++i, ++frame) {
                                HoldKeysFor(frame, frames);
                                CTimer::Get()->frameTime = kFrameTime;
                                game.Frame();
                                if (frame == 0 && repeat == 0) {
                                    SaveFrame(result.name);
                                }
                                CFramework::Get()->SwapBuffers();
                            }
                        }));
        }
    }
    for (int run = 0; run < runs; ++run) {
        result.game.wallMs += gameBest[static_cast<size_t>(run)].wallMs / frames;
        result.game.cpuMs += gameBest[static_cast<size_t>(run)].cpuMs / frames;
        result.floor.wallMs += floorBest[static_cast<size_t>(run)].wallMs / frames;
        result.floor.cpuMs += floorBest[static_cast<size_t>(run)].cpuMs / frames;
        result.quad.wallMs += quadBest[static_cast<size_t>(run)].wallMs / frames;
        result.quad.cpuMs += quadBest[static_cast<size_t>(run)].cpuMs / frames;
        result.scene.wallMs += sceneBest[static_cast<size_t>(run)].wallMs / frames;
        result.scene.cpuMs += sceneBest[static_cast<size_t>(run)].cpuMs / frames;
    }
    result.frames = frames;
    return true;
}

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one;
}

std::string EnterProgramFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && chdir(exe.parent_path().c_str()) == 0) {
        return exe.parent_path().string();
    }
    return ".";
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 160;
    bool naive = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--naive") == 0) {
            naive = true;
        } else if (std::atoi(argv[i]) > 0) {
            frames = std::atoi(argv[i]);
        }
    }
    EnterProgramFolder();
    if (!CFramework::Get()->Init(800, 600, 32, false)) {
        return 1;
    }
    glutInit(&argc, argv);
    CFramework::Get()->SetKeyState(keys.data());

    const TempDir temp;
    std::vector<std::pair<std::string, std::string>> levels;
    for (int n = 1; n <= CGame::kLastLevel; ++n) {
        levels.emplace_back("taxi" + std::to_string(n), "Data/Levels/taxi/taxi" + std::to_string(n) + ".txt");
    }
    for (int side : {16, 64}) {
        const std::string path = temp.File("generated" + std::to_string(side) + ".txt");
        temp.Write("generated" + std::to_string(side) + ".txt", GeneratedLevel(side));
        levels.emplace_back("generated " + std::to_string(side) + "x" + std::to_string(side), path);
    }

    const std::string loadBefore = LoadAverage();
    std::vector<Result> results;
    {
        CGame game;
        game.StartGame(false);
        game.GetLevel()->cullUnseen = !naive;
        for (size_t i = 0; i < levels.size(); ++i) {
            Result result;
            result.name = levels[i].first;
            const int number = i < static_cast<size_t>(CGame::kLastLevel) ? static_cast<int>(i) + 1 : 0;
            if (!Measure(game, levels[i].second, number, frames, result)) {
                std::fprintf(stderr, "%s could not be loaded\n", levels[i].second.c_str());
                return 1;
            }
            results.push_back(result);
        }
        game.EndGame(); // no Close: the player's saves stay untouched
    }

    std::printf("%d frames per level, best of %d, frame time %.4f s, load average %s before and %s after%s\n", frames,
                kRepeats, kFrameTime, loadBefore.c_str(), LoadAverage().c_str(),
                naive ? ", every cell and face drawn" : "");
    std::printf("%-18s %8s %8s %8s %6s %6s %8s %8s %8s %6s %6s %8s\n", "", "game", "floor", "textured", "", "", "game",
                "floor", "textured", "", "", "culling");
    std::printf("%-18s %8s %8s %8s %6s %6s %8s %8s %8s %6s %6s %8s\n", "level", "wall ms", "wall ms", "wall ms",
                "/floor", "/text", "cpu ms", "cpu ms", "cpu ms", "/floor", "/text", "changes");
    for (const Result& r : results) {
        std::printf("%-18s %8.2f %8.2f %8.2f %6.2f %6.2f %8.2f %8.2f %8.2f %6.2f %6.2f %8d\n", r.name.c_str(),
                    r.game.wallMs, r.floor.wallMs, r.quad.wallMs, r.Ratio(), r.QuadRatio(), r.game.cpuMs, r.floor.cpuMs,
                    r.quad.cpuMs, r.CpuRatio(), r.QuadCpuRatio(), r.changedPixels);
    }
    const Result& small = results[results.size() - 2];
    const Result& large = results.back();
    double worst = 0.0;
    double worstTextured = 0.0;
    double worstTexturedCpu = 0.0;
    double worstScene = 0.0;
    double worstSceneCpu = 0.0;
    for (int i = 0; i < CGame::kLastLevel; ++i) {
        worst = std::max(worst, results[static_cast<size_t>(i)].Ratio());
        worstTextured = std::max(worstTextured, results[static_cast<size_t>(i)].QuadRatio());
        worstTexturedCpu = std::max(worstTexturedCpu, results[static_cast<size_t>(i)].QuadCpuRatio());
        worstScene = std::max(worstScene, results[static_cast<size_t>(i)].SceneRatio());
        worstSceneCpu = std::max(worstSceneCpu, results[static_cast<size_t>(i)].SceneCpuRatio());
    }
    std::printf("\n%-18s %8s %8s %6s %8s %8s %6s\n", "", "game", "3d", "", "game", "3d", "");
    std::printf("%-18s %8s %8s %6s %8s %8s %6s\n", "level", "wall ms", "wall ms", "/3d", "cpu ms", "cpu ms", "/3d");
    for (const Result& r : results) {
        std::printf("%-18s %8.2f %8.2f %6.2f %8.2f %8.2f %6.2f\n", r.name.c_str(), r.game.wallMs, r.scene.wallMs,
                    r.SceneRatio(), r.game.cpuMs, r.scene.cpuMs, r.SceneCpuRatio());
    }
    std::printf("worst shipped level: %.2fx the floor (goal 3x)\n", worst);
    std::printf("worst shipped level: %.2fx wall, %.2fx cpu the textured baseline (goal 1.25x)\n", worstTextured,
                worstTexturedCpu);
    std::printf("worst shipped level: %.2fx wall, %.2fx cpu the 3d baseline (for comparison)\n", worstScene,
                worstSceneCpu);
    std::printf("64x64 against 16x16: %.2fx wall, %.2fx cpu (goal 1.25x)\n", large.game.wallMs / small.game.wallMs,
                large.game.cpuMs / small.game.cpuMs);

    CFramework::Get()->Shutdown();
    CFramework::Release();
    return 0;
}
