// The flat layer over a running game: frame rate, clock, level, lives, score, the fuel
// bar, the height gauge and the blinking one-line messages of the player controllers.
// Drawn once per game frame after the 3D scene, in the 800 x 600 overlay space.
// The race adds its round line, ranking and damage bar between these steps.
// Lives as long as the game world. Threading: main thread only.
#pragma once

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
    // period of 0 shown every frame. All messages share one clock. True when drawn.
    bool ShowMessage(const char* text, int x, int y, float period);
    // The game's play time of this level, seconds.
    float GetPlayTime() const;

    // 1 / frame time, cut to an integer and held within 0..99.
    static int FrameRate(float frameTime);
    static Clock ClockOf(float seconds);
    // Bar width for the fuel (0..100 units).
    static int FuelBarWidth(float fuel);
    // Gauge bar height for an altitude: 1 empty, 5 full (100 units).
    static int GaugeBarHeight(float altitude);

    CGame* game = nullptr;          // not owned
    PlayerState* player = nullptr;  // not owned: the local player's record
    float blinkTime = 0.0f;

private:
    void DrawFuelBar() const;
    void DrawHeightGauge() const;
};
