// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads a level file: slices of rows of "(bottom, top, texture, type)" tuples.
// Needs no window; the game's level, the check tool and the fuzz target share it.
//
//   {                       <- ignored (conventionally opens a slice)
//   (0, 1, 20, 0);          <- a row: one column, its tokens the cells k = 0, 1, ...
//   (0, 1, 20, 3);(6, 8, 20, 0);
//   }                       <- closes the slice: the rows above become grid[x]
//
// Lines are trimmed; empty lines and lines starting with '/' are ignored. Rows after
// the last '}' belong to no slice and are dropped. Each token is read with
// sscanf("(%d, %d, %d, %d)") into one cell buffer per file, zeroed at the start: a
// token that matches only partly keeps the previous token's values in the fields it
// did not reach. Levels in use rely on this, so the game stays silent about such
// tokens; the notes let the check tool report them.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "level/LevelTypes.h"

struct LevelFile {
    LevelGrid grid;
    std::vector<CellRef> startPositions; // every type-1 cell, in file order
    std::vector<CellRef> goals;          // every type-2 cell, in file order; the last is the goal
};

enum ELevelNote {
    NOTE_TOKEN_MISMATCH, // a token that does not match the cell pattern
    NOTE_ROW_DROPPED,    // a row after the last '}'
};

struct LevelReadNote {
    int line = 0; // 1-based line of the file
    ELevelNote kind = NOTE_TOKEN_MISMATCH;
    std::string text; // the token or the row
};

enum ELevelRead {
    LEVEL_READ_OK,
    LEVEL_READ_CANNOT_OPEN,
    LEVEL_READ_FAILED, // an input error other than the end of the file stopped the reading
};

// Replaces out with the file's contents. notes, when given, receives what the check tool
// reports. On LEVEL_READ_FAILED, out holds what was read before the error.
ELevelRead ReadLevelFile(const char* path, LevelFile& out, std::vector<LevelReadNote>* notes = nullptr);
ELevelRead ReadLevelStream(std::istream& in, LevelFile& out, std::vector<LevelReadNote>* notes = nullptr);
