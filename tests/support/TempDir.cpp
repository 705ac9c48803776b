// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) { }

TempDir::TempDir(const std::filesystem::path& parent)
{
    // mkdtemp replaces the XXXXXX in place, so it needs a writable, null-terminated copy of the
    // pattern.
    std::string pattern = (parent / "qublo-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path = buffer.data();
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // Giving the owner all rights back first lets remove_all clear a folder that a test made
    // read-only. The error codes keep the destructor from throwing.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path, ignored);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const
{
    const auto file = path / name;
    // Any folders in the name are created first, so names like Data/Levels/taxi1.txt work; an
    // existing file is overwritten.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

std::string TempDir::Read(const std::string& name) const
{
    return ReadFile(path / name);
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, because the stream yields no characters.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ScopedChdir::ScopedChdir(const std::filesystem::path& dir) : previous(std::filesystem::current_path())
{
    std::filesystem::current_path(dir);
}

ScopedChdir::~ScopedChdir()
{
    std::error_code ignored;
    std::filesystem::current_path(previous, ignored);
}
