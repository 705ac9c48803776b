// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "save/ScoreStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "core/Utils.h"

namespace {

constexpr size_t kMaxKeyLength = 255;

// Far beyond any real profile (a name and one line per level): a bigger file is not ours.
constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    return ReadRegularFile(path, bytes, kMaxFileBytes) == EFileRead::READ_OK;
}

bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The first white-space-delimited word of text starting at pos, or nothing.
std::optional<std::string> NextWord(const std::string& text, size_t& pos)
{
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    const size_t start = pos;
    while (pos < text.size() && !IsBlank(text[pos])) ++pos;
    if (pos == start) {
        return std::nullopt;
    }
    return text.substr(start, pos - start);
}

// A decimal int32 at pos in the manner of "%d": blanks, optional sign, digits.
std::optional<int32_t> NextInt(const std::string& text, size_t pos)
{
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    const std::string rest = text.substr(pos);
    if (rest.empty()) {
        return std::nullopt;
    }
    const char* begin = rest.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

// A save replaces both files as one step (a kill or power cut in between must not pair a
// new save.dat with an old highscore.dat):
//   1. write <file>.tmp for both files and fsync them;
//   2. create <save.dat>.pending: from here on the two temporary files are the save;
//   3. rename both over their targets, then remove the marker.
// Load reads the temporary files in place of the targets while the marker exists; the
// next save first finishes such an interrupted step 3. Leftover temporary files without
// the marker are an unfinished step 1: ignored by Load and overwritten by the next save.
std::string TempPath(const char* path)
{
    return std::string(path) + ".tmp";
}

std::string MarkerPath(const char* savePath)
{
    return std::string(savePath) + ".pending";
}

// Anything by that name, a dangling link too: links are never followed here.
bool Exists(const std::string& path)
{
    struct stat info { };
    return lstat(path.c_str(), &info) == 0;
}

bool IsRegularFile(const std::string& path)
{
    struct stat info { };
    return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Makes renames, creations and removals in path's folder durable. Best effort: some file
// systems refuse to sync a folder, and the order of the steps is what keeps a save whole.
void SyncFolder(const char* path)
{
    const std::string text(path);
    const size_t slash = text.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : text.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Step 3 of an interrupted save: every temporary file still there replaces its target.
// Only a regular file counts as one: a link or a folder by that name was not written here.
bool FinishPendingSave(const char* savePath, const char* highscorePath)
{
    const std::string marker = MarkerPath(savePath);
    if (!Exists(marker)) {
        return true;
    }
    for (const char* path : {savePath, highscorePath}) {
        const std::string temp = TempPath(path);
        if (IsRegularFile(temp) && std::rename(temp.c_str(), path) != 0) {
            return false;
        }
    }
    SyncFolder(savePath);
    SyncFolder(highscorePath);
    return unlink(marker.c_str()) == 0;
}

// A rename cannot put a file where a folder stands: such a save fails before step 2.
bool IsFolder(const char* path)
{
    struct stat info { };
    return lstat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Steps 1 to 3 for the two new contents.
bool ReplaceBoth(const char* savePath, const std::string& save, const char* highscorePath, const std::string& high)
{
    if (IsFolder(savePath) || IsFolder(highscorePath)) {
        return false;
    }
    const std::string saveTemp = TempPath(savePath);
    const std::string highTemp = TempPath(highscorePath);
    const std::string marker = MarkerPath(savePath);
    if (!WriteFreshFile(saveTemp, save) || !WriteFreshFile(highTemp, high) || !WriteFreshFile(marker, std::string())) {
        unlink(marker.c_str()); // first: without it the temporary files are ignored
        unlink(saveTemp.c_str());
        unlink(highTemp.c_str());
        return false;
    }
    SyncFolder(savePath);
    return FinishPendingSave(savePath, highscorePath);
}

// The file that holds path's current contents: its temporary twin while a save is pending.
std::string CurrentPath(const char* path, bool pending)
{
    std::string temp = TempPath(path);
    return pending && IsRegularFile(temp) ? temp : std::string(path);
}

} // namespace

bool ScoreStore::Load(const char* savePath, const char* highscorePath)
{
    const bool pending = Exists(MarkerPath(savePath));
    std::string save;
    if (!ReadWholeFile(CurrentPath(savePath, pending), save) || save.size() < 4) {
        return false;
    }
    const auto* raw = reinterpret_cast<const unsigned char*>(save.data());
    levelReached = static_cast<int32_t>(static_cast<uint32_t>(raw[0]) | static_cast<uint32_t>(raw[1]) << 8 |
                                        static_cast<uint32_t>(raw[2]) << 16 | static_cast<uint32_t>(raw[3]) << 24);
    size_t pos = 4;
    if (auto name = NextWord(save, pos)) {
        playerName = *name;
    }

    std::string text;
    bestScores.clear();
    if (!ReadWholeFile(CurrentPath(highscorePath, pending), text)) {
        return false;
    }
    std::istringstream highscores(text);
    std::string line;
    while (std::getline(highscores, line)) {
        size_t linePos = 0;
        const auto key = NextWord(line, linePos);
        if (!key || key->size() > kMaxKeyLength) {
            continue;
        }
        const auto score = NextInt(line, linePos);
        if (!score) {
            continue;
        }
        bestScores.emplace(*key, *score); // the first line for a key wins
    }
    return true;
}

bool ScoreStore::Save(const char* savePath, const char* highscorePath) const
{
    std::string save(4, '\0');
    const auto level = static_cast<uint32_t>(levelReached);
    for (int i = 0; i < 4; ++i) {
        save[i] = static_cast<char>((level >> (8 * i)) & 0xFF);
    }
    save += playerName;

    std::ostringstream lines;
    for (const auto& [key, score] : bestScores) {
        if (key.size() >= 2 && score >= 1) {
            lines << key << ' ' << score << '\n';
        }
    }
    return FinishPendingSave(savePath, highscorePath) && ReplaceBoth(savePath, save, highscorePath, lines.str());
}

bool ScoreStore::OfferScore(const char* key, int32_t score)
{
    if (score < 0 || key == nullptr) {
        return false;
    }
    auto it = bestScores.find(key);
    if (it == bestScores.end()) {
        bestScores.emplace(key, score);
        return true;
    }
    if (it->second < score) {
        it->second = score;
        return true;
    }
    return false;
}
