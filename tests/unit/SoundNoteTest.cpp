// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The note F3 leaves on screen: which words, for how long, how it fades, and a second
// press while it shows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "view/SoundNote.h"

namespace {

std::string Shown(const CSoundNote& note)
{
    return note.Text() != nullptr ? note.Text() : "";
}

TEST(SoundNote, SaysTheNewStateForTwoSecondsThenFades)
{
    CSoundNote note;
    EXPECT_EQ(Shown(note), "") << "nothing before F3";
    // Steps of play, each with the note and the strength expected after it.
    struct Step {
        const char* name;
        bool press, soundOn;
        float seconds;
        const char* text;
        float strength;
    };
    const Step steps[] = {
        {"F3: sound off", true, false, 0.0f, "Ton aus", 1.0f},
        {"a second on", false, false, 1.0f, "Ton aus", 1.0f},
        {"into the fade", false, false, 0.75f, "Ton aus", 0.5f},
        {"no time, or a broken one", false, false, -1.0f, "Ton aus", 0.5f},
        {"its two seconds are over", false, false, 0.25f, "", 0.0f},
        {"F3 again: on", true, true, 0.0f, "Ton an", 1.0f},
        {"F3 while it shows: off, for two seconds afresh", true, false, 1.9f, "Ton aus", 0.2f},
        {"a long frame", false, false, 5.0f, "", 0.0f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.press) {
            note.Show(s.soundOn);
        }
        note.Advance(s.seconds);
        EXPECT_EQ(Shown(note), s.text);
        EXPECT_NEAR(note.Strength(), s.strength, 1e-4f);
    }
    note.Show(true);
    note.Advance(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Shown(note), "Ton an") << "a NaN frame time takes nothing off";
    EXPECT_FLOAT_EQ(note.Strength(), 1.0f);
}

} // namespace
