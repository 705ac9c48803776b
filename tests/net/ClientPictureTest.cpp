// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The client's picture of the game on its own, without a thread or a connection: the
// shortest answer of every type from the message table, the requests it asks for itself,
// and the counts that tell a reader of its racers when to take them over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/ClientRequests.h"
#include "net/MessageTable.h"
#include "net/ServerAnswers.h"
#include "net/client/ClientPicture.h"

namespace {

// A picture whose requests are collected by type instead of sent.
class PictureTest : public ::testing::Test {
protected:
    bool Handle(std::unique_ptr<CMessage> message) { return picture.HandleMessage(*message); }

    std::vector<uint8_t> requested;
    CClientPicture picture{[this](RequestList requests) {
        for (const auto& request : requests) {
            requested.push_back(RequestType(*request));
        }
        return true;
    }};
};

// A zeroed answer of that length with its type and status.
std::unique_ptr<CMessage> Zeroed(uint8_t type, uint16_t length)
{
    auto message = std::make_unique<CMessage>(length);
    if (length >= 4) {
        message->GetData()[0] = static_cast<uint8_t>(length >> 8);
        message->GetData()[1] = static_cast<uint8_t>(length);
        message->GetData()[2] = type;
        message->GetData()[3] = static_cast<uint8_t>(ReplyStatus::Ok);
    }
    return message;
}

// The table's shortest answer is enough for every type the picture handles, and one byte
// less fails the batch; a type it does not handle is skipped at any length.
TEST_F(PictureTest, EveryAnswerOfItsTablesShortestLengthIsTakenAndOneByteLessFails)
{
    for (const MessageInfo& info : kMessageTable) {
        if (info.answerLength == 0) {
            continue; // the server never sends it
        }
        SCOPED_TRACE(info.answerName);
        const auto type = static_cast<uint8_t>(info.type);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(Handle(Zeroed(type, info.answerLength)));
        const bool unknown = testing::internal::GetCapturedStderr().find("Unknown message type") != std::string::npos;
        testing::internal::GetCapturedStdout();
        testing::internal::CaptureStderr();
        EXPECT_NE(Handle(Zeroed(type, static_cast<uint16_t>(info.answerLength - 1))), !unknown);
        testing::internal::GetCapturedStderr();
    }
}

TEST_F(PictureTest, ARoundStartAsksForThePlayersOfTheGameItIsIn)
{
    ASSERT_TRUE(Handle(EncodeRoundStartAnswer(RoundStartAnswer{})));
    EXPECT_EQ(requested, (std::vector<uint8_t>{9})) << "in no game: the lobby's players";
    requested.clear();
    ASSERT_TRUE(Handle(EncodeCreateGameAnswer(ReplyStatus::Ok, 3)));
    ASSERT_TRUE(Handle(EncodeRoundStartAnswer(RoundStartAnswer{})));
    EXPECT_EQ(requested, (std::vector<uint8_t>{18, 19}));
}

// A reader that flies its own copy of the racers takes records over when `positions` has
// moved on and lets its ghosts rise when `roundStarts` has; nothing else moves them.
TEST_F(PictureTest, TheCountsOfTheRacersCopyMoveOnWithTheAnswersThatChangeThem)
{
    struct Case {
        const char* what;
        std::function<void()> answer;
        bool positions;
        bool roundStarts;
    };
    const PositionsAnswer racers{{5}, {PlayerStateBlock{}}};
    const Case cases[] = {
        {"positions", [&] { ASSERT_TRUE(Handle(EncodePositionsAnswer(racers))); }, true, false},
        {"round start", [&] { ASSERT_TRUE(Handle(EncodeRoundStartAnswer(RoundStartAnswer{}))); }, false, true},
        {"refused round start",
         [&] {
             auto refused = EncodeRoundStartAnswer(RoundStartAnswer{});
             refused->GetData()[3] = static_cast<uint8_t>(ReplyStatus::Refused);
             ASSERT_TRUE(Handle(std::move(refused)));
         },
         false, false},
        {"players", [&] { ASSERT_TRUE(Handle(EncodeGamePlayersAnswer(ReplyStatus::Ok, {}))); }, false, false},
        {"time", [&] { ASSERT_TRUE(Handle(EncodeTimeAnswer(7))); }, false, false},
        {"leaving the game", [&] { picture.Leave(); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RemoteTaxiCopy before = picture.CopyRemoteTaxisCounted();
        c.answer();
        const RemoteTaxiCopy after = picture.CopyRemoteTaxisCounted();
        EXPECT_EQ(after.positions != before.positions, c.positions);
        EXPECT_EQ(after.roundStarts != before.roundStarts, c.roundStarts);
    }
    EXPECT_TRUE(picture.CopyRemoteTaxis().empty()) << "leaving forgets the racers";
}

// A round start far ahead of the server's clock would count down for ever: beyond a
// minute it counts the usual seconds from now; nearer ones are the server's word.
TEST_F(PictureTest, ARoundStartFarAheadCountsTheUsualSecondsFromNow)
{
    const int64_t localSeconds = 500;
    struct Case {
        const char* name;
        bool synced;
        uint32_t startTime;
        int32_t secondsLeft;
    };
    const Case cases[] = {
        {"the usual countdown", true, 1003, 3},
        {"a minute ahead", true, 1060, 60},
        {"a second beyond", true, 1061, static_cast<int32_t>(kRoundStartDelay)},
        {"the far future", true, 0xFFFFFFF0u, static_cast<int32_t>(kRoundStartDelay)},
        {"before the clock is known, judged when it is", false, 0xFFFFFFF0u, static_cast<int32_t>(kRoundStartDelay)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CClientPicture fresh{[](RequestList) { return true; }};
        fresh.SetClocks({[&] { return localSeconds; }, [] { return uint64_t{0}; }});
        if (c.synced) {
            ASSERT_TRUE(fresh.HandleMessage(*EncodeTimeAnswer(1000)));
        }
        RoundStartAnswer start{};
        start.startTime = c.startTime;
        testing::internal::CaptureStderr(); // the line that says a start was moved
        ASSERT_TRUE(fresh.HandleMessage(*EncodeRoundStartAnswer(start)));
        if (!c.synced) {
            ASSERT_TRUE(fresh.HandleMessage(*EncodeTimeAnswer(1000)));
        }
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(fresh.SecondsToRoundStart(), c.secondsLeft);
    }
}

} // namespace
