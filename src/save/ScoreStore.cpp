#include "save/ScoreStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

namespace {

constexpr size_t kMaxKeyLength = 255;

using FilePtr = std::unique_ptr<FILE, int (*)(FILE*)>;

bool ReadWholeFile(const char* path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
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

// Writes bytes to a temporary file next to path and renames it over path when complete.
bool ReplaceFile(const char* path, const std::string& bytes)
{
    std::string tmpl = std::string(path) + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        return false;
    }
    FilePtr file(fdopen(fd, "wb"), fclose);
    if (!file) {
        close(fd);
        unlink(name.data());
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    ok = std::fflush(file.get()) == 0 && ok;
    ok = fsync(fileno(file.get())) == 0 && ok;
    ok = std::fclose(file.release()) == 0 && ok;
    // mkstemp creates 0600; a save file is as readable as any other file the player writes.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(name.data(), 0666 & ~mask);
    if (!ok || std::rename(name.data(), path) != 0) {
        unlink(name.data());
        return false;
    }
    return true;
}

} // namespace

bool ScoreStore::Load(const char* savePath, const char* highscorePath)
{
    std::string save;
    if (!ReadWholeFile(savePath, save) || save.size() < 4) {
        return false;
    }
    const auto* raw = reinterpret_cast<const unsigned char*>(save.data());
    levelReached = static_cast<int32_t>(static_cast<uint32_t>(raw[0]) | static_cast<uint32_t>(raw[1]) << 8 |
                                        static_cast<uint32_t>(raw[2]) << 16 | static_cast<uint32_t>(raw[3]) << 24);
    size_t pos = 4;
    if (auto name = NextWord(save, pos)) {
        playerName = *name;
    }

    std::ifstream highscores(highscorePath);
    bestScores.clear();
    if (!highscores) {
        return false;
    }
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
    if (!ReplaceFile(savePath, save)) {
        return false;
    }

    std::ostringstream lines;
    for (const auto& [key, score] : bestScores) {
        if (key.size() >= 2 && score >= 1) {
            lines << key << ' ' << score << '\n';
        }
    }
    return ReplaceFile(highscorePath, lines.str());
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
