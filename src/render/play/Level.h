// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The level world of a running game: CLevelWorld's grid, camera and queries, plus the
// textures and models a level needs, the sky box and all drawing of the level.
//
// Per frame: Update (keys, camera, item rotation, the taxi's column) -> Draw (sky,
// camera matrix, see-through list, opaque cells) -> the taxis are drawn ->
// DrawSeeThrough (the cells between camera and taxi, blended) -> head-up display.
// Needs the OpenGL context from construction to destruction. Threading: main thread only.
#pragma once

#include <GL/gl.h>

#include <cstdint>

#include "level/LevelWorld.h"
#include "level/SeeThrough.h"

class ViewVolume;

class CLevel : public CLevelWorld {
public:
    // Loads the level's textures and models; a missing texture is logged and skipped.
    CLevel();
    // Deletes the sky list.
    ~CLevel() override;

    // CLevelWorld::Load, then a new sky (the previous sky list is deleted).
    bool Load(const char* path, bool placeAtStart);
    // CLevelWorld::Update with the camera keys held now.
    void Update(float frameTime);
    void UpdateCameraKeys();

    void BuildSky();
    void Draw();
    // The sky first, under everything (drawing everything) ...
    void DrawSky();
    // ... or last among the opaque things, only where nothing was drawn (culling).
    void DrawSkyBehind();
    void DrawWorld();
    void DrawCell(int x, int z, int k, bool transparent);
    void DrawSeeThrough();
    bool IsSeeThrough(int x, int z, int k) const { return seeThrough.Contains(x, z, k); }

    GLuint skyList = 0;
    // Leave out what cannot be seen: cells outside the camera's view, back faces of
    // opaque boxes, faces an opaque neighbour covers whole; the ground and the sky are
    // drawn after the cells, only where nothing else is; boxes sharing a texture go to
    // the renderer together. The picture stays the same but for a few pixels on edges
    // that two cells share. Off draws everything in the plain order (a reference for
    // tests and the frame benchmark).
    bool cullUnseen = true;
    // Opaque cells drawn by the last Draw.
    int cellsDrawn = 0;
    // The cells between the camera and the taxi in the last Draw.
    CSeeThrough seeThrough;

    // Read from the keyboard through the framework (W, S, E, D).
    static CameraKeys HeldKeys();

private:
    void CallSky();
    void DrawGround();
    static bool MaySee(const ViewVolume& view, int x, int z, const LevelCell& cell);
    void SetFaceCulling(bool on);
    void DrawSlice(int x, const ViewVolume& view);
    void DrawCellFaces(int x, int z, int k, bool transparent, int faces);
    // Faces of the cell that opaque neighbours cover whole (a mask of box faces).
    int HiddenFaces(int x, int z, int k) const;
    bool SolidAt(int x, int z, int bottom, int top) const;

    void DrawItem(const LevelCell& cell, float m) const;

    static constexpr int kNoTexture = INT32_MIN; // no slot is known to be bound
    bool faceCulling = false;
    bool batching = false; // the opaque cells of a culled DrawWorld
    int boundTexture = kNoTexture;
};
