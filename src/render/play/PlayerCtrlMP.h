// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The player controller of a race: the race rules (CRaceRules) fed with a copy of the
// other racers' records, taken from the network client once a frame before its picture,
// and with the racers the client's player list has out, read as each update begins; the
// drawing of every racer in play; and the reports the rules make (the won round, the
// local death) passed on to the server.
//
//     CPlayerCtrlMP player(client);                  // binds the local record
//     player.hud = hud; player.AttachLevel(level);   // level becomes a race level
//     per frame: player.BeginFrame(); player.Draw(false); player.Update(frameTime, playTime);
//
// Threading: main thread only. The client's network thread composes the other racers'
// records and the player list; this controller only takes copies of them (the client
// locks for each copy) and never hands the rules or the level a pointer into the client.
// The network thread never reads the local record: each Update ends by handing the client
// a copy of it (SyncOwnTaxi), and the destructor unbinds it.
#pragma once

#include <cstdint>
#include <set>

#include "render/play/PlayerCtrl.h"
#include "rules/RaceRules.h"

class CClient;

class CPlayerCtrlMP : public CPlayerCtrl {
public:
    static constexpr float kRaceFuelRate = CRaceRules::kRaceFuelRate;

    // client must outlive this controller unless DetachClient is called first.
    explicit CPlayerCtrlMP(CClient* client);
    ~CPlayerCtrlMP() override;

    // Start of every round, with the racers and the list as the client has them now.
    void Reset() override;
    void BeginFrame() override;
    RuleEvents Update(float frameTime, float playTime) override;
    void Draw(bool showFootprint) override;

    // Lets go of the client (which is about to be deleted): the local record is unbound,
    // the other racers are forgotten and nothing is reported any more.
    void DetachClient();
    bool HasWonRound() const { return Race().HasWonRound(); }
    const CRaceRules& Race() const { return static_cast<const CRaceRules&>(*rules); }

protected:
    // The other racers in play.
    std::vector<const PlayerState*> OthersHeard() const override;
    bool CountsLives() const override { return false; }

private:
    CRaceRules& RaceRules() { return static_cast<CRaceRules&>(*rules); }
    // Ids whose status in the client's player list is out.
    std::set<int32_t> ListedOut();
    void TakeRacers();
    void Report(const RuleEvents& events);

    CClient* client = nullptr; // not owned
};
