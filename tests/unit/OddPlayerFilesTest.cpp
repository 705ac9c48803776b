// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Odd things where the player's files should be (a folder, a FIFO, links in and out of the
// folder, an unreadable file, a stale temporary link): every file loads its defaults without
// a crash or a hang, and a save never writes outside the player's folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>

#include "core/Settings.h"
#include "core/SoundSetting.h"
#include "core/Utils.h"
#include "save/ScoreStore.h"
#include "support/TempDir.h"
#include "view/RaceSettings.h"
#include "view/TutorialHints.h"

namespace {

namespace fs = std::filesystem;

// The six things put where the player's file belongs, or, for the stale link, beside it.
enum EOddFile { ODD_FOLDER, ODD_FIFO, ODD_LINK_OUTSIDE, ODD_LINK_TO_NOTHING, ODD_UNREADABLE, ODD_STALE_TEMP_LINK };

struct OddCase {
    const char* what;
    EOddFile kind;
    // A folder cannot be replaced by a file: that save fails, every other one goes through.
    bool saveSucceeds;
};

// Only the folder case expects the save to fail.
constexpr OddCase kOddCases[] = {
    {"a folder", ODD_FOLDER, false},
    {"a FIFO", ODD_FIFO, true},
    {"a link to a file outside", ODD_LINK_OUTSIDE, true},
    {"a link to nothing", ODD_LINK_TO_NOTHING, true},
    {"an unreadable file", ODD_UNREADABLE, true},
    {"a stale temporary link to a file outside", ODD_STALE_TEMP_LINK, true},
};

// One of the player's files: its name, contents that are not its defaults, and how the
// game loads it (true when the defaults were kept) and saves something that is not a default.
struct PlayerFile {
    const char* name;
    std::string ownContents;
    // Returns true when loading left the defaults in place.
    std::function<bool(const fs::path& folder)> loadsDefaults;
    // Returns the save's reported result or, where the API gives none, whether a regular file now
    // stands at the path.
    std::function<bool(const fs::path& folder)> save;
};

// These two say nothing of a failed save: the file tells.
bool IsRegular(const fs::path& path)
{
    // symlink_status makes a link count as not regular, even when it points at a regular file.
    return fs::is_regular_file(fs::symlink_status(path));
}

// On the tutorial level, standing with fuel and a goal ahead; the test expects Update to give
// HINT_TAKE_OFF, which records the hint in hints.cfg.
HintFrame StandingOnLevelOne()
{
    HintFrame frame;
    frame.tutorialLevel = true;
    frame.standing = true;
    frame.fuel = 100.0f;
    frame.goalDistance = 13.0f;
    frame.frameTime = 0.02f;
    return frame;
}

bool LoadScores(const fs::path& folder, ScoreStore& store)
{
    // Both paths go into one Load, so save.dat and highscore.dat are read together.
    return store.Load((folder / "save.dat").c_str(), (folder / "highscore.dat").c_str());
}

bool SaveScores(const fs::path& folder)
{
    ScoreStore store;
    // Values that differ from the defaults, so a reload shows whether the save went through.
    store.levelReached = 4;
    store.bestScores["level9"] = 77;
    return store.Save((folder / "save.dat").c_str(), (folder / "highscore.dat").c_str());
}

bool ScoresAreDefaults(const fs::path& folder)
{
    ScoreStore store;
    const bool loaded = LoadScores(folder, store);
    // Defaults mean Load reported failure, level 0 and the name "player".
    return !loaded && store.levelReached == 0 && store.playerName == "player";
}

// The save.dat contents hold zero bytes, so their length is given explicitly. Both score files
// share SaveScores, because one Save writes both.
const PlayerFile kPlayerFiles[] = {
    {"save.dat", std::string("\x03\x00\x00\x00PILOT", 9), ScoresAreDefaults, SaveScores},
    {"highscore.dat", "level1 99\n",
     [](const fs::path& folder) {
         ScoreStore store;
         return !LoadScores(folder, store) && store.bestScores.empty();
     },
     SaveScores},
    {"sound.cfg", "sound off\n",
     [](const fs::path& folder) { return soundsetting::Load((folder / "sound.cfg").c_str()); },
     [](const fs::path& folder) { return soundsetting::Save((folder / "sound.cfg").c_str(), false); }},
    {"settings.cfg", "volume = 40\n",
     [](const fs::path& folder) {
         CSettings settings(folder / "settings.cfg");
         settings.Load();
         // With nothing loaded, GetInt returns the default 70; the file's own contents say 40.
         return settings.GetInt("volume", 70, 0, 100) == 70;
     },
     [](const fs::path& folder) {
         CSettings settings(folder / "settings.cfg");
         settings.Set("volume", "40");
         return settings.Saved();
     }},
    {"hints.cfg", "fuel\n",
     [](const fs::path& folder) {
         const CTutorialHints hints((folder / "hints.cfg").string());
         return !hints.WasShown(HINT_FUEL) && !hints.WasShown(HINT_TAKE_OFF);
     },
     [](const fs::path& folder) {
         CTutorialHints hints((folder / "hints.cfg").string());
         return hints.Update(StandingOnLevelOne()) == HINT_TAKE_OFF && IsRegular(folder / "hints.cfg");
     }},
    {"race.cfg", "players 5\n",
     [](const fs::path& folder) { return CRaceSettings((folder / "race.cfg").string()).MaxPlayers() == "2"; },
     [](const fs::path& folder) {
         CRaceSettings settings((folder / "race.cfg").string());
         settings.RememberMaxPlayers("7");
         return IsRegular(folder / "race.cfg");
     }},
};

// The companion of save.dat and highscore.dat, readable, so only the odd one fails.
void WriteCompanions(const TempDir& dir, const std::string& odd)
{
    // The other score file is written normally, so only the odd file can make the load fail.
    if (odd != "save.dat") {
        dir.Write("player/save.dat", std::string("\x02\x00\x00\x00NAME", 8));
    }
    if (odd != "highscore.dat") {
        dir.Write("player/highscore.dat", "level2 5\n");
    }
}

std::map<std::string, std::string> Contents(const fs::path& folder)
{
    std::map<std::string, std::string> found;
    // Anything but a regular file is recorded as "(not a file)", so a folder or link made outside
    // shows up in the comparison.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const bool file = fs::is_regular_file(fs::symlink_status(entry.path()));
        found[entry.path().filename().string()] = file ? ReadFile(entry.path()) : "(not a file)";
    }
    return found;
}

class OddPlayerFiles : public ::testing::Test {
protected:
    // A wrong open blocks on the FIFO for ever: the alarm ends the test program instead.
    void SetUp() override { alarm(60); }
    void TearDown() override { alarm(0); }
};

TEST_F(OddPlayerFiles, AnOddFileLoadsTheDefaultsAndASaveStaysInTheFolder)
{
    for (const PlayerFile& file : kPlayerFiles) {
        for (const OddCase& c : kOddCases) {
            if (c.kind == ODD_UNREADABLE && geteuid() == 0) {
                continue; // the superuser reads a file of mode 000 anyway
            }
            SCOPED_TRACE(std::string(file.name) + " as " + c.what);
            TempDir dir;
            const fs::path folder = dir.Path() / "player";
            const fs::path outside = dir.Path() / "outside";
            fs::create_directories(folder);
            fs::create_directories(outside);
            // Links point at outside/real, so a read or write through a link would see or change
            // it.
            dir.Write("outside/real", file.ownContents);
            WriteCompanions(dir, file.name);
            const fs::path target = folder / file.name;
            switch (c.kind) {
            case ODD_FOLDER: fs::create_directory(target); break;
            case ODD_FIFO: ASSERT_EQ(mkfifo(target.c_str(), 0644), 0); break;
            case ODD_LINK_OUTSIDE: fs::create_symlink(outside / "real", target); break;
            case ODD_LINK_TO_NOTHING: fs::create_symlink(outside / "nothing", target); break;
            case ODD_UNREADABLE:
                dir.Write("player/" + std::string(file.name), file.ownContents);
                fs::permissions(target, fs::perms::none);
                break;
            // Only target.tmp exists, as a link out of the folder; target itself is missing.
            case ODD_STALE_TEMP_LINK: fs::create_symlink(outside / "real", target.string() + ".tmp"); break;
            }

            testing::internal::CaptureStderr();
            // In the stale-link case the file is simply missing, so its load is not checked; the
            // short circuit skips loadsDefaults.
            const bool defaults = c.kind == ODD_STALE_TEMP_LINK || file.loadsDefaults(folder);
            const bool saved = file.save(folder);
            const std::string log = testing::internal::GetCapturedStderr();

            EXPECT_TRUE(defaults);
            if (c.kind != ODD_STALE_TEMP_LINK) {
                // The stale-link case may log nothing, since a missing file is not refused.
                EXPECT_FALSE(log.empty()) << "the refusal is logged";
            }
            // outside must still hold only "real", with its original contents.
            EXPECT_EQ(Contents(outside), (std::map<std::string, std::string>{{"real", file.ownContents}}))
                << "nothing written outside";
            std::error_code ignored;
            // Gives owner permissions back so the reload and the cleanup can read the file.
            // nofollow leaves a link's target alone, and errors are ignored because the target may
            // not be a plain file.
            fs::permissions(target, fs::perms::owner_all, fs::perm_options::add | fs::perm_options::nofollow, ignored);
            if (c.saveSucceeds) {
                EXPECT_TRUE(saved);
                EXPECT_TRUE(IsRegular(target)) << "a fresh file in its place";
                // The saved values must now load, so loadsDefaults returns false.
                EXPECT_FALSE(file.loadsDefaults(folder)) << "what was saved loads";
            } else {
                EXPECT_FALSE(saved);
                EXPECT_TRUE(fs::is_directory(target));
            }
            // The .tmp sibling is gone in every case, including the stale link placed there
            // beforehand.
            EXPECT_FALSE(fs::exists(fs::symlink_status(target.string() + ".tmp"))) << "no temporary file left";
        }
    }
}

TEST_F(OddPlayerFiles, AFolderInTheWayOfASaveKeepsTheOldProgress)
{
    TempDir dir;
    const fs::path folder = dir.Path() / "player";
    // highscore.dat is a folder, so that part of the save cannot succeed.
    fs::create_directories(folder / "highscore.dat");
    dir.Write("player/save.dat", std::string("\x05\x00\x00\x00PILOT", 9));
    EXPECT_FALSE(SaveScores(folder));
    // The failed save leaves save.dat with its old bytes rather than the new progress.
    EXPECT_EQ(dir.Read("player/save.dat"), std::string("\x05\x00\x00\x00PILOT", 9));
    // Only save.dat and the highscore.dat folder remain.
    EXPECT_EQ(Contents(folder).size(), 2u) << "no temporary file or marker left";
}

TEST(ReadRegularFile, ReadsAtMostTheLimitAndTellsAMissingFileFromARefusedOne)
{
    TempDir dir;
    dir.Write("file", "abcdef");
    std::string bytes;
    // A limit of 4 returns only the first 4 bytes.
    EXPECT_EQ(ReadRegularFile(dir.File("file"), bytes, 4), EFileRead::READ_OK);
    EXPECT_EQ(bytes, "abcd");
    EXPECT_EQ(ReadRegularFile(dir.File("file"), bytes, 100), EFileRead::READ_OK);
    EXPECT_EQ(bytes, "abcdef");
    EXPECT_EQ(ReadRegularFile(dir.File("none"), bytes, 100), EFileRead::READ_MISSING);
    // A missing file empties `bytes`.
    EXPECT_EQ(bytes, "");
    testing::internal::CaptureStderr();
    // A folder is refused, not reported missing, and the log names its path.
    EXPECT_EQ(ReadRegularFile(dir.Path().string(), bytes, 100), EFileRead::READ_REFUSED);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(dir.Path().string()), std::string::npos);
}

} // namespace
