// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The menus in English: the entries and titles drawn come from the catalogue, and a
// switch of language shows on the very next frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/InLanguage.h"
#include "support/MenuWorld.h"
#include "view/ScreenState.h"

namespace {

class LanguageMenu : public MenuWorld {
protected:
    // Lit pixels of the title's green (8 by 13 font on the line y = 410) from x on.
    int TitlePixelsFrom(int x)
    {
        menu->Draw();
        int lit = 0;
        for (int px = x; px < x + 16; ++px) {
            for (int py = 406; py < 424; ++py) {
                const Rgb c = Pixel(px, py);
                lit += c[1] >= 100 && c[0] <= 40 && c[2] <= 40 ? 1 : 0;
            }
        }
        Frame(nullptr);
        return lit;
    }
};

TEST_F(LanguageMenu, EnglishShowsTheEnglishMainMenuAndGermanComesBackAtOnce)
{
    const std::vector<std::string> german = {"Start",   "Level laden", "Multiplayer",     "Hilfe",
                                             "Credits", "Optionen",    "Programm beenden"};
    EXPECT_EQ(Entries(), german);
    {
        InLanguage english("en");
        EXPECT_EQ(Entries(), (std::vector<std::string>{"Start", "Load level", "Multiplayer", "Help", "Credits",
                                                       "Options", "Quit game"}));
        Show(STATE_PAUSE, MODE_INTERRUPTED); // no level to start again from the main menu
        EXPECT_EQ(Entries(), (std::vector<std::string>{"Continue", "Main menu", "Options", "Quit game"}));
        Show(STATE_MAIN_MENU, MODE_NONE);
        language::SelectLanguage("de");
        EXPECT_EQ(Entries(), german) << "the switch shows on the next frame";
        language::SelectLanguage("en");
        EXPECT_EQ(Entries()[1], "Load level");
    }
    EXPECT_EQ(Entries(), german);
}

// The title is drawn from the screen table: "Help" ends one character before "Hilfe" does.
TEST_F(LanguageMenu, TheHelpScreensTitleAndEntriesAreDrawnInEnglish)
{
    Show(STATE_HELP, MODE_NONE);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Zurueck", "Weiter"}));
    EXPECT_GT(TitlePixelsFrom(133), 5) << "the e of \"Hilfe\"";
    InLanguage english("en");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Back", "Continue"}));
    EXPECT_EQ(TitlePixelsFrom(133), 0) << "nothing after \"Help\"";
    EXPECT_GT(TitlePixelsFrom(100), 20);
    Screenshot("english-help");
}

} // namespace
