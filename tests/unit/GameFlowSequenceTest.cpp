// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's flow from level to level without a window: the single-player sequence and
// the level reached, the level's file, the level-complete figures held until the save,
// and what each save writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "body/PlayerState.h"
#include "core/DataPaths.h"
#include "flow/GameFlow.h"
#include "support/TempDir.h"

namespace {

// LevelFile builds the path a single-player level is expected to load from, e.g. 3 gives
// "Data/Levels/taxi/taxi3.txt", and the tests compare LevelPath() against it.
std::string LevelFile(int number)
{
    return "Data/Levels/taxi/taxi" + std::to_string(number) + ".txt";
}

TEST(FlowLevels, TheSequenceRunsToTheLastLevelAndNeverLowersTheLevelReached)
{
    CGameFlow flow;
    // From a fresh flow each AdvanceLevel(false) moves one level up, the first call giving level
    // 1, and levelReached keeps pace while the sequence rises.
    for (int n = 1; n <= CGameFlow::kLastLevel; ++n) {
        ASSERT_TRUE(flow.AdvanceLevel(false));
        EXPECT_EQ(flow.LevelNumber(), n);
        EXPECT_EQ(flow.Scores().levelReached, n);
        EXPECT_EQ(flow.LevelPath(), LevelFile(n));
    }
    // Past kLastLevel AdvanceLevel reports false, and asking twice shows the level number stays
    // one above the last instead of climbing further.
    EXPECT_FALSE(flow.AdvanceLevel(false));
    EXPECT_FALSE(flow.AdvanceLevel(false));
    EXPECT_EQ(flow.LevelNumber(), CGameFlow::kLastLevel + 1) << "one above the last, however often asked";
    EXPECT_EQ(flow.Scores().levelReached, CGameFlow::kLastLevel);

    // Going back to level 2 leaves levelReached at kLastLevel, because it keeps the highest level
    // reached, not the current one.
    flow.SetLevel(2, false);
    EXPECT_EQ(flow.LevelPath(), LevelFile(2));
    EXPECT_EQ(flow.Scores().levelReached, CGameFlow::kLastLevel) << "an earlier level chosen";
    // With race set, advancing from level 2 opens level 3's file in the race folder, so the race
    // flag chooses both the folder and the name.
    EXPECT_TRUE(flow.AdvanceLevel(true));
    EXPECT_STREQ(flow.LevelPath(), "Data/Levels/race/race3.txt");
}

TEST(FlowLevels, APathThatDoesNotFitIsRefusedWholeAndARoundHasNoFileYet)
{
    CGameFlow flow;
    flow.SetLevel(3, false);
    // A path of kPathSize characters is refused while kPathSize - 1 is accepted, so the limit
    // counts the terminating null.
    const std::string tooLong(CGameFlow::kPathSize, 'a');
    EXPECT_FALSE(flow.SetLevelPath(tooLong.c_str()));
    EXPECT_FALSE(flow.SetLevelPath(nullptr));
    // After both refusals the earlier level file is still in place: a refused path leaves the old
    // one as it was, not cut short.
    EXPECT_EQ(flow.LevelPath(), LevelFile(3)) << "not cut to another file's name";
    const std::string fits(CGameFlow::kPathSize - 1, 'b');
    ASSERT_TRUE(flow.SetLevelPath(fits.c_str()));
    EXPECT_EQ(flow.LevelPath(), fits);

    // SetRound sets the level number but leaves the path empty, and ClearLevel returns both to 0
    // and empty.
    flow.SetRound(2);
    EXPECT_EQ(flow.LevelNumber(), 2);
    EXPECT_STREQ(flow.LevelPath(), "");
    flow.ClearLevel();
    EXPECT_EQ(flow.LevelNumber(), 0);
    EXPECT_STREQ(flow.LevelPath(), "");
}

TEST(FlowLevels, OnlyASinglePlayerLevelOfTheSequenceInAWorldCanBeRestarted)
{
    struct Case {
        int level;
        bool world;
        bool race;
        bool restart;
    };
    // In this table only levels 1 and 6 in a world, outside a race, can be restarted; level 0,
    // level 7, level 2 without a world and level 2 in a race cannot.
    for (const Case& c : {Case{1, true, false, true}, Case{6, true, false, true}, Case{0, true, false, false},
                          Case{7, true, false, false}, Case{2, false, false, false}, Case{2, true, true, false}}) {
        SCOPED_TRACE(c.level);
        CGameFlow flow;
        flow.SetLevel(c.level, c.race);
        EXPECT_EQ(flow.CanRestart(c.world, c.race), c.restart);
    }
}

// Each test works in a fresh temporary folder that is also the current folder, so the relative
// save paths land there; SetUp makes the save folder and gives landed an item score of 300 and a
// landing score of 2010.
class FlowSaves : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir.Path() / datapaths::kSaveFolder);
        landed.itemScore = 300;
        landed.landingScore = 2010;
    }
    // Both helpers read their file under the save folder, relative to the temporary folder.
    std::string Highscores() const { return dir.Read(std::string(datapaths::kSaveFolder) + "highscore.dat"); }
    std::string SaveFile() const { return dir.Read(std::string(datapaths::kSaveFolder) + "save.dat"); }

    TempDir dir;
    // inDir must stay declared after dir: members are initialised in declaration order, and it
    // reads dir.Path().
    ScopedChdir inDir{dir.Path()};
    PlayerState landed;
};

// The score stored is the one the level-complete screen showed at its first look, then
// the hold ends; a save without a hold, with addScore false or in a race stores none.
TEST_F(FlowSaves, OnlyTheHeldScoreIsStoredAndEverySaveEndsTheHold)
{
    struct Case {
        const char* name;
        bool hold;
        bool addScore;
        bool race;
        bool stored;
    };
    const Case cases[] = {
        {"held and added", true, true, false, true},
        {"nothing held", false, true, false, false},
        {"held, left without the score", true, false, false, false},
        {"held in a race", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The highscore file is removed before each case, so a line left by an earlier case can't
        // pass for this one's.
        std::filesystem::remove(dir.Path() / datapaths::kSaveFolder / "highscore.dat");
        CGameFlow flow;
        ASSERT_TRUE(flow.AdvanceLevel(false));
        if (c.hold) {
            // The held total is itemScore plus landingScore, 300 + 2010 = 2310, and as the first
            // score for the level it counts as a new record.
            const CompletedLevel shown = flow.HoldCompletedLevel(&landed);
            EXPECT_EQ(shown.total, 2310);
            EXPECT_EQ(shown.levelNumber, 1);
            EXPECT_TRUE(shown.news.newRecord);
            // A second hold with a changed landing score still gives 2310, because the figures
            // were fixed at the first look.
            PlayerState later = landed;
            later.landingScore = 1;
            EXPECT_EQ(flow.HoldCompletedLevel(&later).total, 2310) << "held from the first look";
        }
        ASSERT_TRUE(flow.Save(c.addScore, c.race));
        EXPECT_FALSE(flow.LastSaveFailed());
        // The length argument of 10 keeps the embedded zero bytes in the expected text; built from
        // a plain C string, it would end at the first of them.
        EXPECT_EQ(SaveFile(), std::string("\x01\x00\x00\x00player", 10));
        // A stored score is one line: the level's file, a space, the total and a newline.
        EXPECT_EQ(Highscores(), c.stored ? LevelFile(1) + " 2310\n" : "");
        // After the save a hold with no player returns a total of 0, which shows nothing is held
        // any more.
        EXPECT_EQ(flow.HoldCompletedLevel(nullptr).total, 0) << "the hold ended with the save";
    }
}

TEST_F(FlowSaves, AHoldForgottenStoresNothingAndAFailedSaveIsSaidUntilOneSucceeds)
{
    CGameFlow flow;
    ASSERT_TRUE(flow.AdvanceLevel(false));
    // Forgetting drops the held figures, so the save that follows writes an empty highscore file.
    flow.HoldCompletedLevel(&landed);
    flow.ForgetCompletedLevel();
    ASSERT_TRUE(flow.Save(true, false));
    EXPECT_EQ(Highscores(), "");

    // With the save folder gone the next save fails, and stderr is captured to find the German
    // message it prints.
    std::filesystem::remove_all(dir.Path() / datapaths::kSaveFolder);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(flow.Save(false, false));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Spielstand konnte nicht in "), std::string::npos);
    EXPECT_TRUE(flow.LastSaveFailed());
    // Once the folder exists again the save succeeds and LastSaveFailed clears, so the flag
    // follows only the latest save.
    std::filesystem::create_directories(dir.Path() / datapaths::kSaveFolder);
    EXPECT_TRUE(flow.Save(false, false));
    EXPECT_FALSE(flow.LastSaveFailed());
}

} // namespace
