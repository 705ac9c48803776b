// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Saves killed at random moments: a child process saves in a loop and dies by SIGKILL;
// what loads afterwards is always one complete save, never a mixture of two.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "save/ScoreStore.h"
#include "support/TempDir.h"

namespace {

// Save number n: every field and both files' lengths change from one save to the next.
ScoreStore Numbered(int32_t n)
{
    ScoreStore store;
    store.levelReached = n;
    store.playerName = "P" + std::to_string(n);
    for (int k = 1; k <= n % 4 + 1; ++k) {
        store.bestScores["Data/Levels/taxi/taxi" + std::to_string(k) + ".txt"] = n * 10 + k;
    }
    return store;
}

bool Same(const ScoreStore& a, const ScoreStore& b)
{
    return a.levelReached == b.levelReached && a.playerName == b.playerName && a.bestScores == b.bestScores;
}

// Saves first + 1, first + 2, ... and reports each number once its save returned.
[[noreturn]] void SaveForever(const std::string& savePath, const std::string& highPath, int32_t first, int report)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (int32_t n = first + 1; n < first + 100000; ++n) {
        if (!Numbered(n).Save(savePath.c_str(), highPath.c_str())) {
            _exit(2);
        }
        if (write(report, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) {
            _exit(3);
        }
    }
    _exit(0);
}

// The number of the last save the child reported, or first when it reported none.
int32_t LastReported(int fd, int32_t first)
{
    int32_t last = first;
    int32_t n = 0;
    while (read(fd, &n, sizeof n) == static_cast<ssize_t>(sizeof n)) last = n;
    return last;
}

std::set<std::string> FileNames(const std::filesystem::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// In memory where the system offers it: on a disk most kills land inside an fsync, in
// memory they hit every step of a save.
std::filesystem::path FastTempFolder()
{
    std::error_code error;
    return std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm")
                                                            : std::filesystem::temp_directory_path();
}

TEST(ScoreStoreKill, KilledSavesLoadAsTheOldOrTheNewPairAndLeaveNothingBehind)
{
    TempDir dir(FastTempFolder());
    const std::string savePath = dir.File("save.dat");
    const std::string highPath = dir.File("highscore.dat");
    const std::set<std::string> bothFiles = {"save.dat", "highscore.dat"};
    ASSERT_TRUE(Numbered(0).Save(savePath.c_str(), highPath.c_str()));

    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    int32_t current = 0;
    int killedMidSave = 0;
    for (int round = 0; round < 1000; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            SaveForever(savePath, highPath, current, fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the saving child failed, status " << status;
        const int32_t reported = LastReported(fds[0], current);
        close(fds[0]);

        killedMidSave += FileNames(dir.Path()) != bothFiles ? 1 : 0;
        ScoreStore loaded;
        ASSERT_TRUE(loaded.Load(savePath.c_str(), highPath.c_str())) << "round " << round;
        ASSERT_TRUE(Same(loaded, Numbered(reported)) || Same(loaded, Numbered(reported + 1)))
            << "round " << round << ": loaded level " << loaded.levelReached << " after save " << reported;

        ASSERT_TRUE(loaded.Save(savePath.c_str(), highPath.c_str()));
        ASSERT_EQ(FileNames(dir.Path()), bothFiles) << "round " << round;
        current = loaded.levelReached;
    }
    // Kills inside a save leave its files behind for the checks above; about half do.
    EXPECT_GT(killedMidSave, 0);
}

} // namespace
