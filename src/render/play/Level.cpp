// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/play/Level.h"

#include <GL/glu.h>

#include <algorithm>
#include <cstdio>

#include "level/ViewVolume.h"
#include "render/Model.h"
#include "render/Texture.h"
#include "render/app/Framework.h"

namespace {

// Each entry names one file to load: model picks CModel over CTexture, and slot is the number the
// loader keeps it under. Texture and model slots are numbered separately, which is why texture 2
// and model 2 are both listed.
struct Resource {
    bool model;
    int slot;
    const char* file;
};

// In loading order.
constexpr Resource kResources[] = {
    {false, 0, "Data/Wall.png"},
    {false, 1, "Data/Wall_white.png"},
    {false, 2, "Data/Wall_blue.png"},
    {false, 3, "Data/Wall_red.png"},
    {false, 20, "Data/Wall_bluegrid.png"},
    {false, 21, "Data/Wall_bluetech.png"},
    {false, 22, "Data/Wall_brightblue.png"},
    {false, 26, "Data/Wall_tech.png"},
    {false, 24, "Data/Wall_greennumbers.png"},
    {false, 11, "Data/sky1.png"},
    {false, 12, "Data/sky2.png"},
    {false, 13, "Data/sky3.png"},
    {false, 14, "Data/sky4.png"},
    {false, 7, "Data/platform.png"},
    {true, 2, "Data/platform.obj"},
    {false, 8, "Data/fuel.png"},
    {true, 3, "Data/fuel.obj"},
    {false, 9, "Data/star.png"},
    {true, 4, "Data/star.obj"},
};

// These must match the slots in kResources: the platform uses texture 7 with model 2, fuel uses
// texture 8 with model 3, and the star uses texture 9 with model 4.
constexpr int kPlatformTexture = 7;
constexpr int kFuelTexture = 8;
constexpr int kStarTexture = 9;
constexpr unsigned kPlatformModel = 2;
constexpr unsigned kFuelModel = 3;
constexpr unsigned kStarModel = 4;
// How far the platform and the turning items reach beyond their cell's column (sideways)
// and above its top.
constexpr float kItemReach = 0.6f;
constexpr float kItemHeight = 1.0f;

struct SkyCorner {
    float s, t, x, y, z;
};

struct SkyFace {
    int slot;
    float normal[3];
    SkyCorner corners[4];
};

// A cube of edge 10 around the eye; texture coordinates as the sky images are made.
constexpr SkyFace kSky[] = {
    {13, {0, 0, 1}, {{0, 0, -5, -5, 5}, {1, 0, 5, -5, 5}, {1, 1, 5, 5, 5}, {0, 1, -5, 5, 5}}},
    {11, {0, 0, -1}, {{1, 0, -5, -5, -5}, {1, 1, -5, 5, -5}, {0, 1, 5, 5, -5}, {0, 0, 5, -5, -5}}},
    {11, {0, 1, 0}, {{0, 1, -5, 5, -5}, {0, 0, -5, 5, 5}, {1, 0, 5, 5, 5}, {1, 1, 5, 5, -5}}},
    {12, {0, -1, 0}, {{1, 1, -5, -5, -5}, {0, 1, 5, -5, -5}, {0, 0, 5, -5, 5}, {1, 0, -5, -5, 5}}},
    {12, {1, 0, 0}, {{1, 0, 5, -5, -5}, {1, 1, 5, 5, -5}, {0, 1, 5, 5, 5}, {0, 0, 5, -5, 5}}},
    {14, {-1, 0, 0}, {{0, 0, -5, -5, -5}, {1, 0, -5, -5, 5}, {1, 1, -5, 5, 5}, {0, 1, -5, 5, -5}}},
};

// The texture coordinate is set first because glVertex3f takes the current one for the vertex it
// emits.
void Corner(float s, float t, float x, float y, float z)
{
    glTexCoord2f(s, t);
    glVertex3f(x, y, z);
}

// The faces of a cell's box, to leave out those that can never be seen.
enum EBoxFace {
    BOX_PLUS_Z = 1,
    BOX_MINUS_Z = 2,
    BOX_TOP = 4,
    BOX_BOTTOM = 8,
    BOX_PLUS_X = 16,
    BOX_MINUS_X = 32,
    BOX_ALL = 63,
};

// The box of a cell around its centre (cx, cy, cz): h high, the side textures repeating
// once per unit of height.
void DrawBox(float cx, float cy, float cz, float h, int faces)
{
    // For example, h 3 gives m 1.5, a box from cy - 1.5 to cy + 1.5 whose side faces run t from 0
    // to 3, while the top and bottom keep t from 0 to 1.
    const float m = h / 2.0f;
    // The corners below are given about the centre, as a unit square in x and z and ±m in y; the
    // lambda shifts them into world coordinates.
    const auto corner = [cx, cy, cz](float s, float t, float x, float y, float z) {
        Corner(s, t, cx + x, cy + y, cz + z);
    };
    // For a positive h, each face's corners wind counterclockwise when seen from outside, which
    // OpenGL's default front face keeps when GL_CULL_FACE is on. A negative h flips the winding of
    // the side faces, and a faces value of 0 gives an empty GL_QUADS block.
    glBegin(GL_QUADS);
    if (faces & BOX_PLUS_Z) {
        glNormal3f(0.0f, 0.0f, 1.0f);
        corner(0, 0, -0.5f, -m, 0.5f);
        corner(1, 0, 0.5f, -m, 0.5f);
        corner(1, h, 0.5f, m, 0.5f);
        corner(0, h, -0.5f, m, 0.5f);
    }
    if (faces & BOX_MINUS_Z) {
        glNormal3f(0.0f, 0.0f, -1.0f);
        corner(1, 0, -0.5f, -m, -0.5f);
        corner(1, h, -0.5f, m, -0.5f);
        corner(0, h, 0.5f, m, -0.5f);
        corner(0, 0, 0.5f, -m, -0.5f);
    }
    if (faces & BOX_TOP) {
        glNormal3f(0.0f, 1.0f, 0.0f);
        corner(0, 1, -0.5f, m, -0.5f);
        corner(0, 0, -0.5f, m, 0.5f);
        corner(1, 0, 0.5f, m, 0.5f);
        corner(1, 1, 0.5f, m, -0.5f);
    }
    if (faces & BOX_BOTTOM) {
        glNormal3f(0.0f, -1.0f, 0.0f);
        corner(1, 1, -0.5f, -m, -0.5f);
        corner(0, 1, 0.5f, -m, -0.5f);
        corner(0, 0, 0.5f, -m, 0.5f);
        corner(1, 0, -0.5f, -m, 0.5f);
    }
    if (faces & BOX_PLUS_X) {
        glNormal3f(1.0f, 0.0f, 0.0f);
        corner(1, 0, 0.5f, -m, -0.5f);
        corner(1, h, 0.5f, m, -0.5f);
        corner(0, h, 0.5f, m, 0.5f);
        corner(0, 0, 0.5f, -m, 0.5f);
    }
    if (faces & BOX_MINUS_X) {
        glNormal3f(-1.0f, 0.0f, 0.0f);
        corner(0, 0, -0.5f, -m, -0.5f);
        corner(1, 0, -0.5f, -m, 0.5f);
        corner(1, h, -0.5f, m, 0.5f);
        corner(0, h, -0.5f, m, -0.5f);
    }
    glEnd();
}

} // namespace

// Files load in kResources order; a failed file is reported on stderr and loading goes on with the
// next one.
CLevel::CLevel()
{
    for (const Resource& r : kResources) {
        if (r.model) {
            if (!CModel::Get()->Load(static_cast<unsigned>(r.slot), r.file)) {
                std::fprintf(stderr, "Modell %d konnte nicht geladen werden!", r.slot);
            }
        } else if (!CTexture::Get()->Load(r.slot, r.file)) {
            std::fprintf(stderr, "Textur %d konnte nicht geladen werden!", r.slot);
        }
    }
}

CLevel::~CLevel()
{
    if (skyList != 0) {
        glDeleteLists(skyList, 1);
    }
}

// A failed load returns before BuildSky, so the previous sky list stays in place.
bool CLevel::Load(const char* file, bool placeAtStart)
{
    if (!CLevelWorld::Load(file, placeAtStart)) {
        return false;
    }
    BuildSky();
    return true;
}

CameraKeys CLevel::HeldKeys()
{
    const CFramework* framework = CFramework::Get();
    CameraKeys keys;
    keys.closer = framework->IsActionHeld(KEY_CAMERA_IN);
    keys.farther = framework->IsActionHeld(KEY_CAMERA_OUT);
    keys.raise = framework->IsActionHeld(KEY_CAMERA_UP);
    keys.lower = framework->IsActionHeld(KEY_CAMERA_DOWN);
    return keys;
}

void CLevel::Update(float frameTime)
{
    CLevelWorld::Update(HeldKeys(), frameTime);
}

void CLevel::UpdateCameraKeys()
{
    CLevelWorld::UpdateCameraKeys(HeldKeys());
}

void CLevel::BuildSky()
{
    // One sky per level: the list of the level before goes.
    if (skyList != 0) {
        glDeleteLists(skyList, 1);
    }
    skyList = glGenLists(1);
    glNewList(skyList, GL_COMPILE);
    for (const SkyFace& face : kSky) {
        CTexture::Get()->Bind(face.slot);
        glBegin(GL_QUADS);
        glNormal3f(face.normal[0], face.normal[1], face.normal[2]);
        for (const SkyCorner& c : face.corners) {
            Corner(c.s, c.t, c.x, c.y, c.z);
        }
        glEnd();
    }
    glEndList();
}

void CLevel::Draw()
{
    // The list is cleared before the taxi test, so without a taxi it is empty and DrawSeeThrough
    // draws nothing.
    seeThrough.Clear();
    if (taxi == nullptr) {
        return;
    }
    if (!cullUnseen) {
        DrawSky();
    }
    // This multiplies the current modelview by a view from cameraPos toward the taxi, with y up;
    // DrawWorld reads this matrix for its view volume.
    gluLookAt(cameraPos[0], cameraPos[1], cameraPos[2], taxi->positionX, taxi->positionY, taxi->positionZ, 0.0, 1.0,
              0.0);
    // This must come before DrawWorld, because DrawCellFaces skips every cell in this list and
    // leaves it for DrawSeeThrough to blend after the taxis.
    seeThrough.Collect(grid, *taxi, cameraPos);
    DrawWorld();
    if (cullUnseen) {
        DrawSkyBehind();
    }
}

void CLevel::DrawSky()
{
    if (taxi == nullptr) {
        return;
    }
    // With the depth test off, no depth is written either, so every later surface draws over the
    // sky; with lighting off, the sky textures show unlit.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    CallSky();
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
}

void CLevel::DrawSkyBehind()
{
    // At the far end of the depth range and without writing depth: the sky fills only the
    // pixels the level left empty, as if drawn first, but textures no pixel twice.
    glDepthRange(1.0, 1.0);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    CallSky();
    glEnable(GL_LIGHTING);
    glDepthMask(GL_TRUE);
    // This returns to GL_LESS and the full depth range, which the rest of the frame's drawing runs
    // with.
    glDepthFunc(GL_LESS);
    glDepthRange(0.0, 1.0);
}

void CLevel::CallSky()
{
    // The pushed matrix holds the sky's own view and is popped afterwards, leaving Draw's camera
    // matrix as it was. DrawSky checks taxi itself, and Draw calls DrawSkyBehind only after its
    // own check.
    glPushMatrix();
    glLoadIdentity();
    // Only the camera's direction applies: the sky never comes nearer.
    gluLookAt(0.0, 0.0, 0.0, taxi->positionX - cameraPos[0], taxi->positionY - cameraPos[1],
              taxi->positionZ - cameraPos[2], 0.0, 1.0, 0.0);
    if (skyList != 0) {
        glCallList(skyList);
    }
    glPopMatrix();
}

void CLevel::DrawWorld()
{
    if (grid.empty()) {
        return;
    }
    if (!cullUnseen) {
        DrawGround();
    }

    cellsDrawn = 0;
    ViewVolume view;
    // The matrices are read after Draw's gluLookAt, so the view volume matches this frame's
    // camera; boundTexture is reset so that the first batched box binds its texture.
    if (cullUnseen) {
        GLfloat projection[16];
        GLfloat modelview[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        view = ViewVolume(projection, modelview);
        batching = true;
        boundTexture = kNoTexture;
    }
    for (size_t x = 0; x < grid.size(); ++x) {
        DrawSlice(static_cast<int>(x), view);
    }
    // Culling and batching end with the opaque cells, so the taxis and the blended cells drawn
    // afterwards use neither.
    SetFaceCulling(false);
    batching = false;
    if (cullUnseen) {
        DrawGround();
    }
}

void CLevel::DrawSlice(int x, const ViewVolume& view)
{
    const LevelSlice& slice = grid[static_cast<size_t>(x)];
    for (size_t z = 0; z < slice.size(); ++z) {
        const LevelColumn& column = slice[z];
        for (size_t k = 0; k < column.size(); ++k) {
            const int ix = x;
            const int iz = static_cast<int>(z);
            const int ik = static_cast<int>(k);
            if (!cullUnseen) {
                DrawCell(ix, iz, ik, false);
            } else if (MaySee(view, ix, iz, column[k])) {
                // For example, hidden faces BOX_PLUS_X | BOX_TOP, which is 20, leave 63 & ~20 =
                // 43, the other four faces.
                DrawCellFaces(ix, iz, ik, false, BOX_ALL & ~HiddenFaces(ix, iz, ik));
            } else {
                continue;
            }
            // A see-through cell draws nothing here, because DrawCellFaces returns early, so it is
            // not counted; a cell outside the view never reaches this line.
            cellsDrawn += IsSeeThrough(ix, iz, ik) ? 0 : 1;
        }
    }
}

// Draws a black, untextured, unlit square, 40 by 40, at height 0 around the origin; the colour is
// set back to white for what follows.
void CLevel::DrawGround()
{
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glColor3f(0.0f, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex3f(-20.0f, 0.0f, 20.0f);
    glVertex3f(20.0f, 0.0f, 20.0f);
    glVertex3f(20.0f, 0.0f, -20.0f);
    glVertex3f(-20.0f, 0.0f, -20.0f);
    glEnd();
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
}

// The min and max give a cell whose top lies below its bottom a box the right way round. For
// example, a cell at (3, 5) with bottom 2 and top 0 gives x 2.4 to 3.6, y 0 to 3 and z 4.4 to 5.6.
bool CLevel::MaySee(const ViewVolume& view, int x, int z, const LevelCell& cell)
{
    // The box with room for the platform and the turning items above it.
    const float low = static_cast<float>(std::min(cell.bottom, cell.top));
    const float high = static_cast<float>(std::max(cell.bottom, cell.top));
    const float boxMin[3] = {static_cast<float>(x) - kItemReach, low, static_cast<float>(z) - kItemReach};
    const float boxMax[3] = {static_cast<float>(x) + kItemReach, high + kItemHeight,
                             static_cast<float>(z) + kItemReach};
    return view.MaySee(boxMin, boxMax);
}

void CLevel::SetFaceCulling(bool on)
{
    // faceCulling mirrors GL_CULL_FACE as set here, starting false like OpenGL's default, so the
    // GL call is made only on a change.
    if (on == faceCulling) {
        return;
    }
    faceCulling = on;
    if (on) {
        glEnable(GL_CULL_FACE);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

bool CLevel::SolidAt(int x, int z, int bottom, int top) const
{
    // Returns true if one opaque, right-way-up cell in the column spans bottom to top whole. For
    // example, a neighbour from 0 to 4 covers a cell from 1 to 3, but one from 2 to 4 does not.
    for (int k = 0; const LevelCell* cell = GetCell(x, z, k); ++k) {
        if (cell->top > cell->bottom && cell->bottom <= bottom && cell->top >= top && !IsSeeThrough(x, z, k)) {
            return true;
        }
    }
    return false;
}

int CLevel::HiddenFaces(int x, int z, int k) const
{
    const LevelCell* cell = GetCell(x, z, k);
    if (cell == nullptr || cell->top <= cell->bottom) {
        return 0;
    }
    // A face that an opaque box covers whole can be seen from nowhere. See-through cells
    // are drawn later and blended, so what lies behind them stays.
    int hidden = 0;
    struct Side {
        int dx, dz, face;
    };
    static constexpr Side kSides[] = {
        {1, 0, BOX_PLUS_X}, {-1, 0, BOX_MINUS_X}, {0, 1, BOX_PLUS_Z}, {0, -1, BOX_MINUS_Z}};
    for (const Side& side : kSides) {
        if (SolidAt(x + side.dx, z + side.dz, cell->bottom, cell->top)) {
            hidden |= side.face;
        }
    }
    // Among other opaque cells in the same column, one that starts at or below this cell's top and
    // rises above it covers the top, and one that starts below this cell's bottom and reaches it
    // covers the bottom. For example, this cell from 0 to 2 and another from 2 to 5 hide this top.
    for (int j = 0; const LevelCell* other = GetCell(x, z, j); ++j) {
        if (j == k || other->top <= other->bottom || IsSeeThrough(x, z, j)) {
            continue;
        }
        if (other->bottom <= cell->top && other->top > cell->top) {
            hidden |= BOX_TOP;
        }
        if (other->bottom < cell->bottom && other->top >= cell->bottom) {
            hidden |= BOX_BOTTOM;
        }
    }
    return hidden;
}

void CLevel::DrawCell(int x, int z, int k, bool transparent)
{
    DrawCellFaces(x, z, k, transparent, BOX_ALL);
}

void CLevel::DrawCellFaces(int x, int z, int k, bool transparent, int faces)
{
    const LevelCell* cell = GetCell(x, z, k);
    // See-through cells are left to the blended pass, which calls with transparent set to true.
    if (cell == nullptr || (!transparent && IsSeeThrough(x, z, k))) {
        return;
    }
    // In floats: heights from a file may be anything, their difference must not overflow.
    const float h = static_cast<float>(cell->top) - static_cast<float>(cell->bottom);
    const float m = h / 2.0f;
    // The box's centre is at mid-height: bottom 2 and top 6 give h 4, m 2 and a centre y of 4.
    const float centre[3] = {static_cast<float>(x), static_cast<float>(cell->bottom) + m, static_cast<float>(z)};
    if (transparent) {
        glEnable(GL_BLEND);
    }
    // Cell types whose values lie from CELL_START to CELL_STAR go to DrawItem, drawn about the
    // box's centre. DrawItem binds its own textures, so boundTexture is forgotten and the box
    // below binds again.
    if (cell->type >= CELL_START && cell->type <= CELL_STAR) {
        glPushMatrix();
        glTranslatef(centre[0], centre[1], centre[2]);
        // The item models' faces may face either way: never culled.
        SetFaceCulling(false);
        DrawItem(*cell, m);
        glPopMatrix();
        boundTexture = kNoTexture;
    }
    // Boxes go in world coordinates, and within the culled pass a texture is bound only
    // when it changes: runs of boxes with one texture reach the renderer as one draw.
    if (batching) {
        SetFaceCulling(h > 0.0f); // a box whose top lies below its bottom is inside out
    }
    // For example, batched boxes with textures 2, 2 and 3 bind twice. Outside batching, every box
    // binds and kNoTexture is kept, so a later batched pass never relies on an old bind.
    if (!batching || cell->texture != boundTexture) {
        CTexture::Get()->Bind(cell->texture);
        boundTexture = batching ? cell->texture : kNoTexture;
    }
    DrawBox(centre[0], centre[1], centre[2], h, faces);
    if (transparent) {
        glDisable(GL_BLEND);
    }
}

void CLevel::DrawItem(const LevelCell& cell, float m) const
{
    switch (cell.type) {
    case CELL_START:
    case CELL_GOAL:
        glPushMatrix();
        glTranslatef(0.0f, m + 0.01f, 0.0f);
        glScalef(0.5f, 0.5f, 0.5f);
        CTexture::Get()->Bind(kPlatformTexture);
        CModel::Get()->Draw(kPlatformModel);
        glPopMatrix();
        break;
    case CELL_FUEL:
        glPushMatrix();
        glTranslatef(0.0f, m + 0.25f, 0.0f);
        glRotatef(itemAngle, 0.0f, 1.0f, 0.0f);
        glRotatef(30.0f, 1.0f, 0.0f, 0.0f);
        glScalef(0.2f, 0.2f, 0.2f);
        CTexture::Get()->Bind(kFuelTexture);
        CModel::Get()->Draw(kFuelModel);
        glPopMatrix();
        break;
    case CELL_STAR:
        glPushMatrix();
        glTranslatef(0.0f, m + 0.25f, 0.0f);
        glRotatef(itemAngle, 0.0f, 1.0f, 0.0f);
        glScalef(0.28f, 0.28f, 0.28f);
        CTexture::Get()->Bind(kStarTexture);
        CModel::Get()->Draw(kStarModel);
        glPopMatrix();
        break;
    default: break;
    }
}

void CLevel::DrawSeeThrough()
{
    // Walks the list from its last entry to its first, drawing each cell whole with blending;
    // transparent set to true lets DrawCellFaces draw the cells it skipped in DrawWorld.
    for (int i = seeThrough.Count() - 1; i >= 0; --i) {
        const CellRef& cell = seeThrough.At(i);
        DrawCell(cell.x, cell.z, cell.k, true);
    }
}
