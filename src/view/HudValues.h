// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the head-up display shows in one frame, filled by the game and handed to the
// display, and the numbers and texts the display makes of it. Window-free: the drawing
// (fonts, colours, places) lives in render/Hud.
//
//     HudValues values = game.CollectHudValues();   // once per frame
//     hud.Draw(values);                             // bars from hud::FuelBarWidth(values.fuel) ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One racer's line of the ranking.
struct RankingRow {
    uint16_t id = 0;
    std::string name;
    int wins = 0;
};

struct HudValues {
    float frameTime = 0.0f; // seconds the last frame took
    float playTime = 0.0f;  // seconds of play in this level or round
    bool race = false;
    int levelNumber = 0; // single play: the level; race: the round, from 0
    int roundCount = 0;  // race: the game's rounds, 0 while unknown
    // The local player's record: without one no counter and no bar is shown.
    bool hasPlayer = false;
    bool ghost = false;
    int lives = 0;
    int itemScore = 0;
    float fuel = 0.0f;
    float damage = 0.0f;
    float altitude = 0.0f;
    // Race: the ranking, most wins first (valid while the frame is drawn), and the local
    // racer's id, whose line stands out.
    std::span<const RankingRow> ranking;
    int ownId = 0;
    // Race: the local racer's place in this round from 1 (0: none) among placeCount.
    int place = 0;
    int placeCount = 0;
    // Race: the chat lines to show ("NAME: text", oldest first) and the line being typed.
    std::vector<std::string> chatLines;
    bool chatOpen = false;
    std::string chatText;
};

namespace hud {

struct Clock {
    int minutes = 0;
    int seconds = 0;
};

// 1 / frame time, cut to an integer and held within 0..99.
int FrameRate(float frameTime);
Clock ClockOf(float seconds);
// Bar width for the fuel (0..100 units).
int FuelBarWidth(float fuel);
// Gauge bar height for an altitude: 1 empty, 5 full (100 units).
int GaugeBarHeight(float altitude);
// Damage bar width (0..100 units).
int DamageBarWidth(float damage);

// The shared clock of the blinking messages: adds the frame time and tells whether a
// message with this period shows in this frame. Shown for `period` seconds and hidden for
// as long in turn, starting hidden; with a period of 0 shown every frame.
bool AdvanceBlink(float& clock, float frameTime, float period);

// The display's lines.
std::string FrameRateText(float frameTime);
std::string ClockText(float seconds);
// "Level: 03" in single play; in a race the round counted from 1 out of the rounds.
std::string LevelText(bool race, int levelNumber, int roundCount);
std::string LivesText(int lives);
std::string ScoreText(int itemScore);
// While a taxi of a single-player level is lost (falling or exploding): what is left,
// from the spare lives it had.
std::string LifeLostText(int lives);
// The ranking line at `place` (from 0).
std::string RankingText(size_t place, const RankingRow& row);

} // namespace hud
