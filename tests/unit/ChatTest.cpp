// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The chat line's keys and what the chat shows, without a window.
#include <SDL_keysym.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/ChatInput.h"
#include "view/ChatView.h"

namespace {

// A key press as the SDL event delivers it: the key symbol and the character the keyboard
// translated it to, 0 when there is none.
struct Press {
    int symbol;
    uint16_t character;
};

// A letter key as the keyboard translates it.
Press Letter(char c)
{
    // SDL's letter symbols are the lower-case codes, so 'H' gives symbol 'h' while the character
    // keeps 'H'. The cast through unsigned char keeps bytes above 127 from widening to a negative
    // number.
    const int lower = c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
    return {lower, static_cast<uint16_t>(static_cast<unsigned char>(c))};
}

// Each case starts from a fresh, closed line, feeds its keys in order and checks only the result
// of the last key, whether the line is open and its text.
TEST(ChatInput, KeysOpenTypeEraseCloseAndSend)
{
    const Press t = Letter('t');
    const Press ret = {SDLK_RETURN, '\r'};
    const Press esc = {SDLK_ESCAPE, 0x1B};
    const Press back = {SDLK_BACKSPACE, '\b'};
    struct Case {
        const char* what;
        std::vector<Press> keys;
        CChatInput::EResult last;
        bool open;
        std::string text;
    };
    // T both opens the line and, once open, types itself. Only printable ASCII characters are
    // typed: 0, tab, 0xE4 and DEL add nothing. SEND leaves the line open with its text still in
    // it.
    const Case cases[] = {
        {"closed, another key is the screen's", {Letter('a')}, CChatInput::EResult::NOT_TAKEN, false, ""},
        {"closed, Return is the screen's", {ret}, CChatInput::EResult::NOT_TAKEN, false, ""},
        {"T opens an empty line", {t}, CChatInput::EResult::TAKEN, true, ""},
        {"open, T types a t", {t, t}, CChatInput::EResult::TAKEN, true, "t"},
        {"upper case, blanks and signs as translated",
         {t, Letter('H'), Letter('i'), {SDLK_SPACE, ' '}, {SDLK_1, '!'}, {SDLK_7, '/'}},
         CChatInput::EResult::TAKEN,
         true,
         "Hi !/"},
        {"untranslated and non-ASCII keys add nothing",
         {t, {SDLK_UP, 0}, {SDLK_TAB, '\t'}, {SDLK_a, 0xE4}, {SDLK_a, 0x7F}, {SDLK_LSHIFT, 0}},
         CChatInput::EResult::TAKEN,
         true,
         ""},
        {"Backspace erases the last", {t, Letter('a'), Letter('b'), back}, CChatInput::EResult::TAKEN, true, "a"},
        {"Backspace on nothing", {t, back}, CChatInput::EResult::TAKEN, true, ""},
        {"Escape closes unsent", {t, Letter('a'), esc}, CChatInput::EResult::TAKEN, false, ""},
        {"Return on an empty line closes it", {t, ret}, CChatInput::EResult::TAKEN, false, ""},
        {"Return on text asks to send", {t, Letter('a'), ret}, CChatInput::EResult::SEND, true, "a"},
        {"keypad Enter as Return", {t, Letter('a'), {SDLK_KP_ENTER, '\r'}}, CChatInput::EResult::SEND, true, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CChatInput chat;
        CChatInput::EResult last = CChatInput::EResult::NOT_TAKEN;
        for (const Press& key : c.keys) {
            last = chat.Key(key.symbol, key.character);
        }
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(chat.IsOpen(), c.open);
        EXPECT_EQ(chat.Text(), c.text);
    }
}

TEST(ChatInput, TheLineHoldsAtMost120CharactersAndOpensEmptyAgain)
{
    CChatInput chat;
    chat.Key(SDLK_t, 't');
    // Ten keys past the limit still leave exactly 120 characters.
    for (int i = 0; i < 130; ++i) {
        chat.Key(SDLK_x, 'x');
    }
    EXPECT_EQ(chat.Text(), std::string(120, 'x'));
    // Closing drops the text, so T opens an empty line rather than the old one.
    chat.Close();
    chat.Key(SDLK_t, 't');
    EXPECT_EQ(chat.Text(), "");
}

TEST(ChatView, ReceivedTextIsShownAsPrintableAsciiUpToItsFirstZero)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"plain", {'H', 'i', ' ', '%', 's'}, "Hi %s"},
        {"control, DEL and high bytes", {'a', 0x07, 'b', 0x7F, 0xC3, 0xA4, '\n'}, "a?b????"},
        {"zero ends it", {'a', 'b', 0, 'c', 'd'}, "ab"},
        {"nothing", {0, 'x'}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chat::Printable(c.bytes.data(), c.bytes.size()), c.shown) << c.what;
    }
}

TEST(ChatView, LinesAreLabelledWithTheSendersNameTheNewestAndRecentOnly)
{
    // Sender 3 has a name; sender 5 is known but has no name yet; sender 4 is not in the list.
    const std::vector<RankingRow> players = {{3, "ANNA", 0}, {5, "", 0}};
    const std::vector<ChatLine> lines = {{3, "eins", 1000}, {4, "zwei", 2500}, {5, "drei", 9000}, {3, "vier", 12000}};
    // A limit of 6 is above the four lines, so all are kept, oldest first.
    EXPECT_EQ(chat::Labelled(lines, players, 6),
              (std::vector<std::string>{"ANNA: eins", "?: zwei", "?: drei", "ANNA: vier"}))
        << "an unknown sender and one without a name yet show as ?";
    // A limit of 2 keeps the two newest lines.
    EXPECT_EQ(chat::Labelled(lines, players, 2), (std::vector<std::string>{"?: drei", "ANNA: vier"}));
    // At a clock of 12000 with a 10000 age limit, the line of 1000 is 11000 old and dropped, while
    // the line of 2500 is 9500 old and kept.
    EXPECT_EQ(chat::Labelled(lines, players, 4, 12000, 10000),
              (std::vector<std::string>{"?: zwei", "?: drei", "ANNA: vier"}))
        << "ten seconds: the line of 1000 is gone at 12000 (in the race)";
    // A clock before every line's time drops none of them.
    EXPECT_EQ(chat::Labelled(lines, players, 4, 500, 10000).size(), 4u) << "a clock behind the lines";
}

TEST(ChatView, LinesAreCutIntoRowsAndTheNewestRowsKept)
{
    // Width 3 cuts "abcdefg" into abc, def, g. The empty line still takes one row.
    EXPECT_EQ(chat::Rows({"abcdefg", "hi", ""}, 3, 10), (std::vector<std::string>{"abc", "def", "g", "hi", ""}));
    // A limit of two rows keeps the last two rows, even though they come from different lines.
    EXPECT_EQ(chat::Rows({"abcdefg", "hi"}, 3, 2), (std::vector<std::string>{"g", "hi"}));
    // A width of 0 gives no rows at all.
    EXPECT_TRUE(chat::Rows({"abc"}, 0, 5).empty());
}

TEST(ChatView, TheTypingRowShowsTheEndOfALongLine)
{
    // The "> " prefix and the "_" cursor take three places of the width. With "abcdefghij" and a
    // width of 10, seven places are left, so "defghij" is shown; with a width of 2 no text fits,
    // but the frame is still drawn.
    EXPECT_EQ(chat::InputRow("", 10), "> _");
    EXPECT_EQ(chat::InputRow("hallo", 10), "> hallo_");
    EXPECT_EQ(chat::InputRow("abcdefghij", 10), "> defghij_");
    EXPECT_EQ(chat::InputRow("abc", 2), "> _");
}

} // namespace
