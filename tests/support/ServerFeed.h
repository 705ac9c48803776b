// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Hands a client the server's answers directly, encoded as the server encodes them, so
// tests can put a client into any state of a race without a server or a thread.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/MemoryStream.h"
#include "net/ServerAnswers.h"
#include "net/client/Client.h"

class ServerFeed {
public:
    explicit ServerFeed(CClient* client) : client(client) { }

    void Feed(std::unique_ptr<CMessage> message) { EXPECT_TRUE(client->HandleMessage(*message)); }

    // Logged in as ownId, then the creator of gameId.
    void LoggedInAndCreated(uint16_t ownId, uint16_t gameId)
    {
        Feed(EncodeHelloAnswer(1234, ownId));
        Feed(EncodeCreateGameAnswer(ReplyStatus::Ok, gameId));
    }
    void RoundStart(const GameInfo& info, uint8_t slot = 0, uint32_t startTime = 0)
    {
        RoundStartAnswer answer;
        answer.info = info;
        answer.slot = slot;
        answer.startTime = startTime;
        Feed(EncodeRoundStartAnswer(answer));
    }
    // A level file (its "received" log line is swallowed).
    void MapFile(const std::string& text)
    {
        testing::internal::CaptureStdout();
        Feed(EncodeMapFileAnswer(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        testing::internal::GetCapturedStdout();
    }
    // The game's players, named PILOT<id>, with their wins.
    void Players(const std::vector<std::pair<uint16_t, uint8_t>>& winsById)
    {
        for (auto& message : PlayersAnswers(winsById)) {
            Feed(std::move(message));
        }
    }
    // The same answers in an answer batch of their own, as they come for a request sent
    // after the messages fed before (after a finish, they hold the final wins).
    void PlayersInBatch(const std::vector<std::pair<uint16_t, uint8_t>>& winsById)
    {
        std::vector<uint8_t> bytes;
        EncodeBatch(0, PlayersAnswers(winsById), bytes);
        CMemoryStream stream(bytes);
        EXPECT_TRUE(client->ReceiveBatch(stream));
    }

private:
    static std::vector<std::unique_ptr<CMessage>>
    PlayersAnswers(const std::vector<std::pair<uint16_t, uint8_t>>& winsById)
    {
        std::vector<PlayerIdent> idents;
        ScoresAnswer scores;
        for (const auto& [id, wins] : winsById) {
            idents.push_back({id, PlayerName::FromString("PILOT" + std::to_string(id))});
            ScoreRecord record;
            record.wins = wins;
            scores.ids.push_back(id);
            scores.records.push_back(record);
        }
        std::vector<std::unique_ptr<CMessage>> answers;
        answers.push_back(EncodeGamePlayersAnswer(ReplyStatus::Ok, idents));
        answers.push_back(EncodeScoresAnswer(ReplyStatus::Ok, scores));
        return answers;
    }

    CClient* client;
};
