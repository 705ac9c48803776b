// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A rival's record as both ends of the wire make it from its position block: a player's
// game for the taxis it draws and meets, the server's bots for the taxis they avoid.
#include <gtest/gtest.h>

#include <cstdint>

#include "body/PlayerState.h"
#include "body/RemoteTaxi.h"
#include "net/StateBlock.h"
#include "net/WireRecords.h"
#include "rules/PlayerRules.h"

namespace {

PlayerStateBlock FlyingBlock()
{
    PlayerStateBlock block;
    block.fuel = 61.5f;
    block.damage = 12.0f;
    block.roll = -0.25f;
    block.heading = 1.5f;
    block.pitch = 0.125f;
    block.velocityX = 0.75f;
    block.velocityZ = -1.25f;
    block.positionX = 4.0f;
    block.positionY = 2.5f;
    block.positionZ = -3.0f;
    for (size_t i = 0; i < block.footprint.size(); ++i) {
        block.footprint[i] = 0.1f * static_cast<float>(i) - 0.35f;
    }
    return block;
}

TEST(RacerOfBlock, ARacerIsPlacedOnceItSentABlockAndAlwaysAliveWithItsBlockAndSize)
{
    struct Case {
        const char* what;
        PlayerStateBlock block;
        bool placed;
    };
    PlayerStateBlock onlyHeading; // a racer at the origin that has turned has sent its block
    onlyHeading.heading = 0.5f;
    const Case cases[] = {
        {"nothing sent yet: the server relays zeros", PlayerStateBlock{}, false},
        {"a block in flight", FlyingBlock(), true},
        {"a block that differs from zeros in one field", onlyHeading, true},
    };
    for (const Case& c : cases) {
        const RemoteTaxi taxi = RacerOfBlock(7, c.block);
        const PlayerState& record = taxi.state;
        EXPECT_EQ(taxi.placed, c.placed) << c.what;
        EXPECT_EQ(record.id, 7) << c.what;
        EXPECT_EQ(BlockOfRecord(record), c.block) << c.what;
        EXPECT_FALSE(record.ghost) << c.what;
        EXPECT_EQ(record.explodeTimer, CPlayerRules::kCrashSeconds) << c.what;
        EXPECT_EQ(record.crashTimer, CPlayerRules::kCrashSeconds) << c.what;
        EXPECT_EQ(record.length, TaxiSize::kLength) << c.what;
        EXPECT_EQ(record.width, TaxiSize::kWidth) << c.what;
        EXPECT_EQ(record.height, TaxiSize::kHeight) << c.what;
        EXPECT_EQ(record.lives, 0) << c.what;
        EXPECT_EQ(record.itemScore, 0) << c.what;
    }
}

TEST(RacerOfBlock, CopyingABlockLeavesTheRecordsOwnFieldsAsTheyAre)
{
    RemoteTaxi taxi = RacerOfBlock(3, FlyingBlock());
    taxi.state.ghost = true;
    taxi.state.explodeTimer = 1.0f;
    taxi.state.lives = 2;
    PlayerStateBlock moved = FlyingBlock();
    moved.positionX = 9.0f;
    CopyBlockToRecord(moved, taxi.state);
    EXPECT_EQ(taxi.state.positionX, 9.0f);
    EXPECT_TRUE(taxi.state.ghost);
    EXPECT_EQ(taxi.state.explodeTimer, 1.0f);
    EXPECT_EQ(taxi.state.lives, 2);
    EXPECT_EQ(taxi.state.id, 3);
}

} // namespace
