// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game as the race set-up's tests stand in for it (shared by the set-up's own tests
// and those against a hostile server).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/DataPaths.h"
#include "core/Settings.h"
#include "net/NetHarness.h"
#include "net/client/Client.h"
#include "net/server/Server.h"
#include "save/ScoreStore.h"
#include "view/GameControl.h"

// What the race set-up asks of the game: the client, the local server on the race port
// (serving the working folder's race levels, as the game's does), the scores.
class SetupGame : public IGameControl {
public:
    explicit SetupGame(uint16_t racePort, uint32_t answerTimeoutMs = CClient::kAnswerTimeoutMs)
        : port(racePort), answerTimeoutMs(answerTimeoutMs)
    {
    }

    CClient* GetClient() override
    {
        if (client == nullptr) {
            client = std::make_unique<CClient>(&scores, 20, 20);
            client->SetAnswerTimeout(answerTimeoutMs);
        }
        return client.get();
    }
    CClient* ExistingClient() override { return client.get(); }
    void DeleteClient() override { client.reset(); }
    CServer* GetServer() override
    {
        if (server == nullptr) {
            server = std::make_unique<CServer>(port, false, datapaths::kRaceLevelFolder, world.Environment());
            if (!server->Start()) {
                return nullptr;
            }
        }
        return server.get();
    }
    void DeleteServer() override { server.reset(); }
    uint16_t GetRacePort() const override { return port; }
    ScoreStore& Scores() override { return scores; }
    CSettings& Settings() override { return settings; }

    // Play is not the set-up's business.
    bool StartLevel(int) override { return false; }
    bool StartNextLevel() override { return false; }
    bool ContinueAfterLevel() override { return false; }
    bool Save(bool) override { return false; }
    void EndToMainMenu() override { }
    CompletedLevel HoldCompletedLevel() override { return {}; }
    bool CanRestartLevel() const override { return false; }
    bool RestartLevel() override { return false; }
    bool EnterRace(int) override { return false; }
    void LeaveRace() override { }
    bool RaceLevelFailed() const override { return false; }
    ERaceEnd RaceEnd() const override { return raceEnd; }
    void NoteRaceEnd(ERaceEnd end) override { raceEnd = end; }
    bool InRace() const override { return false; }
    ERaceEnd raceEnd = ERaceEnd::NONE;
    void ForgetRaceLevelFailure() override { }
    std::vector<RankingRow> RaceRanking() override { return {}; }

    TestWorld world;
    ScoreStore scores;
    CSettings settings{std::filesystem::path()}; // in memory only
    std::unique_ptr<CClient> client;
    std::unique_ptr<CServer> server;
    uint16_t port;
    uint32_t answerTimeoutMs;
};
