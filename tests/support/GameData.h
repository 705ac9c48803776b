// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A small Data folder for tests that run the game's world: plain-coloured textures, a
// cube for every model, a font, six copies of one small level and an empty save folder.
#pragma once

#include <filesystem>
#include <string>

#include "support/GlWindow.h"
#include "support/TempDir.h"
#include "support/TestLevel.h"

namespace gamedata {

// A cube whose faces carry the whole texture.
inline const char* const kCubeObj =
    "mtllib cube.mtl\n"
    "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "usemtl white\n"
    "f 5/1 6/2 7/3 8/4\nf 1/1 4/2 3/3 2/4\nf 2/1 3/2 7/3 6/4\nf 1/1 5/2 8/3 4/4\nf 4/1 8/2 7/3 3/4\nf 1/1 2/2 6/3 "
    "5/4\n";

inline void Solid(const TempDir& dir, const std::string& name, Rgb colour)
{
    WriteImage(dir.File(name), 8, 8, [colour](int, int) { return colour; });
}

inline void Write(const TempDir& dir)
{
    namespace fs = std::filesystem;
    fs::create_directories(dir.Path() / "Data/Save");
    Solid(dir, "Data/Wall.png", {90, 90, 200});
    Solid(dir, "Data/Wall_red.png", {230, 0, 0});
    for (const char* wall : {"white", "blue", "bluegrid", "bluetech", "brightblue", "tech", "greennumbers"}) {
        Solid(dir, std::string("Data/Wall_") + wall + ".png", {128, 128, 128});
    }
    for (const char* sky : {"sky1", "sky2", "sky3", "sky4"}) {
        Solid(dir, std::string("Data/") + sky + ".png", {0, 0, 160});
    }
    Solid(dir, "Data/platform.png", {0, 255, 0});
    Solid(dir, "Data/fuel.png", {255, 128, 0});
    Solid(dir, "Data/star.png", {255, 255, 0});
    Solid(dir, "Data/taxi.png", {255, 255, 0});
    Solid(dir, "Data/engine.png", {0, 255, 255});
    Solid(dir, "Data/particle.png", {255, 255, 255});
    WriteImage(dir.File("Data/font.png"), 256, 256, [](int x, int y) {
        return x % 16 < 2 || y % 16 < 2 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
    });
    for (const char* model : {"taxi", "engine", "platform", "fuel", "star"}) {
        dir.Write(std::string("Data/") + model + ".obj", kCubeObj);
    }
    dir.Write("Data/cube.mtl", "newmtl white\nKd 1 1 1\n");
    for (int n = 1; n <= 6; ++n) {
        dir.Write(LevelPath(n), kLevel);
    }
}

} // namespace gamedata
