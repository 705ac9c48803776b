// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The chat as a player meets it: the chat line's keys in the lobby and in the race, the
// lines each shows, and the menu's text fields, which still take a t.
// QUBLO_SCREENSHOT_DIR=dir saves a picture of the screens as BMP.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/ServerAnswers.h"
#include "net/client/Client.h"
#include "render/app/Framework.h"
#include "render/menu/GameMenu.h"
#include "support/GameWorld.h"
#include "support/HeldClient.h"
#include "support/MenuWorld.h"
#include "support/ServerFeed.h"

namespace {

// The ids the feed logs the client in with and creates the game under; id 7 is the sender shown as
// "PILOT7" in the race display, as player 2 is "PILOT2".
constexpr uint16_t kOwnId = 7;
constexpr uint16_t kGameId = 3;

// A key press as the keyboard translates it while a line is typed.
SDL_Event Typed(SDLKey key, char character)
{
    // The key and the character are set apart, so a test can press SDLK_t with 'T' as a shifted t
    // would arrive.
    SDL_Event event = KeyDown(key);
    event.key.keysym.unicode = static_cast<uint16_t>(character);
    return event;
}

// Each character becomes one key press, in order; an empty text gives no events.
std::vector<SDL_Event> TypedText(const std::string& text)
{
    std::vector<SDL_Event> events;
    for (char c : text) {
        // SDL's letter keys carry lower-case codes, so an upper-case letter presses its lower-case
        // key while the unicode keeps the case: 'W' becomes key 'w' with character 'W'. Digits,
        // spaces and '?' pass unchanged.
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        events.push_back(Typed(static_cast<SDLKey>(lower), c));
    }
    return events;
}

// A client that keeps what it would send, logged in and a member of a game.
HeldClient* AdoptHeldClient(CGame& game, uint64_t& ticks)
{
    // The pointer is taken before the move, since held is empty once the game owns the client; it
    // stays valid as long as the game keeps it.
    auto held = std::make_unique<HeldClient>(nullptr);
    HeldClient* client = held.get();
    EXPECT_TRUE(held->Open());
    // The first clock is fixed at 100000; the second reads the fixture's ticks by reference, so a
    // test moves the client's time by adding to its ticks.
    held->SetClocks([] { return int64_t{100000}; }, [&ticks] { return ticks; });
    game.AdoptClient(std::move(held));
    // The login and game creation are fed only after the game has adopted the client.
    ServerFeed(client).LoggedInAndCreated(kOwnId, kGameId);
    return client;
}

std::unique_ptr<CMessage> ChatLineFrom(uint16_t sender, const std::string& text)
{
    // A chat line encoded as the server would send it, ready for ServerFeed to feed in.
    return EncodeChatLine(ChatLineAnswer{sender, ChatText::FromString(text)});
}

// The Chat requests queued, as their texts.
std::vector<std::string> SentTexts(CClient& client)
{
    std::vector<std::string> texts;
    for (const std::vector<uint8_t>& bytes : client.QueuedBytes()) {
        // Byte 2 holds the message type and the text begins at byte 3; it is read as a C string,
        // up to its first zero byte. Messages of three bytes or fewer are passed over.
        if (bytes.size() > 3 && bytes[2] == static_cast<uint8_t>(MessageType::Chat)) {
            texts.emplace_back(reinterpret_cast<const char*>(bytes.data() + 3));
        }
    }
    return texts;
}

// Lit pixels (text) in a block of the frame drawn last.
int LitPixels(int x, int y, int width, int height)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(width * height * 3));
    // Pack alignment 1 keeps each row exactly width * 3 bytes with no padding, which the loop's
    // step of 3 relies on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL's origin is the bottom-left corner, so y counts rows from the bottom of the frame.
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    int lit = 0;
    for (size_t i = 0; i < rgb.size(); i += 3) {
        // A pixel counts as lit when its channels sum above 200: grey (70,70,70) gives 210 and
        // counts, while (60,60,60) gives 180 and does not.
        lit += rgb[i] + rgb[i + 1] + rgb[i + 2] > 200 ? 1 : 0;
    }
    return lit;
}

struct Area {
    int x, y, width, height;
    // Half-open on both axes: {20, 0, 760, 15} holds x 20 to 779 and y 0 to 14.
    bool Holds(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// The whole frame drawn last, rows from the bottom.
std::vector<uint8_t> ReadFrame()
{
    // The frame is read at a fixed 800 by 600, the size ChangedOutside indexes by.
    std::vector<uint8_t> rgb(800 * 600 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// Pixels that differ between two frames outside the chat's own areas.
int ChangedOutside(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                   std::initializer_list<Area> chatAreas)
{
    int changed = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            bool inside = false;
            for (const Area& area : chatAreas) {
                inside = inside || area.Holds(x, y);
            }
            // The index follows ReadFrame's tight rows of 800 pixels, three bytes each.
            const size_t at = static_cast<size_t>(y * 800 + x) * 3;
            const bool same =
                before[at] == after[at] && before[at + 1] == after[at + 1] && before[at + 2] == after[at + 2];
            // A pixel counts only when it lies in none of the areas and at least one channel
            // differs.
            changed += !inside && !same ? 1 : 0;
        }
    }
    return changed;
}

// The lobby of the game "PLAUDEREI" (id kGameId, four seats), with player 2 and the client's own
// player in it and the client holding everything it would send.
class ChatLobby : public MenuWorld {
protected:
    void SetUp() override
    {
        MenuWorld::SetUp();
        // When the base skipped the test, nothing further is set up.
        if (IsSkipped()) {
            return;
        }
        client = AdoptHeldClient(*game, ticks);
        ServerFeed(client).Players({{2, 0}, {kOwnId, 0}});
        GameInfo info;
        info.id = kGameId;
        info.name = GameName::FromString("PLAUDEREI");
        info.maxPlayers = 4;
        menu->race.games = {info};
        menu->race.selectedGame = 0;
        Show(STATE_LOBBY);
    }
    void Keys(const std::vector<SDL_Event>& events)
    {
        for (const SDL_Event& event : events) {
            Frame(&event);
        }
    }
    void Key(SDLKey key, char character = 0)
    {
        const SDL_Event event = Typed(key, character);
        Frame(&event);
    }

    // Tests add to this to move the client's clock, for example by CClient::kChatIntervalMs to let
    // the next chat line go.
    uint64_t ticks = 1000000;
    HeldClient* client = nullptr;
};

TEST_F(ChatLobby, TOpensTheLineReturnSendsItAndEscapeCancelsIt)
{
    menu->selected = 0; // "Zurueck": a Return the chat takes must not leave the lobby
    Key(SDLK_t, 't');
    ASSERT_TRUE(menu->chat.IsOpen());
    EXPECT_TRUE(CFramework::Get()->IsTextEntry());
    Keys(TypedText("Wer ist bereit?"));
    Key(SDLK_BACKSPACE);
    EXPECT_EQ(menu->chat.Text(), "Wer ist bereit");
    Key(SDLK_RETURN, '\r');
    EXPECT_EQ(SentTexts(*client), (std::vector<std::string>{"Wer ist bereit"}));
    EXPECT_FALSE(menu->chat.IsOpen());
    EXPECT_FALSE(CFramework::Get()->IsTextEntry());
    EXPECT_EQ(game->Screen().state, STATE_LOBBY);

    Key(SDLK_t, 't');
    Keys(TypedText("gleich"));
    Key(SDLK_RETURN, '\r');
    EXPECT_TRUE(menu->chat.IsOpen()) << "within a second of the last line: the line stays open";
    // Moving the clock on by one full interval lets the same Return send the line the previous
    // Return held back.
    ticks += CClient::kChatIntervalMs;
    Key(SDLK_RETURN, '\r');
    EXPECT_EQ(SentTexts(*client), (std::vector<std::string>{"Wer ist bereit", "gleich"}));

    Key(SDLK_t, 't');
    Keys(TypedText("doch nicht"));
    Key(SDLK_ESCAPE, 0x1B);
    EXPECT_FALSE(menu->chat.IsOpen());
    EXPECT_EQ(SentTexts(*client).size(), 2u) << "Escape sends nothing";
    EXPECT_EQ(game->Screen().state, STATE_LOBBY);
    // The menu's own entries are unchanged: Escape closed only the line.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Zurueck", "Bereit!"}));
}

TEST_F(ChatLobby, TheBoxShowsTheLastLinesWithTheSendersNames)
{
    menu->Draw();
    // The frame before any chat line arrives, as the reference for what else on the screen may
    // change.
    const std::vector<uint8_t> quiet = ReadFrame();
    Frame(nullptr);
    for (int i = 0; i < 7; ++i) {
        // Seven lines from player 2, then one from id 99, who is not in the lobby: eight lines, of
        // which the box keeps the last six.
        ServerFeed(client).Feed(ChatLineFrom(2, "zeile " + std::to_string(i)));
    }
    ServerFeed(client).Feed(ChatLineFrom(99, "von wem?"));
    Key(SDLK_t, 't');
    Keys(TypedText("Antwort"));
    menu->Draw();
    Screenshot("chat-lobby");
    // Six lines, one row each, from the bottom of the box up; nothing above them.
    for (int row = 0; row < 6; ++row) {
        // Row 0 sits at y = 116 from the bottom, each row 15 pixels higher, so row 5 is at 191 and
        // row 6, checked below, at 206.
        EXPECT_GT(LitPixels(278, 116 + 15 * row, 120, 12), 10) << "row " << row;
    }
    EXPECT_EQ(LitPixels(278, 116 + 15 * 6, 300, 12), 0) << "only the last six";
    EXPECT_GT(LitPixels(100, 16, 100, 12), 10) << "the typing row";
    // The box covers x 270 to 700 and y 110 to 340; the typing row covers x 100 to 699 and y 14 to
    // 29.
    EXPECT_EQ(ChangedOutside(quiet, ReadFrame(), {{270, 110, 431, 231}, {100, 14, 600, 16}}), 0)
        << "everything else of the lobby stays where it was";
    Frame(nullptr);
}

TEST_F(ChatLobby, AMenuTextFieldStillTakesT)
{
    Show(STATE_PLAYER_SETTINGS);
    menu->textValues.assign(1, "");
    menu->selected = 0;
    // Return on the selected "Spielername:" field starts editing it, so the following t presses go
    // to the field rather than to the chat.
    Key(SDLK_RETURN); // "Spielername:"
    Key(SDLK_t, 't');
    Key(SDLK_t, 'T');
    EXPECT_EQ(menu->textValues[0], "tt");
    EXPECT_FALSE(menu->chat.IsOpen());
    EXPECT_FALSE(CFramework::Get()->IsTextEntry());
}

// A running one-round race entered on level gamedata::kLevel, with the client's player and player
// 2 present and a held client in place.
class ChatRace : public GameWorld {
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        if (IsSkipped()) {
            return;
        }
        client = AdoptHeldClient(*game, ticks);
        ServerFeed(client).Players({{2, 0}, {kOwnId, 0}});
        GameInfo info;
        info.id = kGameId;
        info.state = GameState::Running;
        info.roundCount = 1;
        ServerFeed(client).RoundStart(info, 0, 1000);
        ServerFeed(client).MapFile(gamedata::kLevel);
        // Entering the race writes to stdout; it is captured and dropped so the test output stays
        // clear.
        testing::internal::CaptureStdout();
        ASSERT_TRUE(game->EnterRace(0));
        testing::internal::GetCapturedStdout();
        game->Screen().Set(STATE_IN_GAME, MODE_PLAYING);
    }
    void Key(SDLKey key, char character = 0)
    {
        const SDL_Event event = Typed(key, character);
        // The event is set only for HandleGameKeys and cleared afterwards, so the following steps
        // see no key event.
        CFramework::Get()->SetEvent(&event);
        game->HandleGameKeys();
        CFramework::Get()->SetEvent(nullptr);
    }
    void Keys(std::initializer_list<std::pair<SDLKey, char>> keys)
    {
        for (const auto& [key, character] : keys) {
            Key(key, character);
        }
    }
    // Steps with no key pressed; the height the taxi reached.
    float Climb(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            // HandleGameKeys runs every step so keys held with Hold are read, as in play.
            game->HandleGameKeys();
            Step();
        }
        return Local().positionY;
    }

    uint64_t ticks = 1000000;
    HeldClient* client = nullptr;
};

// While the line is open the taxi flies on its own: space held lifts it only once the
// line is closed again.
TEST_F(ChatRace, TheLineTakesEveryKeyAndTheTaxiNone)
{
    // Space is held before the line opens, so it is already down when the line takes the keyboard.
    Hold(SDLK_SPACE, true);
    Key(SDLK_t, 't');
    ASSERT_TRUE(game->Chat().IsOpen());
    const float start = Local().positionY;
    EXPECT_LE(Climb(20), start) << "space is held, but the line has the keyboard";

    Keys({{SDLK_h, 'H'}, {SDLK_i, 'i'}});
    Key(SDLK_F1, 0);
    EXPECT_EQ(game->Screen().state, STATE_IN_GAME) << "F1 goes to the line";
    EXPECT_EQ(game->Chat().Text(), "Hi");
    Key(SDLK_ESCAPE, 0x1B);
    EXPECT_FALSE(game->Chat().IsOpen());
    EXPECT_EQ(game->Screen().state, STATE_IN_GAME) << "Escape closed the line, no pause";
    EXPECT_TRUE(SentTexts(*client).empty());
    EXPECT_GT(Climb(20), start) << "the keys steer again";

    Key(SDLK_t, 't');
    Keys({{SDLK_g, 'g'}, {SDLK_o, 'o'}});
    Key(SDLK_RETURN, '\r');
    EXPECT_EQ(SentTexts(*client), (std::vector<std::string>{"go"}));
    EXPECT_FALSE(game->Chat().IsOpen());
    Key(SDLK_ESCAPE, 0x1B);
    EXPECT_EQ(game->Screen().state, STATE_PAUSE) << "with the line closed Escape pauses";
}

TEST_F(ChatRace, TheDisplayShowsTheLastFourLinesForTenSeconds)
{
    game->Ranking().Expire();
    game->RefreshRanking();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The display with no chat line, as the reference frame.
    game->DrawHud();
    const std::vector<uint8_t> quiet = ReadFrame();
    for (int i = 0; i < 5; ++i) {
        ServerFeed(client).Feed(ChatLineFrom(2, "Achtung " + std::to_string(i)));
    }
    ticks += 5000;
    ServerFeed(client).Feed(ChatLineFrom(kOwnId, "selbst"));
    HudValues values = game->CollectHudValues();
    EXPECT_EQ(values.chatLines, (std::vector<std::string>{"PILOT2: Achtung 2", "PILOT2: Achtung 3", "PILOT2: Achtung 4",
                                                          "PILOT7: selbst"}));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Key(SDLK_t, 't');
    Keys({{SDLK_o, 'o'}, {SDLK_k, 'k'}});
    game->DrawHud();
    Screenshot("chat-race-hud");
    for (int row = 0; row < 4; ++row) {
        // Row 0 sits at y = 122, each next row 15 pixels higher; row 4, at 182, must stay dark.
        EXPECT_GT(LitPixels(20, 122 + 15 * row, 120, 12), 10) << "row " << row;
    }
    EXPECT_EQ(LitPixels(20, 122 + 15 * 4, 300, 12), 0);
    EXPECT_EQ(LitPixels(200, 60, 500, 60), 0) << "the centre messages' place stays clear";
    EXPECT_GT(LitPixels(20, 1, 100, 12), 10) << "the typing row";
    // The chat lines' area covers x 20 to 779 and y 118 to 245; the typing row covers y 0 to 14.
    EXPECT_EQ(ChangedOutside(quiet, ReadFrame(), {{20, 118, 760, 128}, {20, 0, 760, 15}}), 0)
        << "everything else of the display stays where it was";

    // Now 10000 ms after the first five arrived and 5000 after the own line: the first five have
    // gone, the own line stays.
    ticks += 5000;
    EXPECT_EQ(game->CollectHudValues().chatLines, (std::vector<std::string>{"PILOT7: selbst"}))
        << "ten seconds after their arrival lines go";
}

} // namespace
