// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One member floods chat, in the lobby and in a race, while the others read normally:
// the connection handlers hold the flooder to its bucket, count and report the excess,
// and never let chat push a receiver over its queue's cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "net/ClientRequests.h"
#include "net/NetHarness.h"
#include "net/ServerAnswers.h"

namespace {

constexpr int kFullBatch = 255;

// A full batch of chat lines, each filling the whole 255-byte field.
Messages FloodBatch(int firstLine)
{
    Messages batch;
    for (int i = 0; i < kFullBatch; ++i) {
        std::string text = "FLUT " + std::to_string(firstLine + i) + " ";
        text.resize(255, 'x');
        batch.push_back(EncodeRequest(ChatRequest{ChatText::FromString(text)}));
    }
    return batch;
}

size_t LogLinesWith(const TestWorld& world, const std::string& part)
{
    size_t count = 0;
    for (const std::string& line : world.LogLines()) {
        count += line.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

class ChatFlood : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(flooder.LogIn("FLUT"));
        ASSERT_TRUE(reader1.LogIn("LESER1"));
        ASSERT_TRUE(reader2.LogIn("LESER2"));
    }
    // The flooder and both readers in one running race.
    void StartRace()
    {
        const int id = flooder.CreateGame("RACE", 4, {0});
        ASSERT_GE(id, 0);
        ASSERT_EQ(reader1.Join(static_cast<uint16_t>(id)), 1);
        ASSERT_EQ(reader2.Join(static_cast<uint16_t>(id)), 1);
        for (LocalClient* client : {&flooder, &reader1, &reader2}) {
            ASSERT_EQ(client->Simple(MessageType::Ready), 1);
        }
    }
    // Floods `batches` full batches; each reader reads after each one. The chat lines
    // each reader got; false when a reader's connection ended.
    bool Flood(int batches, size_t& got1, size_t& got2, bool& racing)
    {
        got1 = got2 = 0;
        racing = true;
        for (int b = 0; b < batches; ++b) {
            Messages answers;
            if (!flooder.Exchange(FloodBatch(b * kFullBatch), answers)) {
                return false;
            }
            for (auto [reader, got] : {std::pair{&reader1, &got1}, std::pair{&reader2, &got2}}) {
                if (!reader->Exchange({}, answers)) {
                    return false;
                }
                *got += CountOf(answers, MessageType::ChatLine);
                racing = racing && CountOf(answers, MessageType::Positions) == 1;
            }
        }
        return true;
    }

    TestWorld world;
    LevelFolder levels{1};
    CGameRegistry registry{true, levels.Path(), world.Environment()};
    LocalClient flooder{registry};
    LocalClient reader1{registry};
    LocalClient reader2{registry};
};

TEST_F(ChatFlood, TheOthersGetTheBurstThenOneLineASecondAndStayConnected)
{
    struct Where {
        const char* name;
        bool race;
    };
    for (const Where where : {Where{"lobby", false}, Where{"race", true}}) {
        SCOPED_TRACE(where.name);
        if (where.race) {
            StartRace();
        }
        const uint64_t droppedBefore = flooder.Handler().GetChatDropped();
        size_t got1 = 0;
        size_t got2 = 0;
        bool racing = false;
        ASSERT_TRUE(Flood(4, got1, got2, racing));
        EXPECT_EQ(got1, CServerClient::kChatBurst);
        EXPECT_EQ(got2, CServerClient::kChatBurst);
        EXPECT_EQ(racing, where.race);
        EXPECT_EQ(flooder.Handler().GetChatDropped() - droppedBefore, 4u * kFullBatch - CServerClient::kChatBurst);

        world.Advance(1);
        ASSERT_TRUE(Flood(2, got1, got2, racing));
        EXPECT_EQ(got1, 1u);
        EXPECT_EQ(got2, 1u);
        EXPECT_EQ(reader1.Handler().GetChatSkipped(), 0u);
        world.Advance(60); // refills the bucket for the next place too
    }
}

TEST_F(ChatFlood, AFlooderIsReportedOnceAMinuteWithTheLinesDropped)
{
    size_t got1 = 0;
    size_t got2 = 0;
    bool racing = false;
    ASSERT_TRUE(Flood(2, got1, got2, racing));
    world.Advance(30);
    ASSERT_TRUE(Flood(2, got1, got2, racing));
    EXPECT_EQ(LogLinesWith(world, "zu viel Chat"), 1u);
    EXPECT_TRUE(world.Logged("Verbindung " + std::to_string(flooder.id) + " schickt zu viel Chat: 1 Zeilen verworfen"));

    world.Advance(30);
    ASSERT_TRUE(Flood(1, got1, got2, racing));
    EXPECT_EQ(LogLinesWith(world, "zu viel Chat"), 2u);
    // The second line counts every line held back after the first line, up to its own;
    // each pause only refilled the burst.
    const uint64_t sinceFirst = 4 * kFullBatch - 2 * CServerClient::kChatBurst;
    EXPECT_TRUE(world.Logged("schickt zu viel Chat: " + std::to_string(sinceFirst) + " Zeilen verworfen"));
    EXPECT_EQ(flooder.Handler().GetChatDropped(), 5 * kFullBatch - 3 * CServerClient::kChatBurst);
}

TEST_F(ChatFlood, AReceiverWithAHalfFullQueueSkipsChatInsteadOfBeingDropped)
{
    // Fills the reader's queue to 100 bytes under the chat limit with answers it has not
    // read yet (the room left is less than one chat line).
    size_t queued = 0;
    while (queued + 100 < CServerClient::kChatQueueLimit) {
        const size_t room = CServerClient::kChatQueueLimit - queued - 100;
        const std::vector<uint8_t> bulk(std::min<size_t>(room, 60000), 'm');
        std::unique_ptr<CMessage> answer = EncodeMapFileAnswer(bulk.data(), bulk.size());
        const size_t header = answer->size - bulk.size();
        if (room <= header) {
            break;
        }
        const std::vector<uint8_t> fitted(std::min<size_t>(room - header, 60000), 'm');
        answer = EncodeMapFileAnswer(fitted.data(), fitted.size());
        queued += answer->size;
        reader1.Handler().QueueMessage(std::move(answer));
    }
    size_t got1 = 0;
    size_t got2 = 0;
    bool racing = false;
    Messages answers;
    ASSERT_TRUE(flooder.Exchange(FloodBatch(0), answers));
    ASSERT_TRUE(reader1.Exchange({}, answers)) << "chat must never overflow a receiver";
    EXPECT_EQ(CountOf(answers, MessageType::ChatLine), 0u);
    EXPECT_EQ(reader1.Handler().GetChatSkipped(), CServerClient::kChatBurst);
    ASSERT_TRUE(reader2.Exchange({}, answers));
    EXPECT_EQ(CountOf(answers, MessageType::ChatLine), CServerClient::kChatBurst);

    world.Advance(1);
    ASSERT_TRUE(Flood(1, got1, got2, racing));
    EXPECT_EQ(got1, 1u) << "a drained queue takes chat again";
}

} // namespace
