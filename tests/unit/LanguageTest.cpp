// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The language of the game's texts: chosen from the setting or, at a first start, from
// the environment; switched at once; English from the catalogue, German as written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Language.h"
#include "support/InLanguage.h"
#include "view/CountWord.h"
#include "view/HelpPages.h"
#include "view/HudValues.h"
#include "view/TutorialHints.h"

namespace {

TEST(Language, AFirstStartTakesEnglishOnlyFromTheFirstVariableSetThatStartsWithEn)
{
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* chosen;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "en_US.UTF-8", "en"},
        {nullptr, nullptr, nullptr, "de_DE", "de"},
        {nullptr, nullptr, nullptr, "C", "de"},
        {nullptr, nullptr, nullptr, "C.UTF-8", "de"},
        {nullptr, nullptr, nullptr, nullptr, "de"},
        {"en:de", nullptr, nullptr, "de_DE.UTF-8", "en"},
        {"de:en", nullptr, nullptr, "en_GB.UTF-8", "de"},
        {nullptr, "en_GB.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", "en"},
        {nullptr, nullptr, "en_US", "de_DE", "en"},
        {nullptr, "C", nullptr, "en_US.UTF-8", "de"},
        {"", "", "", "en_US.UTF-8", "en"}, // an empty variable counts as unset
        {nullptr, nullptr, nullptr, "fr_FR.UTF-8", "de"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(language::ChooseLanguage(c.language, c.lcAll, c.lcMessages, c.lang), c.chosen)
            << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
            << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST(Language, TheSettingWinsOverTheEnvironmentWhenItNamesALanguage)
{
    const char* kept = std::getenv("LANGUAGE");
    const std::string before = kept != nullptr ? kept : "";
    setenv("LANGUAGE", "en", 1);
    EXPECT_EQ(language::StartLanguage("de"), "de");
    EXPECT_EQ(language::StartLanguage("en"), "en");
    EXPECT_EQ(language::StartLanguage(""), "en");        // no setting yet: the first start's choice
    EXPECT_EQ(language::StartLanguage("klingon"), "en"); // a bad one too
    setenv("LANGUAGE", "de_AT", 1);
    EXPECT_EQ(language::StartLanguage(""), "de");
    EXPECT_EQ(language::StartLanguage("en"), "en");
    if (kept != nullptr) {
        setenv("LANGUAGE", before.c_str(), 1);
    } else {
        unsetenv("LANGUAGE");
    }
}

// The messages locale is C.UTF-8 whatever the caller's environment said, so LANGUAGE
// decides even under LC_ALL=C on a machine without any locale installed.
TEST(Language, SwitchingTakesEffectAtTheNextTextWhateverTheLocaleVariables)
{
    setenv("LC_ALL", "C", 1);
    setenv("LANG", "C", 1);
    EXPECT_STREQ(_("Zurueck"), "Zurueck"); // nothing chosen yet: German as written
    {
        InLanguage english("en");
        EXPECT_EQ(language::CurrentLanguage(), "en");
        EXPECT_STREQ(_("Zurueck"), "Back");
        EXPECT_STREQ(_("Programm beenden"), "Quit game");
        language::SelectLanguage("de");
        EXPECT_STREQ(_("Zurueck"), "Zurueck");
        language::SelectLanguage("en");
        EXPECT_STREQ(_("Zurueck"), "Back");
        EXPECT_STREQ(_(""), ""); // never the catalogue's header
        EXPECT_STREQ(_("Nie uebersetzt"), "Nie uebersetzt");
    }
    EXPECT_EQ(language::CurrentLanguage(), "de");
    EXPECT_STREQ(_("Zurueck"), "Zurueck");
    unsetenv("LC_ALL");
    unsetenv("LANG");
}

TEST(Language, CountsTakeTheirWordAndFormatsKeepTheirArguments)
{
    InLanguage english("en");
    EXPECT_STREQ(CountWord(1, "Punkt", "Punkte"), "point");
    EXPECT_STREQ(CountWord(-1, "Punkt", "Punkte"), "point");
    EXPECT_STREQ(CountWord(0, "Punkt", "Punkte"), "points");
    EXPECT_STREQ(CountWord(2, "Sekunde", "Sekunden"), "seconds");
    EXPECT_STREQ(CountWord(1, "Sieg", "Siegen"), "win");
    EXPECT_EQ(hud::LifeLostText(3), "- Taxi lost! 2 lives left -");
    EXPECT_EQ(hud::LifeLostText(2), "- Taxi lost! 1 life left -");
    EXPECT_EQ(hud::LifeLostText(1), "- Taxi lost! Here comes the last life -");
    EXPECT_EQ(helppages::Indicator(1), "Page 2/7");
}

// The English lines stand where the German ones stand: they must fit the same room.
TEST(Language, TheEnglishHelpAndHintsFitTheirPanels)
{
    InLanguage english("en");
    for (int page = 0; page < helppages::Count(); ++page) {
        for (const HelpLine& line : helppages::Page(page)) {
            const char* shown = _(line.text);
            const int width = helppages::kCharWidth * static_cast<int>(std::strlen(shown));
            EXPECT_LE(helppages::LineX(line) + width, helppages::kRightEdge) << "page " << page << ": " << shown;
            if (line.text[0] != '\0') {
                EXPECT_STRNE(shown, line.text) << "untranslated on page " << page;
            }
        }
    }
    for (ETutorialHint hint : {HINT_TAKE_OFF, HINT_FUEL, HINT_GOAL}) {
        for (const char* line : TutorialHintText(hint)) {
            EXPECT_LE(kHintCharWidth * static_cast<int>(std::strlen(_(line))), kHintTextWidth) << _(line);
        }
    }
}

} // namespace
