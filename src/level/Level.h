// The level world of a running game: CLevelWorld's grid, camera and queries, plus the
// textures and models a level needs, the sky box and all drawing of the level.
//
// Per frame: Update (keys, camera, item rotation, the taxi's column) -> Draw (sky,
// camera matrix, see-through list, opaque cells) -> the taxis are drawn ->
// DrawSeeThrough (the cells between camera and taxi, blended) -> head-up display.
// Needs the OpenGL context from construction to destruction. Threading: main thread only.
#pragma once

#include <GL/gl.h>

#include "level/LevelWorld.h"

class CLevel : public CLevelWorld {
public:
    // Loads the level's textures and models; a missing texture is logged and skipped.
    CLevel();
    // Deletes the sky list and detaches the particle system from this level.
    ~CLevel() override;

    // CLevelWorld::Load, then a new sky (the previous sky list is deleted).
    bool Load(const char* path, bool placeAtStart);
    void Update();
    void UpdateCameraKeys();

    void BuildSky();
    void Draw();
    void DrawSky();
    void DrawWorld();
    void DrawCell(int x, int z, int k, bool transparent);
    void DrawSeeThrough();

    GLuint skyList = 0;

    // Read from the keyboard through the framework (W, S, E, D).
    static CameraKeys HeldKeys();
};
