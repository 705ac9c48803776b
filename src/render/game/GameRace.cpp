// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The race side of the game controller: the client and the local server, entering and
// leaving a race, the gate before each race frame (a new round's level, the countdowns,
// the end of the race), the ranking and the chat lines the display shows.
#include <GL/freeglut.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/DataPaths.h"
#include "core/Language.h"
#include "core/Timer.h"
#include "net/client/Client.h"
#include "net/server/Server.h"
#include "render/BannerDraw.h"
#include "render/ChatDraw.h"
#include "render/Draw2D.h"
#include "render/Text.h"
#include "render/game/Game.h"
#include "render/play/Level.h"
#include "render/play/PlayerCtrlMP.h"
#include "view/ChatView.h"
#include "view/CountWord.h"
#include "view/RaceEnd.h"
#include "view/ScreenState.h"

namespace {

constexpr uint32_t kListRefreshMs = 100;
constexpr uint32_t kPollMs = 100;

std::vector<RankingRow> RowsOf(const std::vector<PlayerListEntry>& players)
{
    std::vector<RankingRow> rows;
    rows.reserve(players.size());
    for (const PlayerListEntry& entry : players) {
        rows.push_back({entry.ident.id, entry.ident.name.ToString(), entry.score.wins});
    }
    return rows;
}

} // namespace

void CGame::CollectChatValues(HudValues& values) const
{
    if (multiplayer && client != nullptr) {
        values.chatLines = chat::Labelled(client->GetChatLines(), ranking.Rows(), chat::kHudLines,
                                          client->NowMilliseconds(), chat::kHudShowMs);
    }
    values.chatOpen = chat.IsOpen();
    values.chatText = chat.Text();
}

void CGame::CollectPlaceValues(HudValues& values) const
{
    auto* race = dynamic_cast<CPlayerCtrlMP*>(player.get());
    const PlayerState* local = race != nullptr ? race->GetPlayerState(-1) : nullptr;
    if (!multiplayer || local == nullptr) {
        return;
    }
    std::vector<PlaceRacer> racers;
    racers.push_back({raceOwnId, local->positionX, local->positionZ,
                      local->ghost || local->damage >= CRaceRules::kWreckDamage, race->HasWonRound()});
    for (const auto& [id, remote] : race->Race().Racers()) {
        if (id != raceOwnId) {
            racers.push_back(
                {id, remote.state.positionX, remote.state.positionZ, !race->Race().InPlay(id, remote), false});
        }
    }
    values.place = places.PlaceOf(racers, raceOwnId);
    values.placeCount = static_cast<int>(racers.size());
}

void CGame::RefreshRanking()
{
    if (!worldCreated || !multiplayer || client == nullptr) {
        return;
    }
    const bool finalWins = client->HasFinalScores();
    const uint32_t now = SDL_GetTicks();
    if (!ranking.Due(now, finalWins)) {
        return;
    }
    ranking.Take(RowsOf(client->GetPlayerList()), finalWins, now);
}

void CGame::DrawStill()
{
    if (!worldCreated) {
        return;
    }
    level->Update(CTimer::Get()->frameTime);
    player->BeginFrame();
    level->Draw();
    player->Draw(debugMode);
    level->DrawSeeThrough();
}

void CGame::DrawCountdown(const char* lead, int seconds)
{
    // The course and the rivals on their starts behind the text.
    DrawStill();
    Begin2D();
    // Dark under the green text, so it reads over the brightest level.
    DrawBacking(292, 292, 270, 24);
    CText::Get()->SetStyle(GLUT_BITMAP_9_BY_15, 0.0f, 0.9f, 0.0f);
    CText::Get()->Print(300, 300, "%s %d %s", lead, seconds, CountWord(seconds, "Sekunde", "Sekunden"));
    // Between rounds the players talk on.
    HudValues chatOnly;
    CollectChatValues(chatOnly);
    DrawHudChat(chatOnly);
    End2D();
    DrawRoundBanner();
}

void CGame::FollowRoundBanner(const std::optional<GameInfo>& game)
{
    // Taken before the new round's level resets the play clock.
    const bool roundOver = game && (game->currentRound != flow.LevelNumber() || game->state == GameState::Finished);
    if (roundOver && endedRoundTime < 0.0f) {
        endedRoundTime = playTime;
    }
    if (client != nullptr) {
        if (const std::optional<RoundOutcome> outcome = client->TakeRoundOutcome()) {
            const std::optional<std::string> winner =
                outcome->won ? std::optional<std::string>(outcome->winnerName) : std::nullopt;
            const float seconds = endedRoundTime >= 0.0f ? endedRoundTime : playTime;
            roundBanner.Announce(outcome->round + 1, winner, outcome->winnerId == client->GetOwnId(), seconds);
            endedRoundTime = -1.0f;
        }
    }
    roundBanner.Update(CTimer::Get()->frameTime);
}

void CGame::DrawRoundBanner() const
{
    // A frame that opens a screen (the statistics) stays free of it: that screen shows it.
    if (screen.state == STATE_IN_GAME) {
        bannerdraw::Draw(roundBanner);
    }
}

bool CGame::RaceGate()
{
    const std::optional<GameInfo> game = client != nullptr ? client->GetGameInfo() : std::nullopt;
    const ERaceEnd end = RaceEndOf(game ? &*game : nullptr, client == nullptr || client->HasLostConnection());
    FollowRoundBanner(game);
    if (end != ERaceEnd::NONE) {
        return RaceEndGate(end);
    }
    if (game->currentRound != flow.LevelNumber()) {
        ResetRound();
        flow.SetRound(game->currentRound);
        if (!LoadLevelFromPath(client->GetMapPath().c_str())) {
            FailRace();
            return false;
        }
        return true;
    }
    if (!client->HasRoundStarted()) {
        // The others see the taxi on its start while it waits.
        client->SyncOwnTaxi();
        sound.Cues().Countdown(client->SecondsToRoundStart());
        DrawCountdown(_("Rennen startet in"), client->SecondsToRoundStart());
        return false;
    }
    sound.Cues().Countdown(0);
    client->NoteRoundBegan();
    return true;
}

// A server that went away sent no result, so none is shown: the race is left and the
// multiplayer menu says why. An end the server did announce runs its countdown first,
// even when the connection goes meanwhile.
bool CGame::RaceEndGate(ERaceEnd end)
{
    if (end == ERaceEnd::CONNECTION_LOST) {
        LeaveRace();
        raceEnd = end;
        return false;
    }
    raceEnd = end;
    const float frameTime = CTimer::Get()->frameTime;
    if (raceEndCountdown.Running() ||
        raceEndCountdown.AwaitFinalScores(!client->HasLostConnection(), client->HasFinalScores(), frameTime)) {
        sound.Cues().RaceEnded();
        RefreshRanking();
        // The host's line goes over the countdown's picture of the level.
        DrawCountdown(_("Rennen endet in"), raceEndCountdown.Hundredths() / 100);
        if (end == ERaceEnd::ENDED_BY_HOST) {
            DrawEndedByHost();
        }
        raceEndCountdown.Lower(frameTime);
        return false;
    }
    screen.Set(STATE_STATISTICS, MODE_INTERRUPTED);
    return true;
}

void CGame::DrawEndedByHost()
{
    Begin2D();
    CText::Get()->SetStyle(GLUT_BITMAP_9_BY_15, 0.9f, 0.0f, 0.0f);
    CText::Get()->Print(300, 330, "%s", RaceEndNote(ERaceEnd::ENDED_BY_HOST));
    End2D();
}

void CGame::LeaveRace()
{
    if (client != nullptr) {
        client->LeaveGame();
    }
    EndGame();
    // Without a world, client and server go here.
    DeleteClient();
    DeleteServer();
    screen.Set(STATE_MULTIPLAYER, MODE_NONE);
}

void CGame::FailRace()
{
    LeaveRace();
    raceLevelFailed = true;
}

CClient* CGame::GetClient()
{
    if (client == nullptr) {
        client = std::make_unique<CClient>(&flow.Scores(), kListRefreshMs, kPollMs);
    }
    return client.get();
}

CServer* CGame::GetServer()
{
    if (server == nullptr) {
        server = std::make_unique<CServer>(racePort, false, datapaths::kRaceLevelFolder);
        if (!server->Start()) {
            return nullptr;
        }
    }
    return server.get();
}

void CGame::DeleteClient()
{
    // A race controller still bound to the client lets go of it first (Close and the
    // destructor delete the client before they end the world).
    if (auto* race = dynamic_cast<CPlayerCtrlMP*>(player.get()); race != nullptr && client != nullptr) {
        race->DetachClient();
    }
    // Deleting stops and joins the network thread.
    client.reset();
}

void CGame::AdoptClient(std::unique_ptr<CClient> adopted)
{
    DeleteClient();
    client = std::move(adopted);
}

void CGame::DeleteServer()
{
    if (server != nullptr) {
        // The others on this program's server are told that their host ended the game,
        // not left with a connection that just breaks.
        server->EndGames(kHostEndWaitMs);
    }
    server.reset();
}

bool CGame::PlaceAtRaceStart()
{
    const int starts = static_cast<int>(level->startPositions.size());
    int slot = client->GetStartSlot();
    if (starts > 0 && slot >= starts) {
        std::fprintf(stderr, "Startposition %d fehlt in dieser Map, nehme Startposition %d\n", slot, slot % starts);
        slot %= starts;
    }
    level->startIndex = slot;
    return level->InitStart();
}

bool CGame::EnterRace(int round)
{
    StartGame(true);
    ResetRound();
    ClearLevel();
    flow.SetRound(round);
    const std::string path = GetClient()->GetMapPath();
    if (!LoadLevelFromPath(path.c_str())) {
        FailRace();
        return false;
    }
    return true;
}

std::vector<RankingRow> CGame::RaceRanking()
{
    if (!worldCreated) {
        return {};
    }
    RefreshRanking();
    return ranking.Rows();
}
