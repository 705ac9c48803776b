// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/play/PlayerCtrlMP.h"

#include <memory>
#include <vector>

#include "core/Random.h"
#include "net/client/Client.h"
#include "render/play/Level.h"

CPlayerCtrlMP::CPlayerCtrlMP(CClient* raceClient)
    : CPlayerCtrl(std::make_unique<CRaceRules>(raceClient != nullptr ? raceClient->GetOwnId() : 0, GameRandom)),
      client(raceClient)
{
    if (client != nullptr) {
        client->SetOwnTaxi(&rules->Local());
    }
}

CPlayerCtrlMP::~CPlayerCtrlMP()
{
    // The client must stop reading the local record before the rules free it. The level
    // is not touched: it may be gone already.
    if (client != nullptr) {
        client->SetOwnTaxi(nullptr);
    }
}

void CPlayerCtrlMP::DetachClient()
{
    if (client == nullptr) {
        return;
    }
    client->SetOwnTaxi(nullptr);
    client = nullptr;
    RaceRules().TakeRacers({});
}

std::set<int32_t> CPlayerCtrlMP::ListedOut()
{
    std::set<int32_t> listed;
    if (client != nullptr) {
        // Reading the list also asks the server for a fresh one when it has grown old.
        for (const PlayerListEntry& entry : client->GetPlayerList()) {
            if (entry.score.status == PlayerStatus::Out) {
                listed.insert(entry.ident.id);
            }
        }
    }
    return listed;
}

void CPlayerCtrlMP::TakeRacers()
{
    if (client != nullptr) {
        RaceRules().TakeRacers(client->CopyRemoteTaxis());
    }
}

void CPlayerCtrlMP::Reset()
{
    TakeRacers();
    RaceRules().SetListedOut(ListedOut());
    CPlayerCtrl::Reset();
}

void CPlayerCtrlMP::BeginFrame()
{
    TakeRacers();
}

RuleEvents CPlayerCtrlMP::Update(float frameTime, float playTime)
{
    if (level != nullptr) {
        RaceRules().SetListedOut(ListedOut());
    }
    RuleEvents events = CPlayerCtrl::Update(frameTime, playTime);
    Report(events);
    // The network thread sends this copy, never the record itself.
    if (client != nullptr) {
        client->SyncOwnTaxi();
    }
    return events;
}

void CPlayerCtrlMP::Report(const RuleEvents& events)
{
    if (client == nullptr) {
        return;
    }
    for (const ERuleEvent event : events) {
        if (event == RULE_ROUND_WON) {
            client->ReportRoundWon();
        } else if (event == RULE_DIED) {
            client->ReportDied();
        }
    }
}

std::vector<const PlayerState*> CPlayerCtrlMP::OthersHeard() const
{
    std::vector<const PlayerState*> heard;
    for (const auto& [id, remote] : Race().Racers()) {
        if (id != rules->OwnId() && Race().InPlay(id, remote)) {
            heard.push_back(&remote.state);
        }
    }
    return heard;
}

void CPlayerCtrlMP::Draw(bool showFootprint)
{
    for (const auto& [id, remote] : Race().Racers()) {
        // Remote ghosts, unplaced records and racers listed out are not drawn at all.
        if (id != rules->OwnId() && Race().InPlay(id, remote)) {
            DrawPlayer(id, showFootprint, true);
        }
    }
    CPlayerCtrl::Draw(showFootprint);
}
