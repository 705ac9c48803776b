// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "level/LevelTitle.h"

#include <algorithm>
#include <fstream>

#include "core/Utils.h"

namespace {

// Only the head of the file is looked at: the title sits in the comments above the grid.
constexpr int kHeadLines = 8;

bool IsPrintable(const std::string& text)
{
    for (const char c : text) {
        if (c < 0x20 || c > 0x7e) {
            return false;
        }
    }
    return true;
}

// The title a comment line names, or empty for any other line.
std::string TitleOfLine(std::string line)
{
    static const std::string kMark = "Titel:";
    Trim(line);
    if (line.compare(0, 2, "//") != 0) {
        return "";
    }
    line.erase(0, line.find_first_not_of("/ \t"));
    if (line.compare(0, kMark.size(), kMark) != 0) {
        return "";
    }
    std::string title = line.substr(kMark.size());
    Trim(title);
    if (!IsPrintable(title)) {
        return "";
    }
    if (title.size() > kMaxLevelTitle) {
        title.resize(kMaxLevelTitle);
        Trim(title);
    }
    return title;
}

} // namespace

std::string ReadLevelTitle(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        return "";
    }
    std::string head(kLevelTitleHead, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return LevelTitleOfHead(head);
}

std::string LevelTitleOfHead(const std::string& whole)
{
    const std::string head = whole.substr(0, kLevelTitleHead);
    size_t start = 0;
    for (int line = 0; line < kHeadLines && start < head.size(); ++line) {
        const size_t end = head.find('\n', start);
        if (end == std::string::npos && whole.size() >= kLevelTitleHead) {
            return ""; // a line cut by the head's end is not read as a title
        }
        std::string text = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
        Trim(text);
        if (!text.empty() && text[0] != '/') {
            return ""; // the grid has begun
        }
        if (std::string title = TitleOfLine(text); !title.empty()) {
            return title;
        }
        start = end == std::string::npos ? head.size() : end + 1;
    }
    return "";
}
