// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "level/LevelWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "level/LevelReader.h"

namespace {

// Degrees to radians (pi / 180); UpdateCamera turns cameraAngle with it.
constexpr float kDegToRad = 0.017453292f;

// Faces of a column that a footprint corner can reach across.
enum EFace { FACE_NONE = 0, FACE_PLUS_Z = 1, FACE_MINUS_X = 2, FACE_MINUS_Z = 3, FACE_PLUS_X = 4 };

// A column spans its centre ±0.5 in x and z, so a corner is beyond a face once it reaches that
// boundary. For example, with columnZ = 3 and cz = 3.6, 3.6 >= 3.5 puts the corner beyond
// FACE_PLUS_Z. FACE_NONE counts as beyond.
bool Beyond(int face, float cx, float cz, int columnX, int columnZ)
{
    switch (face) {
    case FACE_PLUS_Z: return cz >= columnZ + 0.5f;
    case FACE_MINUS_X: return cx <= columnX - 0.5f;
    case FACE_MINUS_Z: return cz <= columnZ - 0.5f;
    case FACE_PLUS_X: return cx >= columnX + 0.5f;
    default: return true;
    }
}

// Moves the taxi so that the corner (cx, cz) lies just inside the face. On the face
// itself the next frame would find the same contact, and a taxi at rest there would
// stay caught (no steering in a frame with contact).
constexpr float kPushClearance = 0.001f;

// The taxi moves so that the corner ends kPushClearance inside the boundary. For example, with
// FACE_PLUS_X, columnX = 2 and cx = 2.7, positionX drops by 0.2 + 0.001 and the corner lands at
// 2.499. FACE_NONE moves nothing, so TestCorners may pass an unused face2.
void PushOut(int face, float cx, float cz, int columnX, int columnZ, PlayerState& taxi)
{
    switch (face) {
    case FACE_PLUS_Z: taxi.positionZ -= cz - (columnZ + 0.5f) + kPushClearance; break;
    case FACE_MINUS_X: taxi.positionX += (columnX - 0.5f) - cx + kPushClearance; break;
    case FACE_MINUS_Z: taxi.positionZ += (columnZ - 0.5f) - cz + kPushClearance; break;
    case FACE_PLUS_X: taxi.positionX -= cx - (columnX + 0.5f) + kPushClearance; break;
    default: break;
    }
}

// A point in the horizontal x–z plane; height plays no part in footprint tests.
struct Point {
    float x;
    float z;
};

// Footprint entries are offsets from the taxi's position: [0] along x, [1] along z.
Point Corner(const PlayerState& p, int i)
{
    return Point{p.positionX + p.footprint[i][0], p.positionZ + p.footprint[i][1]};
}

// Do the footprint edges p1-p2 and q1-q2 touch? Collinear edges count even apart.
bool EdgesTouch(Point p1, Point p2, Point q1, Point q2)
{
    const float dpx = p2.x - p1.x;
    const float dpz = p2.z - p1.z;
    const float dqx = q2.x - q1.x;
    const float dqz = q2.z - q1.z;
    // n and d are 2D cross products. t = n / d is where p's line meets q's line, as a fraction of
    // the way from p1 to p2.
    const float n = (q1.x - p1.x) * (-dqz) - (q1.z - p1.z) * (-dqx);
    const float d = dpx * (-dqz) - (-dqx) * dpz;
    // A zero d means the edges are parallel; a zero n then means they lie on one line.
    if (d == 0.0f) {
        return n == 0.0f;
    }
    const float t = n / d;
    if (!(t >= 0.0f && t <= 1.0f)) {
        return false;
    }
    // The meeting point lies on q's line, so being inside q's bounding box means it lies on the q
    // segment.
    const float ix = p1.x + t * dpx;
    const float iz = p1.z + t * dpz;
    return ix >= std::min(q1.x, q2.x) && ix <= std::max(q1.x, q2.x) && iz >= std::min(q1.z, q2.z) &&
           iz <= std::max(q1.z, q2.z);
}

// Tests all 16 pairs of edges and stops at the first contact, so only crossing or touching edges
// count.
bool FootprintsTouch(const PlayerState& own, const PlayerState& other)
{
    for (int i = 0; i < 4; ++i) {
        const Point p1 = Corner(own, i);
        const Point p2 = Corner(own, (i + 1) % 4);
        for (int j = 0; j < 4; ++j) {
            if (EdgesTouch(p1, p2, Corner(other, j), Corner(other, (j + 1) % 4))) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

CLevelWorld::CLevelWorld() = default;

CLevelWorld::~CLevelWorld()
{
    // Clear empties the grid and drops floorCell, which points into it.
    Clear();
}

// The sum is made in double and truncated toward zero. For example, 2.4 gives 2.9 and so column 2,
// -0.7 gives -0.2 and so 0, and -1.6 gives -1.1 and so -1. The ±2^30 bounds keep the cast inside
// int. NaN fails both comparisons.
int CLevelWorld::ColumnOf(float v)
{
    const double shifted = static_cast<double>(v) + 0.5;
    if (!(shifted > -1073741824.0 && shifted < 1073741824.0)) {
        return kNoColumn;
    }
    return static_cast<int>(shifted);
}

bool CLevelWorld::Load(const char* file, bool placeAtStart)
{
    // The grid is emptied before any check, so every early return leaves no grid.
    Clear();
    if (file == nullptr) {
        path[0] = '\0';
        return false;
    }
    // strnlen reads at most kPathSize bytes; a length of kPathSize means the path leaves no room
    // for its terminating zero.
    const size_t length = strnlen(file, kPathSize);
    if (length >= kPathSize) {
        path[0] = '\0';
        std::fprintf(stderr, "Levelpfad ist zu lang (%d Zeichen oder mehr): %s\n", kPathSize, file);
        return false;
    }
    // length + 1 copies the terminating zero as well.
    std::memcpy(path, file, length + 1);

    LevelFile contents;
    // On a failed read nothing from contents is taken over; the grid stays empty.
    if (ReadLevelFile(file, contents) != LEVEL_READ_OK) {
        return false;
    }
    grid = std::move(contents.grid);
    startPositions = std::move(contents.startPositions);
    goal.reset();
    if (!contents.goals.empty()) {
        // Only the last goal cell of the file counts.
        goal = contents.goals.back();
    }
    // Without placeAtStart a read file is enough for success.
    return !placeAtStart || InitStart();
}

void CLevelWorld::Clear()
{
    grid.clear();
    floorCell = nullptr;
}

bool CLevelWorld::InitStart()
{
    // The camera returns to its defaults even when the start index turns out to be invalid.
    cameraPos[0] = 3.0f;
    cameraPos[1] = 0.0f;
    cameraPos[2] = 0.0f;
    cameraDistance = 5.0f;
    cameraAngle = 60.0f;
    if (startIndex < 0 || startIndex >= static_cast<int>(startPositions.size())) {
        std::fprintf(stderr, "Error: Startpositionsindex ist zu gross fuer diese Map!\n");
        return false;
    }
    const CellRef& start = startPositions[static_cast<size_t>(startIndex)];
    // Does nothing when no taxi is set; true is returned anyway.
    PlaceAt(start.x, start.z, start.k);
    return true;
}

const LevelColumn* CLevelWorld::GetColumn(int x, int z) const
{
    // The negative checks come before the casts. Slices differ in length, so z is checked against
    // this slice's own size.
    if (x < 0 || z < 0 || static_cast<size_t>(x) >= grid.size()) {
        return nullptr;
    }
    const LevelSlice& slice = grid[static_cast<size_t>(x)];
    if (static_cast<size_t>(z) >= slice.size()) {
        return nullptr;
    }
    return &slice[static_cast<size_t>(z)];
}

const LevelCell* CLevelWorld::GetCell(int x, int z, int k) const
{
    const LevelColumn* column = GetColumn(x, z);
    if (column == nullptr || k < 0 || static_cast<size_t>(k) >= column->size()) {
        return nullptr;
    }
    return &(*column)[static_cast<size_t>(k)];
}

LevelCell* CLevelWorld::GetCell(int x, int z, int k)
{
    // The const version does the bounds checks; the const_cast only undoes the constness this
    // non-const call added.
    return const_cast<LevelCell*>(std::as_const(*this).GetCell(x, z, k));
}

void CLevelWorld::Update(const CameraKeys& keys, float frameTime)
{
    // The camera follows the keys, so the keys are read first. The column comes last, so the
    // queries after Update see the taxi's current floor.
    UpdateCameraKeys(keys);
    UpdateCamera();
    // 10 degrees per second of frameTime. One subtraction brings, for example, 365 back to 5.
    itemAngle += 10.0f * frameTime;
    if (itemAngle > 360.0f) {
        itemAngle -= 360.0f;
    }
    UpdateColumn();
}

void CLevelWorld::UpdateCameraKeys(const CameraKeys& keys)
{
    // Per frame, not per second; each limit is tested before its step.
    if (keys.closer && cameraDistance > 1.0f) {
        // Because the limit is tested before the step, the distance can end up to one step beyond
        // it, for example 1.05 then 0.95.
        cameraDistance -= 0.1f;
    }
    if (keys.farther && cameraDistance < 10.0f) {
        cameraDistance += 0.1f;
    }
    if (keys.raise && cameraAngle < 89.0f) {
        cameraAngle += 1.0f;
    }
    if (keys.lower && cameraAngle > 1.0f) {
        cameraAngle -= 1.0f;
    }
}

void CLevelWorld::UpdateCamera()
{
    if (taxi == nullptr) {
        return;
    }
    // The camera sits behind the taxi on the -z side. For example, with angle 60 and distance 5 it
    // sits 7.33 high (5 * sin 60 + 3) and 2.5 back in z. It is never lower than the taxi's y +
    // 0.5.
    const float a = cameraAngle * kDegToRad;
    cameraPos[0] = taxi->positionX;
    cameraPos[1] = cameraDistance * std::sin(a) + 3.0f;
    if (cameraPos[1] < taxi->positionY + 0.5f) {
        cameraPos[1] = taxi->positionY + 0.5f;
    }
    cameraPos[2] = taxi->positionZ - cameraDistance * std::cos(a);
}

void CLevelWorld::UpdateColumn()
{
    if (taxi == nullptr) {
        floorCell = nullptr;
        return;
    }
    columnX = ColumnOf(taxi->positionX);
    columnZ = ColumnOf(taxi->positionZ);
    // With no cell top at or below the taxi, the floor stays cell 0 of the column.
    floorIndex = 0;
    if (const LevelColumn* column = GetColumn(columnX, columnZ)) {
        // The last matching cell wins. For example, tops 1, 5 and 9 with y = 6 give floorIndex 1.
        for (size_t k = 0; k < column->size(); ++k) {
            if (static_cast<float>((*column)[k].top) <= taxi->positionY) {
                floorIndex = static_cast<int>(k);
            }
        }
    }
    // Outside the grid, or in an empty column, floorCell becomes null; CheckCollision reads that
    // as COLLISION_OUTSIDE.
    floorCell = GetCell(columnX, columnZ, floorIndex);
}

void CLevelWorld::PlaceAt(int x, int z, int k)
{
    const LevelCell* cell = GetCell(x, z, k);
    if (taxi == nullptr || cell == nullptr) {
        return;
    }
    // The taxi lands at the column's centre, one taxi height above the cell's top.
    taxi->positionX = static_cast<float>(x);
    taxi->positionZ = static_cast<float>(z);
    taxi->positionY = static_cast<float>(cell->top) + taxi->height;
}

const LevelCell* CLevelWorld::SurfaceBelow(float x, float y, float z) const
{
    // Unlike UpdateColumn, there is no fallback to cell 0: nothing at or below y gives null.
    const LevelColumn* column = GetColumn(ColumnOf(x), ColumnOf(z));
    if (column == nullptr) {
        return nullptr;
    }
    const LevelCell* below = nullptr;
    for (const LevelCell& cell : *column) {
        // Stack order, as the floor is found: the last cell not above y.
        if (static_cast<float>(cell.top) <= y) {
            below = &cell;
        }
    }
    return below;
}

bool CLevelWorld::IsLandedOn(const CellRef& pad, const PlayerState& body) const
{
    const LevelCell* cell = GetCell(pad.x, pad.z, pad.k);
    if (cell == nullptr) {
        return false;
    }
    const float dx = static_cast<float>(pad.x) - body.positionX;
    const float dz = static_cast<float>(pad.z) - body.positionZ;
    // A squared reach of 0.09 is a horizontal radius of 0.3. Only the height above the top is
    // limited, so a body below the top also passes.
    return dx * dx + dz * dz <= kLandingReachSquared &&
           body.positionY - static_cast<float>(cell->top) <= kLandingHeight;
}

const CellRef* CLevelWorld::OwnStart() const
{
    // Index rules as in InitStart; null lets the callers skip the start.
    if (startIndex < 0 || startIndex >= static_cast<int>(startPositions.size())) {
        return nullptr;
    }
    return &startPositions[static_cast<size_t>(startIndex)];
}

bool CLevelWorld::IsAtGoal(const PlayerState& body) const
{
    return goal.has_value() && IsLandedOn(*goal, body);
}

bool CLevelWorld::IsOnLandingPlatform(const PlayerState& body) const
{
    // Only the taxi's own start platform and the goal count.
    if (const CellRef* start = OwnStart(); start != nullptr && IsLandedOn(*start, body)) {
        return true;
    }
    return IsAtGoal(body);
}

std::optional<CellRef> CLevelWorld::LandingPadAt(float x, float z) const
{
    const int cx = ColumnOf(x);
    const int cz = ColumnOf(z);
    // The own start is tried before the goal. Only the column is compared, not the height of the
    // pad's cell.
    for (const CellRef* pad : {OwnStart(), goal.has_value() ? &*goal : nullptr}) {
        if (pad != nullptr && pad->x == cx && pad->z == cz && GetCell(pad->x, pad->z, pad->k) != nullptr) {
            return *pad;
        }
    }
    return std::nullopt;
}

bool CLevelWorld::TakeItem(int type)
{
    if (taxi == nullptr || floorCell == nullptr || floorCell->type != type) {
        return false;
    }
    const float dx = static_cast<float>(columnX) - taxi->positionX;
    const float dz = static_cast<float>(columnZ) - taxi->positionZ;
    // The taxi must be within 0.5 of the column centre (0.25 squared) and at most 0.5 above the
    // item cell's top.
    if (dx * dx + dz * dz <= 0.25 && taxi->positionY - static_cast<float>(floorCell->top) <= 0.5) {
        // Turning the cell into a block makes a second call return false.
        floorCell->type = CELL_BLOCK; // gone for the rest of this level
        return true;
    }
    return false;
}

bool CLevelWorld::CheckCollision(ECollision& kind, ECollision& kind2, int& otherId)
{
    // Both kinds are reset first, so a false result always leaves COLLISION_NONE. otherId is
    // written only on a contact.
    kind = COLLISION_NONE;
    kind2 = COLLISION_NONE;
    if (taxi == nullptr) {
        return false;
    }
    if (floorCell == nullptr) {
        kind = COLLISION_OUTSIDE;
        return true;
    }
    const float h = taxi->height;
    const float y = taxi->positionY;
    // The floor is met once its top reaches the taxi's lower half-height. For example, with h = 1
    // and y = 2.4, a top of 2 >= 1.9 is a floor contact.
    if (static_cast<float>(floorCell->top) >= y - 0.5f * h) {
        kind = COLLISION_FLOOR;
        return true;
    }
    // Only the next cell up the stack can be a ceiling; it is met when its bottom reaches y + h/2.
    const LevelCell* above = GetCell(columnX, columnZ, floorIndex + 1);
    if (above != nullptr && static_cast<float>(above->bottom) <= y + 0.5f * h) {
        kind = COLLISION_CEILING;
        return true;
    }
    if (otherTaxis != nullptr) {
        if (const PlayerState* other = FindTaxiAt(columnX, columnZ)) {
            // If the other taxi is higher, within 0.1, this taxi is set one height below it,
            // otherwise one height above. The kind is chosen from x alone.
            if (other->positionY - (y + h) > -0.1f) {
                taxi->positionY = other->positionY - h;
            } else {
                taxi->positionY = other->positionY + h;
            }
            kind = other->positionX - taxi->positionX > 0.0f ? COLLISION_PLUS_X : COLLISION_MINUS_X;
            otherId = other->id;
            return true;
        }
    }
    // The shortcut is taken only without other taxis, because a racer in a neighbouring column
    // could still touch a footprint that stays inside its own column.
    if (otherTaxis == nullptr && FootprintInColumn()) {
        // The footprint lies inside its own column: no wall can be touched.
        return false;
    }
    struct Neighbour {
        int dx, dz, face, face2;
        ECollision kind, kind2;
    };
    // The neighbours go round the ring starting at +x; the first hit sets kind, kind2 and otherId.
    static constexpr Neighbour kNeighbours[] = {
        {+1, 0, FACE_PLUS_X, FACE_NONE, COLLISION_PLUS_X, COLLISION_NONE},
        {+1, +1, FACE_PLUS_X, FACE_PLUS_Z, COLLISION_PLUS_X, COLLISION_PLUS_Z},
        {0, +1, FACE_PLUS_Z, FACE_NONE, COLLISION_PLUS_Z, COLLISION_NONE},
        {-1, +1, FACE_MINUS_X, FACE_PLUS_Z, COLLISION_MINUS_X, COLLISION_PLUS_Z},
        {-1, 0, FACE_MINUS_X, FACE_NONE, COLLISION_MINUS_X, COLLISION_NONE},
        {-1, -1, FACE_MINUS_X, FACE_MINUS_Z, COLLISION_MINUS_X, COLLISION_MINUS_Z},
        {0, -1, FACE_MINUS_Z, FACE_NONE, COLLISION_MINUS_Z, COLLISION_NONE},
        {+1, -1, FACE_PLUS_X, FACE_MINUS_Z, COLLISION_PLUS_X, COLLISION_MINUS_Z},
    };
    for (const Neighbour& n : kNeighbours) {
        const int r = CheckNeighbour(n.dx, n.dz, n.face, n.face2);
        if (r >= 0) {
            kind = n.kind;
            kind2 = n.kind2;
            otherId = r;
            return true;
        }
    }
    return false;
}

int CLevelWorld::CheckNeighbour(int dx, int dz, int face, int face2)
{
    if (taxi == nullptr || floorCell == nullptr) {
        return -1;
    }
    // Returns 0 for a wall, the other taxi's id for a racer and -1 for nothing.
    const int nx = columnX + dx;
    const int nz = columnZ + dz;
    const LevelColumn* column = GetColumn(nx, nz);
    if (column == nullptr || column->empty()) {
        // The outside is a wall at every height.
        return TestCorners(face, face2) >= 0 ? 0 : -1;
    }
    // Only a corner beyond the face can touch this column's cells, so without one the
    // cells need not be looked at (the level check's probes at column centres never have one).
    if (FirstCornerBeyond(face, face2) >= 0) {
        const float y = taxi->positionY;
        const int floorTop = floorCell->top;
        // A cell blocks when it rises above the taxi's floor and the taxi's y lies between its
        // bottom and top. In a race TestCorners also pushes the taxi out.
        for (const LevelCell& cell : *column) {
            // Cells no higher than the taxi's own floor never block.
            if (cell.top > floorTop && static_cast<float>(cell.bottom) <= y && y <= static_cast<float>(cell.top) &&
                TestCorners(face, face2) >= 0) {
                return 0;
            }
        }
    }
    if (otherTaxis != nullptr) {
        if (const PlayerState* other = FindTaxiAt(nx, nz)) {
            return other->id;
        }
    }
    return -1;
}

int CLevelWorld::FirstCornerBeyond(int face, int face2) const
{
    if (taxi == nullptr) {
        return -1;
    }
    // Corners are tried in footprint order. For a diagonal neighbour a corner must be beyond both
    // faces.
    for (int i = 0; i < 4; ++i) {
        const Point c = Corner(*taxi, i);
        if (Beyond(face, c.x, c.z, columnX, columnZ) &&
            (face2 == FACE_NONE || Beyond(face2, c.x, c.z, columnX, columnZ))) {
            return i;
        }
    }
    return -1;
}

bool CLevelWorld::FootprintInColumn() const
{
    if (taxi == nullptr) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        const Point c = Corner(*taxi, i);
        // One corner past any face of the column is enough to return false.
        for (int face : {FACE_PLUS_X, FACE_MINUS_X, FACE_PLUS_Z, FACE_MINUS_Z}) {
            if (Beyond(face, c.x, c.z, columnX, columnZ)) {
                return false;
            }
        }
    }
    return true;
}

int CLevelWorld::TestCorners(int face, int face2)
{
    const int i = FirstCornerBeyond(face, face2);
    // Both pushes use the same corner; i >= 0 implies a taxi is set.
    if (i >= 0 && raceMode) {
        const Point c = Corner(*taxi, i);
        PushOut(face, c.x, c.z, columnX, columnZ, *taxi);
        PushOut(face2, c.x, c.z, columnX, columnZ, *taxi);
    }
    return i;
}

PlayerState* CLevelWorld::FindTaxiAt(int x, int z) const
{
    if (otherTaxis == nullptr || taxi == nullptr) {
        return nullptr;
    }
    const float y = taxi->positionY;
    const float h = taxi->height;
    for (auto& [id, remote] : *otherTaxis) {
        PlayerState& other = remote.state;
        // A racer is skipped when it has this taxi's id, is a ghost, or is rejected by meets.
        if (other.id == taxi->id || other.ghost || (meets && !meets(id, remote))) {
            continue;
        }
        if (ColumnOf(other.positionX) != x || ColumnOf(other.positionZ) != z) {
            continue;
        }
        // Heights overlap when each taxi's y lies within one of this taxi's heights of the
        // other's.
        if (!(other.positionY <= y + h && y <= other.positionY + h)) {
            continue;
        }
        // The first matching racer in map order is returned.
        if (FootprintsTouch(*taxi, other)) {
            return &other;
        }
    }
    return nullptr;
}
