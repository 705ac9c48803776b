// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A taxi's record and its wire block, both ways, field by field in one place: the client
// sends its own taxi as a block and reads the others' blocks into records, and the server's
// bots read their rivals' blocks the same way a player's game does.
// Threading: plain functions on values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "body/PlayerState.h"
#include "body/RemoteTaxi.h"
#include "net/WireRecords.h"

inline PlayerStateBlock BlockOfRecord(const PlayerState& record)
{
    PlayerStateBlock block;
    block.fuel = record.fuel;
    block.damage = record.damage;
    block.roll = record.roll;
    block.heading = record.heading;
    block.pitch = record.pitch;
    block.velocityX = record.velocityX;
    block.velocityZ = record.velocityZ;
    block.positionX = record.positionX;
    block.positionY = record.positionY;
    block.positionZ = record.positionZ;
    for (size_t i = 0; i < block.footprint.size(); ++i) {
        block.footprint[i] = record.footprint[i / 2][i % 2];
    }
    return block;
}

// Copies only what the block carries; the record's other fields stay as they are.
inline void CopyBlockToRecord(const PlayerStateBlock& block, PlayerState& record)
{
    record.fuel = block.fuel;
    record.damage = block.damage;
    record.roll = block.roll;
    record.heading = block.heading;
    record.pitch = block.pitch;
    record.velocityX = block.velocityX;
    record.velocityZ = block.velocityZ;
    record.positionX = block.positionX;
    record.positionY = block.positionY;
    record.positionZ = block.positionZ;
    for (size_t i = 0; i < block.footprint.size(); ++i) {
        record.footprint[i / 2][i % 2] = block.footprint[i];
    }
}

// A racer's record from its block: the rest zero, the taxi's size, alive with full timers,
// placed once the racer has sent a block at all (the server relays zeros until then).
RemoteTaxi RacerOfBlock(uint16_t id, const PlayerStateBlock& block);
