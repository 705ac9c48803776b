// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Small string and file helpers shared by the level reader, the menus and the server.
// All are stateless and safe to call from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Removes leading and trailing " \t\n\r".
void Trim(std::string& s);

// Upper-cases A-Z/a-z in place (C locale).
void ToUpper(std::string& s);

// Appends the non-empty tokens of s separated by any of the delimiter characters.
void Split(const std::string& s, std::vector<std::string>& out, const std::string& delimiters);

// The lines of a text file's contents, without their '\n'; empty lines are kept, and the
// last line may lack its newline ("a\n\nb" and "a\n\nb\n" both give "a", "", "b").
std::vector<std::string> TextLines(const std::string& text);

// Appends the names (without directory) of the files matching a pattern such as
// "Data/Levels/race/*.txt", in natural order (taxi2 before taxi10).
// False, with out unchanged, when nothing matches or the directory cannot be read.
bool ListFiles(const char* pattern, std::vector<std::string>& out);

// Ordering where runs of digits compare by value: "taxi2.txt" < "taxi10.txt".
bool NaturalLess(const std::string& a, const std::string& b);

// Writes all count bytes to the descriptor, going on after interrupted or partial writes.
// False on a write error.
bool WriteAllBytes(int fd, const uint8_t* bytes, size_t count);

// How ReadRegularFile went: a missing file is no fault, anything else in its place is.
enum class EFileRead { READ_OK, READ_MISSING, READ_REFUSED };

// The first maxBytes bytes of path when it is a regular file. A symlink is never followed
// and a FIFO or device never waited on: those, a directory and a read error are REFUSED
// with a log line. Never throws.
EFileRead ReadRegularFile(const std::string& path, std::string& bytes, size_t maxBytes);

// Creates path as a new regular file holding bytes, forced to the disk. A regular file or
// a symlink already there (a temporary twin left by a crash) is removed first, never
// followed; anything else there is a failure. False, with nothing left behind, on any error.
bool WriteFreshFile(const std::string& path, const std::string& bytes);

// Writes bytes to path through a temporary twin renamed over it, so the file is always
// either the old one or the new one whole. False (the old file kept) on any error.
bool ReplaceFile(const std::string& path, const std::string& bytes);
