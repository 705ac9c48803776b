// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The local player of a single-player level as the game runs it: the rules
// (CPlayerRules) fed with the keys held, and the drawing of the player's taxi, its
// explosion cloud and its message lines. The rules own the player's record; this class
// owns them and the one taxi that draws, and is the rules' view (CRuleView): what the
// rules cue and each frame's engine and low-fuel state go to the game's sound cues.
//
// Per frame the game calls BeginFrame, Draw (inside the 3D scene, camera set: the taxi
// where the last frame left it), then Update, which runs the rules and hands back what
// the game must act on (RULE_LEVEL_COMPLETE, RULE_GAME_OVER), then DrawOverlay. Reset
// starts every level afresh. The race controller derives from this class with the race rules.
// Threading: main thread only.
#pragma once

#include <memory>
#include <vector>

#include "rules/PlayerRules.h"
#include "rules/RuleEvents.h"
#include "view/PickupPopups.h"

class CHud;
class CLevel;
class CSoundCues;
class CTaxi;

class CPlayerCtrl : protected CRuleView {
public:
    static constexpr float kLowFuel = CPlayerRules::kLowFuel;

    // The single-player rules and the taxi (loads the taxi textures and models).
    CPlayerCtrl();
    ~CPlayerCtrl() override;
    CPlayerCtrl(const CPlayerCtrl&) = delete;
    CPlayerCtrl& operator=(const CPlayerCtrl&) = delete;

    // Null detaches (the game does so before it destroys the level).
    void AttachLevel(CLevel* newLevel);
    // New game or level.
    virtual void Reset();
    // Before the frame's picture: what the frame's drawing and rules share is taken in.
    virtual void BeginFrame() { }
    // One frame of the rules with the keys held now and the play clock the display shows.
    virtual RuleEvents Update(float frameTime, float playTime);
    virtual void Draw(bool showFootprint);
    // After the scene's see-through cells, before the display: what must stand over the
    // whole scene (a taken star's sparks and points).
    void DrawOverlay();

    // -1 and the own id mean the local player; other ids are the race's other racers.
    PlayerState* GetPlayerState(int id);
    // Binds the drawing taxi to that player; null (binding unchanged) when there is none.
    CTaxi* GetTaxi(int id);
    // The landing score of the local player from the display's play time.
    void ComputeScore();
    // With its shadow, unless the taxi is a ghost or a wreck.
    void DrawPlayer(int id, bool showFootprint, bool showName);
    const CPickupPopups& Pickups() const { return pickups; }

    CHud* hud = nullptr;         // not owned; set by the game right after construction
    CSoundCues* sound = nullptr; // not owned; null hears nothing

protected:
    explicit CPlayerCtrl(std::unique_ptr<CPlayerRules> ownRules);

    void NewLife() override;
    void ExplosionFrame(const PlayerState& wreck, float frameTime) override;
    void Message(ERuleMessage message, float time) override;
    void Cue(ERuleCue cue, const PlayerState& who) override;
    // Single play counts lives and says what a lost taxi leaves; a race has ghosts instead.
    virtual bool CountsLives() const { return true; }
    // The other taxis whose engines may be heard; none in single play.
    virtual std::vector<const PlayerState*> OthersHeard() const { return {}; }
    float CameraAngle() const;

    std::unique_ptr<CPlayerRules> rules;
    std::unique_ptr<CTaxi> taxi;
    CLevel* level = nullptr; // not owned
    CPickupPopups pickups;
};
