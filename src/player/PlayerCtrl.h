// The local player of a single-player level: owns the player's record and the one taxi,
// and each frame decides from the level's queries whether the taxi flies, stands on a
// platform, takes an item, explodes or falls without fuel. It counts lives, computes the
// landing score and switches the game to the level-complete or game-over screen through
// the game's screen.
//
// Per frame the game calls Draw, then Update, inside the 3D scene (camera already set).
// Reset starts every level afresh. The race controller derives from this class, keeps
// the bookkeeping (player lookup, taxi binding, explosion and fall sequences, drawing of
// one player) and overrides the virtual operations.
// Threading: main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "player/PlayerState.h"
#include "player/RemoteTaxi.h"

struct ScreenState;

class CFlightSteps;
class CHud;
class CLevel;
class CTaxi;

class CPlayerCtrl {
public:
    static constexpr float kLowFuel = 20.0f;
    static constexpr float kCrashSeconds = 3.0f;
    static constexpr int32_t kStartLives = 3;
    // The score of a level time of 0 or of a result beyond int32; the score store refuses it.
    static constexpr int32_t kNoScore = INT32_MIN;

    // Creates the local record and the taxi (loads the taxi textures and models).
    explicit CPlayerCtrl(ScreenState& screen);
    virtual ~CPlayerCtrl();
    CPlayerCtrl(const CPlayerCtrl&) = delete;
    CPlayerCtrl& operator=(const CPlayerCtrl&) = delete;

    // Null detaches (the game does so before it destroys the level).
    virtual void AttachLevel(CLevel* newLevel);
    // New game or level: three lives, timers full, scores cleared, taxi reset facing +z.
    virtual void Reset();
    // One frame, flown in steps short enough for the collision tests (CFlightSteps).
    virtual void Update();
    virtual void Draw(bool showFootprint);
    // A new life where the last one ended; the fourth loss ends the game instead.
    virtual void Respawn(int cellX, int cellZ, int layer, int id);

    // -1 and ownId mean the local player; other ids are looked up in `players`.
    PlayerState* GetPlayerState(int id);
    // Binds the taxi to that player; null (binding unchanged) when there is none.
    CTaxi* GetTaxi(int id);
    // The landing score of the local player from the display's play time.
    void ComputeScore();
    void DrawPlayer(int id, bool showFootprint, bool showName);
    // One frame of a player's explosion or of the fall without fuel.
    void Explode(int id);
    void FuelOut(int id);

    // 100 / levelTime + lives * 500 + fuel * 10, truncated; kNoScore for a time of 0 or
    // a value beyond int32.
    static int32_t LandingScore(float levelTime, int32_t lives, float fuel);

    CHud* hud = nullptr; // not owned; set by the game right after construction

protected:
    // Binds the taxi to the record and makes it the one the level's queries act on.
    void Bind(PlayerState* record);
    void MoveCameraIn(float timer);
    void Show(const char* text, int x, int y, float period);

    std::unique_ptr<PlayerState> state;
    std::unique_ptr<CTaxi> taxi;
    // The other players: in single play the empty map below; the race controller points
    // it at its own copy of the racers the network client keeps.
    RemoteTaxiMap* players = nullptr;
    CLevel* level = nullptr; // not owned
    ScreenState& screen;     // the game's
    int32_t ownId = 0;

private:
    // Tests, then one flight step (true while flight time is left) or the rest of the
    // frame spent on a fall, a wreck or a platform.
    bool UpdateStep(CFlightSteps& steps);

    RemoteTaxiMap noOtherPlayers;
};
