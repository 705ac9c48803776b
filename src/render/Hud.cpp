#include "render/Hud.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "core/Timer.h"
#include "game/Game.h"
#include "player/PlayerState.h"
#include "render/Draw2D.h"
#include "render/Text.h"

namespace {

void* const kLabelFont = GLUT_BITMAP_9_BY_15;
void* const kLargeFont = GLUT_BITMAP_HELVETICA_18;
void* const kSmallFont = GLUT_BITMAP_8_BY_13;
constexpr uint32_t kRankingIntervalMs = 1000;

// Four lines around the bar from (left, bottom) to (right, top), in the frame colour.
void DrawFrame(int left, int bottom, int right, int top)
{
    glColor4f(0.0f, 0.8f, 0.0f, 1.0f);
    DrawLine(left, bottom, right, bottom);
    DrawLine(left, bottom, left, top);
    DrawLine(left, top, right, top);
    DrawLine(right, bottom, right, top);
}

} // namespace

CHud::CHud(CGame* owner, PlayerState* local) : game(owner), player(local), blinkTime(0.0f)
{
    if (IsRace() && game->client != nullptr) {
        ownId = game->client->GetOwnId();
    }
}

bool CHud::IsRace() const
{
    return game != nullptr && game->multiplayer;
}

void CHud::UpdateRanking()
{
    if (!IsRace() || game->client == nullptr || rankingFinal) {
        return;
    }
    CClient* client = game->client.get();
    const bool final = client->HasFinalScores();
    const uint32_t now = SDL_GetTicks();
    if (!final && rankingTime != 0 && now <= rankingTime + kRankingIntervalMs) {
        return;
    }
    client->Lock();
    std::vector<PlayerListEntry> copy = client->GetPlayerList();
    client->Unlock();
    std::stable_sort(copy.begin(), copy.end(),
                     [](const PlayerListEntry& a, const PlayerListEntry& b) { return a.score.wins > b.score.wins; });
    ranking = std::move(copy);
    rankingFinal = final;
    // Zero stands for "never copied"; a copy in the very first millisecond counts as 1.
    rankingTime = std::max<uint32_t>(now, 1);
}

float CHud::GetPlayTime() const
{
    return game != nullptr ? game->playTime : 0.0f;
}

int CHud::FrameRate(float frameTime)
{
    if (!(frameTime > 0.0f)) {
        return 0;
    }
    // In single precision, as the frame time is kept: 0.05 s gives 20, not 19.
    const float rate = 1.0f / frameTime;
    return rate >= 99.0f ? 99 : static_cast<int>(rate);
}

CHud::Clock CHud::ClockOf(float seconds)
{
    // Beyond a few years of play the minutes would not fit an int.
    if (!(seconds > 0.0f)) {
        return {};
    }
    seconds = std::min(seconds, 1.0e8f);
    Clock clock;
    clock.minutes = static_cast<int>(seconds / 60.0f);
    clock.seconds = static_cast<int>(seconds - 60.0f * static_cast<float>(clock.minutes));
    return clock;
}

int CHud::FuelBarWidth(float fuel)
{
    // Fuel goes below 0 while the taxi falls; the bar stays inside its frame.
    if (!(fuel > 0.0f)) {
        return 0;
    }
    return static_cast<int>(std::min(fuel, 100.0f));
}

int CHud::DamageBarWidth(float damage)
{
    if (!(damage > 0.0f)) {
        return 0;
    }
    // Damage keeps growing past 100 in the frame of the crash; the bar stays in its frame.
    return static_cast<int>(std::min(damage, 100.0f));
}

int CHud::GaugeBarHeight(float altitude)
{
    if (!(altitude > 0.0f)) {
        return 0;
    }
    // Below height 1 or above 5 the bar would leave the gauge: hold it at its ends.
    const float units = (altitude - 1.0f) * 0.25f * 100.0f;
    return static_cast<int>(std::clamp(units, 0.0f, 100.0f));
}

bool CHud::ShowMessage(const char* text, int x, int y, float period)
{
    return ShowMessage(text, x, y, period, CTimer::Get()->frameTime);
}

bool CHud::ShowMessage(const char* text, int x, int y, float period, float elapsed)
{
    blinkTime += elapsed;
    if (!(blinkTime >= period)) {
        return false;
    }
    Begin2D();
    CText::Get()->SetStyle(kLargeFont, 0.0f, 1.0f, 0.0f);
    CText::Get()->Print(x, y, "%s", text);
    End2D();
    if (period > 0.0f && blinkTime >= 2.0f * period) {
        // Whatever a steady message left on the shared clock, blinking resumes its rhythm.
        blinkTime = std::fmod(blinkTime, 2.0f * period);
    }
    return true;
}

void CHud::Draw()
{
    const bool race = IsRace();
    if (race) {
        UpdateRanking();
    }
    CText* text = CText::Get();
    Begin2D();

    text->SetStyle(kLargeFont, 1.0f, 0.0f, 0.0f);
    text->Print(670, 540, "%d fps", FrameRate(CTimer::Get()->frameTime));
    const Clock clock = ClockOf(GetPlayTime());
    text->SetStyle(kLargeFont, 1.0f, 1.0f, 1.0f);
    text->Print(20, 540, "%02d:%02d", clock.minutes, clock.seconds);

    text->SetStyle(kLabelFont, 1.0f, 1.0f, 1.0f);
    if (race) {
        DrawRoundLine();
    } else if (game != nullptr) {
        text->Print(20, 570, "Level: %02d", game->levelNumber);
    }
    if (!race && player != nullptr) {
        text->Print(670, 570, "Lives: %d", player->lives);
    }
    if (race) {
        DrawRanking();
    }

    text->SetStyle(kLabelFont, 1.0f, 1.0f, 1.0f);
    if (player != nullptr && !player->ghost) {
        if (race) {
            DrawDamageBar();
        }
        DrawFuelBar();
        DrawHeightGauge();
    }
    if (!race && player != nullptr) {
        text->Print(670, 20, "Score: %d", player->itemScore);
    }

    text->SetStyle(kLabelFont, 1.0f, 1.0f, 1.0f);
    End2D();
}

void CHud::DrawFuelBar() const
{
    CText::Get()->Print(20, 20, "Fuel:");
    DrawFrame(79, 17, 181, 30);
    glEnable(GL_BLEND);
    const float f = std::clamp(player->fuel, 0.0f, 100.0f) / 100.0f;
    glColor4f(1.0f - f, f, 0.0f, 0.9f);
    DrawRect(80, 18, FuelBarWidth(player->fuel), 12, true);
    glDisable(GL_BLEND);
}

void CHud::DrawHeightGauge() const
{
    glEnable(GL_BLEND);
    glColor4f(0.0f, 0.8f, 0.0f, 1.0f);
    DrawLine(779, 10, 792, 10);
    DrawLine(779, 110, 792, 110);
    DrawLine(779, 10, 779, 110);
    DrawLine(792, 10, 792, 110);
    glColor4f(1.0f, 1.0f, 1.0f, 0.9f);
    for (int y = 35; y <= 110; y += 25) {
        DrawLine(779, y, 792, y);
    }
    const int height = GaugeBarHeight(player->positionY);
    if (height > 0) {
        glColor4f(0.0f, 1.0f, 0.0f, 0.9f);
        DrawRect(780, 10, 12, height, true);
    }
    glDisable(GL_BLEND);
}

void CHud::DrawRoundLine() const
{
    int rounds = 0;
    if (game->client != nullptr) {
        if (const std::optional<GameInfo> info = game->client->GetGameInfo()) {
            rounds = info->roundCount;
        }
    }
    CText* text = CText::Get();
    text->SetStyle(kLabelFont, 1.0f, 1.0f, 1.0f);
    text->Print(20, 570, "Level: %02d/%02d", game->levelNumber + 1, rounds);
}

void CHud::DrawRanking() const
{
    CText* text = CText::Get();
    for (size_t i = 0; i < ranking.size(); ++i) {
        const PlayerListEntry& entry = ranking[i];
        const bool own = entry.ident.id == ownId;
        text->SetStyle(kSmallFont, 0.0f, own ? 1.0f : 0.8f, 0.0f);
        const int y = 520 - 20 * static_cast<int>(i);
        text->Print(20, y, "#%d: %s (%d)", static_cast<int>(i) + 1, entry.ident.name.ToString().c_str(),
                    static_cast<int>(entry.score.wins));
    }
}

void CHud::DrawDamageBar() const
{
    CText::Get()->Print(20, 40, "Dmg:");
    DrawFrame(79, 37, 181, 50);
    glEnable(GL_BLEND);
    const float d = std::clamp(player->damage, 0.0f, 100.0f) / 100.0f;
    glColor4f(d, 1.0f - d, 0.0f, 0.9f);
    DrawRect(80, 38, DamageBarWidth(player->damage), 12, true);
    glDisable(GL_BLEND);
}
