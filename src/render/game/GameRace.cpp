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
    const bool roundOver = game && (game->currentRound != levelNumber || game->state == GameState::Finished);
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
    // A client that is gone or has lost its server has no game: that race is over.
    std::optional<GameInfo> game;
    if (client != nullptr && !client->HasLostConnection()) {
        game = client->GetGameInfo();
    }
    FollowRoundBanner(game);
    if (!game || game->state == GameState::Finished) {
        if (raceEndCountdown > 0 || AwaitsFinalScores(game.has_value())) {
            cues.RaceEnded();
            RefreshRanking();
            DrawCountdown("Rennen endet in", raceEndCountdown / 100);
            LowerRaceEndCountdown();
            return false;
        }
        screen.Set(STATE_STATISTICS, MODE_INTERRUPTED);
        return true;
    }
    if (game->currentRound != levelNumber) {
        ResetRound();
        levelNumber = game->currentRound;
        levelPath[0] = '\0';
        if (!LoadLevelFromPath(client->GetMapPath().c_str())) {
            FailRace();
            return false;
        }
        return true;
    }
    if (!client->HasRoundStarted()) {
        // The others see the taxi on its start while it waits.
        client->SyncOwnTaxi();
        cues.Countdown(client->SecondsToRoundStart());
        DrawCountdown("Rennen startet in", client->SecondsToRoundStart());
        return false;
    }
    cues.Countdown(0);
    return true;
}

// The statistics are drawn over a frozen frame and keep what they show first, so they
// wait a little for the wins counted at the finish if those have not come yet.
bool CGame::AwaitsFinalScores(bool connected)
{
    if (!connected || client->HasFinalScores() || finalScoresWait >= kFinalScoresWaitLimit) {
        return false;
    }
    finalScoresWait += CTimer::Get()->frameTime;
    return true;
}

void CGame::LowerRaceEndCountdown()
{
    // 100 units a second; the fractions are kept, or fast frames would take off nothing.
    raceEndRemainder += 100.0f * CTimer::Get()->frameTime;
    const int whole = static_cast<int>(raceEndRemainder);
    raceEndRemainder -= static_cast<float>(whole);
    raceEndCountdown = std::max(0, raceEndCountdown - whole);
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
        client = std::make_unique<CClient>(&scores, kListRefreshMs, kPollMs);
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
    levelNumber = round;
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
