// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "level/LevelReader.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <istream>

#include "core/Utils.h"

namespace {

// Reads one token into the persistent buffer; true when the whole pattern matched.
bool ParseToken(const std::string& token, int buffer[4])
{
    int end = -1;
    const int matched =
        std::sscanf(token.c_str(), "(%d, %d, %d, %d)%n", &buffer[0], &buffer[1], &buffer[2], &buffer[3], &end);
    if (matched != 4 || end < 0) {
        return false;
    }
    // sscanf ignores what follows the ')'; only blanks may.
    return token.find_first_not_of(" \t", static_cast<size_t>(end)) == std::string::npos;
}

void Note(std::vector<LevelReadNote>* notes, int line, ELevelNote kind, const std::string& text)
{
    if (notes != nullptr) {
        notes->push_back(LevelReadNote{line, kind, text});
    }
}

} // namespace

ELevelRead ReadLevelStream(std::istream& in, LevelFile& out, std::vector<LevelReadNote>* notes)
{
    out = LevelFile{};
    LevelSlice pending;
    std::vector<std::pair<int, std::string>> pendingRows; // for the dropped-row notes
    int buffer[4] = {0, 0, 0, 0};                         // bottom, top, texture, type
    int lineNumber = 0;
    std::string line;
    std::vector<std::string> tokens;

    // getline fails at the end of the file and on any read error alike, so the loop
    // always ends; the error case is told apart afterwards.
    while (std::getline(in, line)) {
        ++lineNumber;
        Trim(line);
        if (line.empty() || line[0] == '/' || line[0] == '{') {
            continue;
        }
        if (line[0] == '}') {
            out.grid.push_back(std::move(pending));
            pending.clear();
            pendingRows.clear();
            continue;
        }
        tokens.clear();
        Split(line, tokens, ";");
        if (tokens.empty()) {
            continue;
        }
        const int32_t x = static_cast<int32_t>(out.grid.size());
        const int32_t z = static_cast<int32_t>(pending.size());
        LevelColumn column;
        column.reserve(tokens.size());
        for (const std::string& token : tokens) {
            if (!ParseToken(token, buffer)) {
                Note(notes, lineNumber, NOTE_TOKEN_MISMATCH, token);
            }
            LevelCell cell;
            cell.bottom = buffer[0];
            cell.top = buffer[1];
            cell.texture = buffer[2];
            cell.type = buffer[3];
            const CellRef ref{x, z, static_cast<int32_t>(column.size())};
            if (cell.type == CELL_START) {
                out.startPositions.push_back(ref);
            } else if (cell.type == CELL_GOAL) {
                out.goals.push_back(ref);
            }
            column.push_back(cell);
        }
        pending.push_back(std::move(column));
        pendingRows.emplace_back(lineNumber, line);
    }

    // Rows never closed by '}' are dropped, and so are the start and goal cells among them.
    const int32_t slices = static_cast<int32_t>(out.grid.size());
    std::erase_if(out.startPositions, [slices](const CellRef& r) { return r.x >= slices; });
    std::erase_if(out.goals, [slices](const CellRef& r) { return r.x >= slices; });
    for (const auto& [number, text] : pendingRows) {
        Note(notes, number, NOTE_ROW_DROPPED, text);
    }

    if (in.bad() || !in.eof()) {
        return LEVEL_READ_FAILED;
    }
    return LEVEL_READ_OK;
}

ELevelRead ReadLevelFile(const char* path, LevelFile& out, std::vector<LevelReadNote>* notes)
{
    out = LevelFile{};
    if (path == nullptr) {
        return LEVEL_READ_CANNOT_OPEN;
    }
    std::ifstream in(path);
    if (!in.is_open()) {
        return LEVEL_READ_CANNOT_OPEN;
    }
    return ReadLevelStream(in, out, notes);
}
