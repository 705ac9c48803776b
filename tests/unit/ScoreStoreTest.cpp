// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "save/ScoreStore.h"
#include "support/TempDir.h"

namespace {

// Each test gets its own temporary folder. Both helpers hand Load and Save the same pair of paths,
// because the store always reads and writes save.dat and highscore.dat together.
class ScoreStoreFiles : public ::testing::Test {
protected:
    std::string SavePath() const { return dir.File("save.dat"); }
    std::string HighPath() const { return dir.File("highscore.dat"); }
    bool Load(ScoreStore& store) const { return store.Load(SavePath().c_str(), HighPath().c_str()); }
    bool Save(const ScoreStore& store) const { return store.Save(SavePath().c_str(), HighPath().c_str()); }

    TempDir dir;
};

TEST_F(ScoreStoreFiles, SaveFileIsLevelThenNameBytes)
{
    ScoreStore store;
    store.levelReached = 3;
    store.playerName = "PILOT";
    ASSERT_TRUE(Save(store));
    // Expected bytes are level 3 as four bytes with the low byte first, then the five letters of
    // the name with no length or terminator, nine bytes in all.
    EXPECT_EQ(dir.Read("save.dat"), std::string("\x03\x00\x00\x00PILOT", 9));

    ScoreStore loaded;
    ASSERT_TRUE(Load(loaded));
    EXPECT_EQ(loaded.levelReached, 3);
    EXPECT_EQ(loaded.playerName, "PILOT");
}

// Lines come out in string order of the keys, so taxi10 sorts before taxi2. The zero score and the
// one-character key "x" are left out of the file.
TEST_F(ScoreStoreFiles, HighscoreLinesInKeyOrderSkippingShortKeysAndNonPositiveScores)
{
    ScoreStore store;
    store.bestScores = {
        {"Data/Levels/taxi/taxi2.txt", 120},
        {"Data/Levels/taxi/taxi10.txt", 300},
        {"Data/Levels/taxi/taxi3.txt", 0},
        {"x", 50},
    };
    ASSERT_TRUE(Save(store));
    EXPECT_EQ(dir.Read("highscore.dat"), "Data/Levels/taxi/taxi10.txt 300\n"
                                         "Data/Levels/taxi/taxi2.txt 120\n");
}

// The name is read back only up to the first space, so "ACE PILOT" loads as "ACE".
TEST_F(ScoreStoreFiles, NameWithSpaceLoadsAsFirstWord)
{
    ScoreStore store;
    store.playerName = "ACE PILOT";
    ASSERT_TRUE(Save(store));
    ScoreStore loaded;
    ASSERT_TRUE(Load(loaded));
    EXPECT_EQ(loaded.playerName, "ACE");
}

// The reader accepts a CRLF line end and keeps the first line for a repeated key. It drops lines
// with no number, an unreadable number, a number out of range or the 256-character key. It still
// keeps -4 even though a save would skip it, and reads a last line that has no line end.
TEST_F(ScoreStoreFiles, HighscoreReaderSkipsWhatItCannotRead)
{
    dir.Write("save.dat", std::string("\x02\x00\x00\x00", 4)); // empty name keeps "player"
    const std::string longKey(256, 'k');
    dir.Write("highscore.dat",
              "a/b 10\r\n"
              "a/b 99\n"          // a later line for the same key loses
              "\n"                // no word
              "c/d\n"             // key without a number
              "e/f twelve\n"      // key without a readable number
              "g/h 99999999999\n" // out of range
                  + longKey +
                  " 5\n"
                  "i/j -4\n"
                  "k/l 7"); // last line without a line end
    ScoreStore store;
    // This entry must be gone after Load, which shows that Load replaces the score map rather than
    // merging into it.
    store.bestScores["stale"] = 1;
    ASSERT_TRUE(Load(store));
    EXPECT_EQ(store.levelReached, 2);
    EXPECT_EQ(store.playerName, "player");
    const std::map<std::string, int32_t> expected = {{"a/b", 10}, {"i/j", -4}, {"k/l", 7}};
    EXPECT_EQ(store.bestScores, expected);
}

// Load reports false whenever a file is missing or the save is shorter than four bytes. A short
// save leaves the level and name at their defaults. When only highscore.dat is missing, the level
// and name are still read (4, "ZED") even though Load returns false.
TEST_F(ScoreStoreFiles, MissingOrShortFilesKeepDefaults)
{
    struct Case {
        const char* name;
        bool writeSave;
        std::string save;
        bool writeHigh;
        bool loads;
        int32_t level;
        std::string player;
    };
    const Case cases[] = {
        {"nothing there", false, "", false, false, 0, "player"},
        {"save shorter than 4 bytes", true, std::string("\x05\x00", 2), true, false, 0, "player"},
        {"highscore missing", true, std::string("\x04\x00\x00\x00ZED", 7), false, false, 4, "ZED"},
    };
    for (const Case& c : cases) {
        TempDir fresh;
        if (c.writeSave) fresh.Write("save.dat", c.save);
        if (c.writeHigh) fresh.Write("highscore.dat", "a/b 1\n");
        ScoreStore store;
        store.bestScores["old"] = 3;
        const bool loaded = store.Load(fresh.File("save.dat").c_str(), fresh.File("highscore.dat").c_str());
        EXPECT_EQ(loaded, c.loads) << c.name;
        EXPECT_EQ(store.levelReached, c.level) << c.name;
        EXPECT_EQ(store.playerName, c.player) << c.name;
    }
}

// OfferScore returns true only for a new key or a strictly higher score. An equal score does not
// count, while a new key is taken even at 0.
TEST(ScoreStore, OfferKeepsTheHigherScore)
{
    ScoreStore store;
    EXPECT_TRUE(store.OfferScore("k", 500));
    EXPECT_FALSE(store.OfferScore("k", 400));
    EXPECT_FALSE(store.OfferScore("k", 500));
    EXPECT_TRUE(store.OfferScore("k", 501));
    EXPECT_FALSE(store.OfferScore("k", -1));
    EXPECT_TRUE(store.OfferScore("new", 0));
    EXPECT_EQ(store.bestScores.at("k"), 501);
    EXPECT_EQ(store.bestScores.at("new"), 0);
}

// The file-size limit is set to 8 bytes and the 64-character name makes save.dat bigger than that,
// so the write fails partway. SIGXFSZ is ignored so the write returns an error instead of killing
// the test program. Both old files must come back byte for byte.
TEST_F(ScoreStoreFiles, FailedSaveLeavesPreviousFilesIntact)
{
    ScoreStore store;
    store.levelReached = 5;
    store.playerName = "OLD";
    store.bestScores["a/b"] = 42;
    ASSERT_TRUE(Save(store));
    const std::string oldSave = dir.Read("save.dat");
    const std::string oldHigh = dir.Read("highscore.dat");

    store.levelReached = 6;
    store.playerName = std::string(64, 'N');
    {
        // A disk that fills up mid-write: files may not grow past 8 bytes.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit tiny = old;
        tiny.rlim_cur = 8;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
        const bool saved = Save(store);
        // The old limit and handler are restored before any expectation runs, so later checks and
        // reads are not cut off at 8 bytes.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(saved);
    }
    EXPECT_EQ(dir.Read("save.dat"), oldSave);
    EXPECT_EQ(dir.Read("highscore.dat"), oldHigh);

    // Only the two save files remain: no temporary file is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++files;
    EXPECT_EQ(files, 2);
}

// The cases model a save that writes both .tmp files, creates a .pending marker, then renames.
// Without the marker the old pair loads. With it, Load takes the new pair from the temporaries.
// Once save.dat has been renamed, the empty highscore.dat.tmp is taken, which gives no scores. The
// next Save must leave only the two real files and keep those scores.
TEST_F(ScoreStoreFiles, InterruptedSavesLoadAsOneWholePairAndTheNextSaveCleansUp)
{
    const std::string oldSave("\x01\x00\x00\x00OLD", 7);
    const std::string newSave("\x02\x00\x00\x00NEW", 7);
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        int32_t level;
        std::map<std::string, int32_t> scores;
    };
    const Case cases[] = {
        {"temporary files still being written",
         {{"save.dat", oldSave}, {"highscore.dat", "a/b 1\n"}, {"save.dat.tmp", newSave}, {"highscore.dat.tmp", "a/"}},
         1,
         {{"a/b", 1}}},
        {"marked complete, nothing renamed yet",
         {{"save.dat", oldSave},
          {"highscore.dat", "a/b 1\n"},
          {"save.dat.tmp", newSave},
          {"highscore.dat.tmp", "a/b 2\nc/d 3\n"},
          {"save.dat.pending", ""}},
         2,
         {{"a/b", 2}, {"c/d", 3}}},
        {"marked complete, save file renamed",
         {{"save.dat", newSave}, {"highscore.dat", "a/b 1\n"}, {"highscore.dat.tmp", ""}, {"save.dat.pending", ""}},
         2,
         {}},
    };
    for (const Case& c : cases) {
        TempDir fresh;
        for (const auto& [name, bytes] : c.files) fresh.Write(name, bytes);
        const std::string savePath = fresh.File("save.dat");
        const std::string highPath = fresh.File("highscore.dat");
        ScoreStore store;
        ASSERT_TRUE(store.Load(savePath.c_str(), highPath.c_str())) << c.name;
        EXPECT_EQ(store.levelReached, c.level) << c.name;
        EXPECT_EQ(store.bestScores, c.scores) << c.name;

        store.playerName = "LATER";
        ASSERT_TRUE(store.Save(savePath.c_str(), highPath.c_str())) << c.name;
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(fresh.Path())) {
            names.insert(entry.path().filename().string());
        }
        EXPECT_EQ(names, (std::set<std::string>{"save.dat", "highscore.dat"})) << c.name;
        ScoreStore reloaded;
        ASSERT_TRUE(reloaded.Load(savePath.c_str(), highPath.c_str())) << c.name;
        EXPECT_EQ(reloaded.playerName, "LATER") << c.name;
        EXPECT_EQ(reloaded.bestScores, c.scores) << c.name;
    }
}

TEST_F(ScoreStoreFiles, UnwritableFolderFailsWithoutWritingAnything)
{
    ScoreStore store;
    // The folder of the save path does not exist, so Save fails. highscore.dat must not be created
    // alone either: neither file of the pair is written without the other.
    EXPECT_FALSE(store.Save(dir.File("missing/save.dat").c_str(), HighPath().c_str()));
    EXPECT_FALSE(std::filesystem::exists(HighPath()));
}

} // namespace
