// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The race levels a server offers: the "*.txt" files of its level folder in listing
// order, keyed by position (0 to 255). The folder is kept whole, whatever its length,
// and a level's path is built from its file's full name; the cut 20- and 10-byte names
// exist only in the LevelEntry records sent to clients.
//
// Threading: immutable after construction; read from any thread without a lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/WireRecords.h"

class CLevelTable {
public:
    static constexpr size_t kMaxLevels = 256;

    enum class EReadResult { Ok, UnknownKey, Unreadable, TooLong };

    // Scans the folder; an unreadable folder leaves the table empty. Files beyond the
    // 256th are left out (their keys would collide).
    explicit CLevelTable(const std::string& levelDir);

    // The folder, ending with a slash.
    const std::string& Directory() const { return directory; }
    size_t Count() const { return entries.size(); }
    size_t LeftOut() const { return leftOut; }
    const std::vector<LevelEntry>& Entries() const { return entries; }
    bool GetPath(uint8_t key, std::string& path) const;
    bool GetFileName(uint8_t key, std::string& name) const;
    // The whole level file, if it is a regular file that fits in one MapFile message.
    EReadResult ReadFile(uint8_t key, std::vector<uint8_t>& bytes) const;

    static LevelEntry MakeEntry(uint8_t index, const std::string& fileName);

private:
    std::string directory;
    std::vector<std::string> fileNames;
    std::vector<LevelEntry> entries;
    size_t leftOut = 0;
};
