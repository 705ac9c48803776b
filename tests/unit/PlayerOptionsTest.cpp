// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The options' rows: how each value steps, where it stops or goes round, and what a value
// the player wrote into the file by hand becomes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "core/Settings.h"
#include "view/PlayerOptions.h"

namespace {

// Each case stores one value, or none, calls Change with a step and the wrap flag, and then checks
// both the returned "changed" flag and the row's shown text.
TEST(PlayerOptions, ValuesStepStopAtTheEndsAndReturnGoesRound)
{
    // stored is left unset when null, so the row reads its default. wrap lets a step past the end
    // go round, as the "Return" cases do; changed is what Change must return.
    struct Case {
        const char* name;
        EOptionRow row;
        const char* stored; // the key's value before, nullptr for none
        int step;
        bool wrap;
        const char* shown; // the row afterwards
        bool changed;
    };
    // Volume moves in tens between 0 and 100, and a hand-written 75 snaps to 70 or 80. The frame
    // cap steps through 30, 60, 144, 250 and "unbegrenzt", which is stored as 0. The default lies
    // between 60 and 144, since up gives 144 and down gives 60. An off-list 200 snaps to its
    // neighbours, and values below 30 or above 1000 read as the default.
    const Case cases[] = {
        {"volume down from the default", OPTION_VOLUME, nullptr, -1, false, "Effekte: 90", true},
        {"volume up at the top stays", OPTION_VOLUME, "100", +1, false, "Effekte: 100", false},
        {"Return at the top goes round", OPTION_VOLUME, "100", +1, true, "Effekte: 0", true},
        {"volume down at 0 stays", OPTION_VOLUME, "0", -1, true, "Effekte: 0", false},
        {"a hand-written 75 steps down to 70", OPTION_VOLUME, "75", -1, false, "Effekte: 70", true},
        {"a hand-written 75 steps up to 80", OPTION_VOLUME, "75", +1, false, "Effekte: 80", true},
        {"a bad volume counts as the default", OPTION_VOLUME, "loud", -1, false, "Effekte: 90", true},
        {"sound off", OPTION_SOUND, nullptr, -1, false, "Ton: aus", true},
        {"sound on", OPTION_SOUND, "off", +1, true, "Ton: an", true},
        {"full screen on", OPTION_FULLSCREEN, nullptr, +1, false, "Vollbild: an", true},
        {"cap up from the default", OPTION_FRAME_CAP, nullptr, +1, false, "Bildrate: 144", true},
        {"cap down from the default", OPTION_FRAME_CAP, nullptr, -1, false, "Bildrate: 60", true},
        {"cap down at 30 stays", OPTION_FRAME_CAP, "30", -1, false, "Bildrate: 30", false},
        {"no cap is the last", OPTION_FRAME_CAP, "250", +1, false, "Bildrate: unbegrenzt", true},
        {"past no cap stays", OPTION_FRAME_CAP, "0", +1, false, "Bildrate: unbegrenzt", false},
        {"Return past no cap goes round", OPTION_FRAME_CAP, "0", +1, true, "Bildrate: 30", true},
        {"down from no cap", OPTION_FRAME_CAP, "0", -1, false, "Bildrate: 250", true},
        {"a hand-written 200 steps up to 250", OPTION_FRAME_CAP, "200", +1, false, "Bildrate: 250", true},
        {"a hand-written 200 steps down to 144", OPTION_FRAME_CAP, "200", -1, false, "Bildrate: 144", true},
        {"a cap below 30 counts as the default", OPTION_FRAME_CAP, "10", +1, false, "Bildrate: 144", true},
        {"a cap above 1000 counts as the default", OPTION_FRAME_CAP, "5000", -1, false, "Bildrate: 60", true},
        {"language to English", OPTION_LANGUAGE, "de", +1, false, "Sprache: English", true},
        {"language back", OPTION_LANGUAGE, "en", -1, false, "Sprache: Deutsch", true},
        {"Steuerung has no value", OPTION_CONTROLS, nullptr, +1, true, "Steuerung", false},
        {"nor has Zurueck", OPTION_BACK, nullptr, +1, true, "Zurueck", false},
    };
    // Indexed by the row's enum value, so this order must follow EOptionRow. Rows at or beyond the
    // array's size, such as controls and back, have no key and store nothing.
    const char* keys[] = {playeroptions::kEffectsVolumeKey, playeroptions::kSoundKey, playeroptions::kFullscreenKey,
                          playeroptions::kFrameCapKey, playeroptions::kLanguageKey};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh CSettings per case, built with an empty path, so no case sees another case's
        // stored value.
        CSettings settings{std::filesystem::path()};
        if (c.stored != nullptr && c.row < std::size(keys)) {
            settings.Set(keys[c.row], c.stored);
        }
        // Bad stored values such as "loud", "10" or "5000" write lines to stderr. They are
        // captured here and dropped after the checks.
        testing::internal::CaptureStderr(); // the bad values' lines
        EXPECT_EQ(playeroptions::Change(settings, c.row, c.step, c.wrap), c.changed);
        EXPECT_EQ(playeroptions::RowText(settings, c.row), c.shown);
        testing::internal::GetCapturedStderr();
    }
}

// The stored setting decides first, unless it is invalid, as "klingon" is. Otherwise LANGUAGE,
// LC_ALL, LC_MESSAGES and LANG are read in that order, and an empty LANGUAGE is passed over. Only
// an English locale gives "en"; C, French or nothing gives "de".
TEST(PlayerOptions, TheLanguageComesFromTheSettingsElseFromTheEnvironment)
{
    struct Case {
        const char* name;
        const char* stored;
        const char *language, *all, *messages, *lang;
        const char* chosen;
    };
    const Case cases[] = {
        {"nothing set", nullptr, nullptr, nullptr, nullptr, nullptr, "de"},
        {"LANG English", nullptr, nullptr, nullptr, nullptr, "en_GB.UTF-8", "en"},
        {"LANG C", nullptr, nullptr, nullptr, nullptr, "C", "de"},
        {"LANGUAGE first", nullptr, "de", nullptr, nullptr, "en_US.UTF-8", "de"},
        {"LC_ALL before LANG", nullptr, nullptr, "en_US.UTF-8", nullptr, "de_DE.UTF-8", "en"},
        {"LC_MESSAGES before LANG", nullptr, "", nullptr, "en_AU.UTF-8", "fr_FR.UTF-8", "en"},
        {"French means German", nullptr, nullptr, nullptr, nullptr, "fr_FR.UTF-8", "de"},
        {"the settings win", "de", "en", nullptr, nullptr, nullptr, "de"},
        {"a bad setting is passed over", "klingon", nullptr, nullptr, nullptr, "en_US", "en"},
    };
    // Same order as the Case's four environment fields and the values array built for each case.
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    // The process's own values are kept so they can be put back after all the cases have run.
    std::optional<std::string> saved[4];
    for (int i = 0; i < 4; ++i) {
        if (const char* value = getenv(names[i])) {
            saved[i] = value;
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* values[] = {c.language, c.all, c.messages, c.lang};
        // A null field unsets the variable, so an inherited value cannot decide the case.
        for (int i = 0; i < 4; ++i) {
            if (values[i] != nullptr) {
                setenv(names[i], values[i], 1);
            } else {
                unsetenv(names[i]);
            }
        }
        CSettings settings{std::filesystem::path()};
        if (c.stored != nullptr) {
            settings.Set(playeroptions::kLanguageKey, c.stored);
        }
        EXPECT_EQ(playeroptions::Language(settings), c.chosen);
    }
    // Restores each variable as it was found, or unsets it if it was absent.
    for (int i = 0; i < 4; ++i) {
        if (saved[i]) {
            setenv(names[i], saved[i]->c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
}

} // namespace
