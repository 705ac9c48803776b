// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/server/LevelTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/Utils.h"
#include "net/ServerAnswers.h"

namespace {

// The leading decimal number as the C runtime's atoi reads it, cut to 8 bits; strtol
// gives the same digits without atoi's undefined overflow.
uint8_t LeadingNumber(const std::string& name)
{
    const long value = std::strtol(name.c_str(), nullptr, 10);
    return static_cast<uint8_t>(static_cast<unsigned long>(value));
}

} // namespace

CLevelTable::CLevelTable(const std::string& levelDir) : directory(levelDir)
{
    if (directory.empty()) {
        directory = "./";
    } else if (directory.back() != '/') {
        directory += '/';
    }
    std::vector<std::string> names;
    if (!ListFiles((directory + "*.txt").c_str(), names)) {
        return;
    }
    if (names.size() > kMaxLevels) {
        leftOut = names.size() - kMaxLevels;
        names.resize(kMaxLevels);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        entries.push_back(MakeEntry(static_cast<uint8_t>(i), names[i]));
    }
    fileNames = std::move(names);
}

LevelEntry CLevelTable::MakeEntry(uint8_t index, const std::string& fileName)
{
    LevelEntry entry;
    entry.index = index;
    entry.number = LeadingNumber(fileName);
    entry.fileName = FixedText<20>::FromString(fileName);
    if (fileName.size() >= 7) {
        entry.shortName = FixedText<10>::FromString(fileName.substr(1, fileName.size() - 6));
    }
    return entry;
}

bool CLevelTable::GetFileName(uint8_t key, std::string& name) const
{
    if (key >= fileNames.size()) {
        return false;
    }
    name = fileNames[key];
    return true;
}

bool CLevelTable::GetPath(uint8_t key, std::string& path) const
{
    std::string name;
    if (!GetFileName(key, name)) {
        return false;
    }
    path = directory + name;
    return true;
}

CLevelTable::EReadResult CLevelTable::ReadFile(uint8_t key, std::vector<uint8_t>& bytes) const
{
    std::string path;
    if (!GetPath(key, path)) {
        return EReadResult::UnknownKey;
    }
    // Non-blocking open: a pipe named like a level must not stall the server.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return EReadResult::Unreadable;
    }
    struct stat info = {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return EReadResult::Unreadable;
    }
    // One byte more than fits tells a file that is too long, even one that grows meanwhile.
    bytes.assign(kMaxMapFileSize + 1, 0);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            close(fd);
            bytes.clear();
            return EReadResult::Unreadable;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    close(fd);
    if (done > kMaxMapFileSize) {
        bytes.clear();
        return EReadResult::TooLong;
    }
    bytes.resize(done);
    return EReadResult::Ok;
}
