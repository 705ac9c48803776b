/*
 * Keeps the player's sound switch as a one-line text file. Load answers whether sound is on: a
 * missing file or anything other than the exact off line means on, and unreadable content is
 * reported on stderr. Save writes the chosen line and reports whether opening, writing and closing
 * all succeeded.
 */
#include "audio/SoundSetting.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr const char* kOn = "sound on\n";
constexpr const char* kOff = "sound off\n";
// Longer than either line: a bigger file is not ours.
constexpr size_t kMaxBytes = 64;

} // namespace

namespace soundsetting {

bool Load(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // A file that cannot be opened, as on a first run, means sound on with no message.
        return true;
    }
    std::string text;
    char c = 0;
    // At most kMaxBytes + 1 bytes are read; 65 bytes already rules out both lines.
    while (text.size() <= kMaxBytes && in.get(c)) {
        text += c;
    }
    // A line written by hand may lack its newline.
    if (!text.empty() && text.back() != '\n') {
        text += '\n';
    }
    if (text == kOff) {
        return false;
    }
    // An empty file stays empty, matches neither line and is reported.
    if (text != kOn) {
        std::fprintf(stderr, "Toneinstellung in %s unlesbar, Ton bleibt an\n", path);
    }
    return true;
}

bool Save(const char* path, bool on)
{
    std::FILE* file = std::fopen(path, "wb");
    const char* line = on ? kOn : kOff;
    const std::string text(line);
    bool ok = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // A failing close also counts as failure, since buffered bytes are written then.
    if (file != nullptr && std::fclose(file) != 0) {
        ok = false;
    }
    if (!ok) {
        std::fprintf(stderr, "Toneinstellung konnte nicht in %s gespeichert werden\n", path);
    }
    return ok;
}

} // namespace soundsetting
