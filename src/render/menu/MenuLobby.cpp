// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The lobby of a joined game, which enters the race once the server starts it, and the
// statistics after the last round.
#include <GL/freeglut.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Language.h"
#include "net/client/Client.h"
#include "render/ChatDraw.h"
#include "render/Draw2D.h"
#include "render/Text.h"
#include "render/app/Framework.h"
#include "render/menu/GameMenu.h"
#include "render/menu/MenuScreens.h"
#include "view/CountWord.h"
#include "view/GameControl.h"
#include "view/RaceEnd.h"
#include "view/RacerColour.h"
#include "view/RoundResultText.h"
#include "view/ScreenState.h"

namespace {

enum ELobbyEntry { LOBBY_BACK, LOBBY_READY };
enum EStatisticsEntry { STATISTICS_OK };

constexpr PlayerStatus kReady = PlayerStatus::Ready;

std::vector<PlayerListEntry> CopyPlayerList(CClient& client)
{
    return client.GetPlayerList();
}

std::vector<RankingRow> NamesOf(const std::vector<PlayerListEntry>& players)
{
    std::vector<RankingRow> names;
    for (const PlayerListEntry& player : players) {
        names.push_back({player.ident.id, player.ident.name.ToString(), 0});
    }
    return names;
}

} // namespace

std::string CGameMenu::LobbyTitle() const
{
    const GameInfo* chosen = race.SelectedGame();
    return "QUBLO 2.0 | " + (chosen != nullptr ? chosen->name.ToString() : std::string());
}

void CGameMenu::DrawLobby()
{
    CClient* client = ExistingClient();
    std::vector<PlayerListEntry> players;
    if (LeaveEndedLobby(client)) {
        return;
    }
    if (client != nullptr) {
        players = CopyPlayerList(*client);
        const std::optional<GameInfo> current = client->GetGameInfo();
        if (current && current->state == GameState::Running) {
            StartRace();
            return; // no entries in this frame
        }
    }
    const GameInfo* chosen = race.SelectedGame();
    SetTextStyle(ETextStyle::SMALL_GREEN);
    CText::Get()->Print(100, 380, _("Teilnehmer: %d/%d"), static_cast<int>(players.size()),
                        chosen != nullptr ? chosen->maxPlayers : 0);
    glColor3f(0.0f, 0.8f, 0.0f);
    DrawRect(100, 110, 150, 260, false);
    const uint16_t ownId = client != nullptr ? client->GetOwnId() : 0;
    bool ownReady = false;
    for (size_t i = 0; i < players.size(); ++i) {
        const PlayerListEntry& player = players[i];
        const int row = 30 * static_cast<int>(i);
        SetTextStyle(ETextStyle::SMALL_WHITE);
        CText::Get()->Print(120, 350 - row, "%s", player.ident.name.ToString().c_str());
        const bool ready = player.score.status == kReady;
        if (ready) {
            glColor3f(0.0f, 0.9f, 0.0f);
        } else {
            glColor3f(0.9f, 0.0f, 0.0f);
        }
        DrawRect(108, 353 - row, 4, 4, true);
        glColor3f(1.0f, 1.0f, 1.0f);
        if (player.ident.id == ownId && ownId != 0) {
            ownReady = ready;
        }
    }
    DrawLobbyChat(client != nullptr ? client->GetChatLines() : std::vector<ChatLine>{}, NamesOf(players), chat);
    entries.emplace_back(_("Zurueck"));
    entries.emplace_back(ownReady ? _("Warte...") : _("Bereit!"));
}

bool CGameMenu::HandleLobbyChatKey(const SDL_Event* event)
{
    // The menu's own keys stay the menu's even where chat is bound to one of them.
    const int bound = CFramework::Get()->Keys().Key(KEY_CHAT);
    const bool menuKey = bound == SDLK_UP || bound == SDLK_DOWN || bound == SDLK_LEFT || bound == SDLK_RIGHT ||
                         bound == SDLK_RETURN || bound == SDLK_ESCAPE;
    chat.SetOpenKey(menuKey ? SDLK_t : bound);
    return screen->state == STATE_LOBBY && HandleChatKey(chat, event, ExistingClient());
}

// A server that went away sends no start, and a game its host ended never starts.
bool CGameMenu::LeaveEndedLobby(CClient* client)
{
    const bool lost = client != nullptr && client->HasLostConnection();
    const std::optional<GameInfo> current = client != nullptr ? client->GetGameInfo() : std::nullopt;
    const bool ended = current && current->state == GameState::Finished;
    if (!lost && !ended) {
        return false;
    }
    LeaveRaceToMultiplayer();
    game->NoteRaceEnd(ended ? ERaceEnd::ENDED_BY_HOST : ERaceEnd::CONNECTION_LOST);
    return true;
}

void CGameMenu::ActivateLobby(int entry)
{
    CClient* client = ExistingClient();
    switch (entry) {
    case LOBBY_BACK:
        race.LeaveLobby();
        // The remembered address, never a game name or password left in the field.
        textValues.assign(1, race.RememberedAddress());
        SetState(STATE_JOIN, ModeKept());
        break;
    case LOBBY_READY:
        // "Warte..." sends it again: there is no way back to not ready.
        if (client != nullptr) {
            client->SetReady();
        }
        break;
    default: break;
    }
}

void CGameMenu::StartRace()
{
    CClient* client = ExistingClient();
    const std::optional<GameInfo> current = client != nullptr ? client->GetGameInfo() : std::nullopt;
    if (!current) {
        return; // no longer in the game
    }
    if (game->EnterRace(current->currentRound)) {
        SetState(STATE_IN_GAME, MODE_PLAYING);
    } else {
        // The game has left the race already and remembers why for the multiplayer menu.
        race.Forget();
        SetState(STATE_MULTIPLAYER, MODE_NONE);
    }
}

void CGameMenu::LeaveRaceToMultiplayer()
{
    game->LeaveRace();
    race.Forget();
    SetState(STATE_MULTIPLAYER, MODE_NONE);
}

void CGameMenu::DrawRaceLevelError()
{
    if (game->RaceLevelFailed()) {
        SetTextStyle(ETextStyle::FIELD_RED);
        CText::Get()->Print(100, 380, "%s", _("Level konnte nicht geladen werden!"));
    }
}

void CGameMenu::DrawRaceEndNote()
{
    if (const char* note = RaceEndNote(game->RaceEnd()); note != nullptr && !game->RaceLevelFailed()) {
        SetTextStyle(ETextStyle::FIELD_RED);
        CText::Get()->Print(100, 380, "%s", note);
    }
}

void CGameMenu::DrawStatistics()
{
    const std::vector<RankingRow> ranking = game->RaceRanking();
    CClient* client = ExistingClient();
    const uint16_t ownId = client != nullptr ? client->GetOwnId() : 0;
    const EStatisticsLine line = StatisticsLineFor(ranking, ownId, game->RaceEnd() == ERaceEnd::ENDED_BY_HOST);
    for (size_t i = 0; i < ranking.size(); ++i) {
        const RankingRow& player = ranking[i];
        if (player.id == ownId && ownId != 0) {
            SetTextStyle(ETextStyle::SMALL_WHITE);
            if (const char* text = StatisticsLineText(line); text != nullptr) {
                CText::Get()->Print(100, 370, "%s", text);
            }
        } else {
            // Each rival's line in the colour of its taxi.
            const RacerRgb colour = RacerColour(player.id);
            CText::Get()->SetStyle(GLUT_BITMAP_8_BY_13, colour.r, colour.g, colour.b);
        }
        CText::Get()->Print(100, 340 - 20 * static_cast<int>(i), _("#%d: %s mit %d %s"), static_cast<int>(i) + 1,
                            player.name.c_str(), player.wins, CountWord(player.wins, "Sieg", "Siegen"));
    }
    DrawRoundResults(static_cast<int>(ranking.size()));
    entries.emplace_back(_("OK"));
}

// Each round's winner and time, below the ranking and within the panel: when the rounds do
// not fit, the last ones.
void CGameMenu::DrawRoundResults(int rankingLines)
{
    CClient* client = ExistingClient();
    if (client == nullptr) {
        return;
    }
    const std::vector<RoundResult> rounds = client->GetRoundResults();
    constexpr int kLineHeight = 18;
    constexpr int kLowest = 150; // above the panel's bottom and the OK entry
    const int top = 340 - 20 * rankingLines - 14;
    const int fit = std::max(0, (top - kLowest) / kLineHeight + 1);
    const size_t first = rounds.size() > static_cast<size_t>(fit) ? rounds.size() - static_cast<size_t>(fit) : 0;
    SetTextStyle(ETextStyle::SMALL_WHITE);
    for (size_t i = first; i < rounds.size(); ++i) {
        const int y = top - kLineHeight * static_cast<int>(i - first);
        CText::Get()->Print(100, y, "%s", hud::RoundResultText(rounds[i]).c_str());
    }
}

void CGameMenu::ActivateStatistics(int entry)
{
    if (entry == STATISTICS_OK) {
        LeaveRaceToMultiplayer();
    }
}
