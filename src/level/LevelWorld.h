// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The level world without its drawing: the grid read from a level file, the start
// positions and the goal, the chase camera's numbers and every query the player
// rules ask about one taxi (landing, goal, items, walls, floors, ceilings and the other
// racers). CLevel adds the textures, models, sky and drawing on top; the rules, the check
// tool and the tests use this class alone, without a window.
//
// Usage: set `taxi` to the record the queries act on, Load a file, then once per frame
// Update (keys, camera, item rotation, the taxi's column and floor) before the queries.
// Threading: main thread only. In a race `otherTaxis` is the race rules' own copy of
// the other racers, never the network client's records.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "body/PlayerState.h"
#include "body/RemoteTaxi.h"
#include "level/LevelTypes.h"

// The camera keys held in a frame (W, S, E, D).
struct CameraKeys {
    bool closer = false;  // W
    bool farther = false; // S
    bool raise = false;   // E
    bool lower = false;   // D
};

class CLevelWorld {
public:
    static constexpr int kPathSize = 256;

    CLevelWorld();
    virtual ~CLevelWorld();
    CLevelWorld(const CLevelWorld&) = delete;
    CLevelWorld& operator=(const CLevelWorld&) = delete;

    // Reads the file into the grid; with placeAtStart also InitStart. False when the path
    // is too long or missing, the file cannot be read, or the start index has no start.
    bool Load(const char* path, bool placeAtStart);
    void Clear();
    bool InitStart();

    LevelCell* GetCell(int x, int z, int k);
    const LevelCell* GetCell(int x, int z, int k) const;
    // The cells of column (x, z) from the bottom up; nullptr outside the grid.
    const LevelColumn* GetColumn(int x, int z) const;

    // One frame of frameTime seconds: camera keys, camera placement, item rotation, the
    // taxi's column and floor.
    void Update(const CameraKeys& keys, float frameTime);
    void UpdateCameraKeys(const CameraKeys& keys);
    void UpdateCamera();
    // The taxi's column and floor cell (the last part of Update).
    void UpdateColumn();

    // The cell whose top is the first surface at or below height y in the column of
    // (x, z): the highest top not above y. Null outside the grid or with nothing below.
    const LevelCell* SurfaceBelow(float x, float y, float z) const;

    // A cell that does not exist leaves the taxi where it is.
    void PlaceAt(int x, int z, int k);
    // Is `body` set down on the goal? False in a level without a goal.
    bool IsAtGoal(const PlayerState& body) const;
    // Is `body` set down on the start platform of startIndex, or on the goal?
    bool IsOnLandingPlatform(const PlayerState& body) const;
    // The platform the taxi lands on: its own start, else the goal; none in the column
    // of (x, z) gives nothing.
    std::optional<CellRef> LandingPadAt(float x, float z) const;
    // Is `body` set down on the platform `pad`: its centre within the landing reach of
    // the pad's centre (squared: kLandingReachSquared) and no more than kLandingHeight
    // above the pad's top?
    bool IsLandedOn(const CellRef& pad, const PlayerState& body) const;
    static constexpr double kLandingReachSquared = 0.09;
    static constexpr double kLandingHeight = 0.3;
    bool TakeItem(int type);
    // What the taxi touches: kind and kind2 as ECollision says, otherId the other taxi's id
    // or 0 for a wall. In a race a wall pushes the taxi back to its face.
    bool CheckCollision(ECollision& kind, ECollision& kind2, int& otherId);
    int CheckNeighbour(int dx, int dz, int face, int face2);
    // The first footprint corner beyond the face (and face2, unless FACE_NONE), or -1;
    // TestCorners also pushes the taxi back in a race.
    int FirstCornerBeyond(int face, int face2) const;
    // No footprint corner reaches a face of the taxi's column.
    bool FootprintInColumn() const;
    int TestCorners(int face, int face2);
    PlayerState* FindTaxiAt(int x, int z) const;

    // The column a coordinate belongs to: integer part of v + 0.5, toward zero. Values
    // that fit no column index (huge, NaN) give kNoColumn, which is never in the grid.
    static int ColumnOf(float v);
    static constexpr int kNoColumn = INT32_MIN / 2;

    LevelGrid grid;
    LevelCell* floorCell = nullptr;
    RemoteTaxiMap* otherTaxis = nullptr; // not owned
    // Which of otherTaxis a contact can meet besides not being a ghost; empty: all of them.
    std::function<bool(int32_t id, const RemoteTaxi& remote)> meets;
    char path[kPathSize] = {};
    float cameraPos[3] = {0.0f, 0.0f, 0.0f};
    float cameraDistance = 5.0f;
    float cameraAngle = 60.0f;
    PlayerState* taxi = nullptr;
    bool raceMode = false;
    int columnX = 0;
    int columnZ = 0;
    int floorIndex = 0;
    std::vector<CellRef> startPositions;
    int startIndex = 0;
    // The last goal cell of the loaded file; a level without one has no goal.
    std::optional<CellRef> goal;
    float itemAngle = 0.0f;

private:
    const CellRef* OwnStart() const;
};
