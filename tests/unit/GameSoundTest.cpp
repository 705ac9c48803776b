// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's sound setting without a window: the settings applied to the sink, F3's
// switch kept with its note, and the sounds that follow the screen.
#include <gtest/gtest.h>

#include <string>

#include "core/Settings.h"
#include "flow/GameSound.h"
#include "support/RecordingSink.h"
#include "view/PlayerOptions.h"

namespace {

class GameSound : public ::testing::Test {
protected:
    CSettings settings{""}; // in memory only
    CRecordingSink sink;
    CGameSound sound;
};

TEST_F(GameSound, TheSinkIsSwitchedAndAsLoudAsTheSettingsSay)
{
    settings.Set(playeroptions::kSoundKey, "off");
    settings.Set(playeroptions::kEffectsVolumeKey, "100");
    sound.Attach(&sink, settings);
    EXPECT_FALSE(sink.IsEnabled());
    sound.Cues().Play(SOUND_MENU_MOVE);
    ASSERT_EQ(sink.played.size(), 1u);
    const float full = sink.played[0].volume;

    settings.Set(playeroptions::kSoundKey, "on");
    settings.Set(playeroptions::kEffectsVolumeKey, "50");
    sound.Apply(settings);
    EXPECT_TRUE(sink.IsEnabled());
    sound.Cues().Play(SOUND_MENU_MOVE);
    ASSERT_EQ(sink.played.size(), 2u);
    EXPECT_FLOAT_EQ(sink.played[1].volume, full / 2.0f);

    sound.Attach(nullptr, settings); // nowhere: the cues play into silence
    sound.Cues().Play(SOUND_MENU_MOVE);
    EXPECT_EQ(sink.played.size(), 2u);
}

// F3 turns sound off and on, each kept in the settings and said by the note; sound
// turned on is heard at once, turned off it is not.
TEST_F(GameSound, F3SwitchesKeepsAndSaysIt)
{
    sound.Attach(&sink, settings);
    ASSERT_TRUE(sink.IsEnabled());
    sound.Toggle(settings);
    EXPECT_FALSE(sink.IsEnabled());
    EXPECT_EQ(settings.Get(playeroptions::kSoundKey), "off");
    EXPECT_STREQ(sound.Note().Text(), CSoundNote::kOffText);
    EXPECT_EQ(sink.Count(SOUND_MENU_CONFIRM), 0);

    sound.Toggle(settings);
    EXPECT_TRUE(sink.IsEnabled());
    EXPECT_EQ(settings.Get(playeroptions::kSoundKey), "on");
    EXPECT_STREQ(sound.Note().Text(), CSoundNote::kOnText);
    EXPECT_EQ(sink.Count(SOUND_MENU_CONFIRM), 1);

    sound.FollowScreen(STATE_MAIN_MENU, CSoundNote::kShowSeconds);
    EXPECT_EQ(sound.Note().Text(), nullptr) << "the note's time runs with the passes";
}

// A screen that ends a level or a game is heard once as it opens, again only after
// another screen; the others are not heard.
TEST_F(GameSound, TheScreensThatEndALevelOrAGameAreHeardAsTheyOpen)
{
    sound.Attach(&sink, settings);
    for (EScreen state : {STATE_IN_GAME, STATE_LEVEL_COMPLETE, STATE_LEVEL_COMPLETE, STATE_IN_GAME,
                          STATE_LEVEL_COMPLETE, STATE_GAME_OVER, STATE_ALL_LEVELS_DONE, STATE_MAIN_MENU}) {
        sound.FollowScreen(state, 0.02f);
    }
    EXPECT_EQ(sink.Count(SOUND_LEVEL_COMPLETE), 2);
    EXPECT_EQ(sink.Count(SOUND_GAME_OVER), 1);
    EXPECT_EQ(sink.Count(SOUND_ALL_DONE), 1);
    EXPECT_EQ(sink.played.size(), 4u);
}

} // namespace
