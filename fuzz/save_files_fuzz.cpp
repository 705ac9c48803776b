// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Feeds arbitrary bytes to the score store as its two save files: loading must not crash,
// and a save of what was read must load back to the same values.
// Input: the save file as a FuzzedDataProvider string (a backslash and any other byte end
// it, two backslashes stand for one), the rest is the highscore file.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "save/ScoreStore.h"

namespace {

// One folder per fuzzing process, in memory where the system offers it.
class CScratch {
public:
    CScratch()
    {
        std::error_code error;
        const std::filesystem::path parent = std::filesystem::is_directory("/dev/shm", error)
                                                 ? std::filesystem::path("/dev/shm")
                                                 : std::filesystem::temp_directory_path();
        std::string pattern = (parent / "qublo-save-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        dir = pattern;
        savePath = (dir / "save.dat").string();
        highPath = (dir / "highscore.dat").string();
    }
    ~CScratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::filesystem::path dir;
    std::string savePath;
    std::string highPath;
};

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::abort();
    }
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "save_files_fuzz: %s\n", what);
    std::abort();
}

// What a save keeps of a store: the entries that reach the highscore file.
ScoreStore AsSaved(const ScoreStore& store)
{
    ScoreStore saved = store;
    std::erase_if(saved.bestScores, [](const auto& entry) { return entry.first.size() < 2 || entry.second < 1; });
    return saved;
}

bool Same(const ScoreStore& a, const ScoreStore& b)
{
    return a.levelReached == b.levelReached && a.playerName == b.playerName && a.bestScores == b.bestScores;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CScratch scratch;
    FuzzedDataProvider input(data, size);
    WriteFile(scratch.savePath, input.ConsumeRandomLengthString());
    WriteFile(scratch.highPath, input.ConsumeRemainingBytesAsString());

    ScoreStore first;
    if (!first.Load(scratch.savePath.c_str(), scratch.highPath.c_str())) {
        return 0;
    }
    if (!first.Save(scratch.savePath.c_str(), scratch.highPath.c_str())) {
        Fail("saving what was loaded failed");
    }

    ScoreStore second;
    second.playerName = "other"; // a name the files must replace
    if (!second.Load(scratch.savePath.c_str(), scratch.highPath.c_str())) {
        Fail("a saved store does not load");
    }
    if (!Same(second, AsSaved(first))) {
        Fail("a saved store loads back with other values");
    }
    return 0;
}
