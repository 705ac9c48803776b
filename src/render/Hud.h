// The flat layer over a running game: frame rate, clock, level, lives, score, the fuel
// bar, the height gauge and the blinking one-line messages of the player controllers.
// Drawn once per game frame after the 3D scene, in the 800 x 600 overlay space.
// The race adds its round line, ranking and damage bar between these steps.
// Lives as long as the game world. Threading: main thread only; the ranking is a copy
// of the client's player list taken under the client's lock.
#pragma once

#include <cstdint>
#include <vector>

#include "net/client/Client.h"

class CGame;
struct PlayerState;

class CHud {
public:
    struct Clock {
        int minutes = 0;
        int seconds = 0;
    };

    CHud(CGame* owner, PlayerState* local);

    void Draw();
    // Shown for `period` seconds and hidden for as long in turn, starting hidden; with a
    // period of 0 shown every frame. All messages share one clock, which each call runs
    // on by `elapsed` (by default the frame time). True when drawn.
    bool ShowMessage(const char* text, int x, int y, float period);
    bool ShowMessage(const char* text, int x, int y, float period, float elapsed);
    // Race only: a fresh copy of the client's player list, sorted by wins (most first),
    // at most once a second; the first call after the world was created copies at once.
    // Once the game has finished and its final wins are in, they are copied at once and
    // kept: the statistics show the game's result, whoever leaves afterwards.
    void UpdateRanking();
    // The game's play time of this level, seconds.
    float GetPlayTime() const;

    // 1 / frame time, cut to an integer and held within 0..99.
    static int FrameRate(float frameTime);
    static Clock ClockOf(float seconds);
    // Bar width for the fuel (0..100 units).
    static int FuelBarWidth(float fuel);
    // Gauge bar height for an altitude: 1 empty, 5 full (100 units).
    static int GaugeBarHeight(float altitude);
    // Damage bar width (0..100 units) and its colour from green to red.
    static int DamageBarWidth(float damage);

    CGame* game = nullptr;         // not owned
    PlayerState* player = nullptr; // not owned: the local player's record
    float blinkTime = 0.0f;
    uint32_t rankingTime = 0; // SDL ticks of the last ranking copy
    std::vector<PlayerListEntry> ranking;
    bool rankingFinal = false; // the ranking holds the finished game's final wins
    int ownId = 0;             // the local racer's id; 0 in single play

private:
    bool IsRace() const;
    void DrawRoundLine() const;
    void DrawRanking() const;
    void DrawDamageBar() const;
    void DrawFuelBar() const;
    void DrawHeightGauge() const;
};
