// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/WireRecords.h"

void GameInfo::Read(CWireReader& in, size_t offset, IdOrder order)
{
    id = order == IdOrder::BigEndian ? in.U16BE(offset) : in.U16LE(offset);
    name.Read(in, offset + 2);
    hasPassword = in.U8(offset + 17);
    state = static_cast<GameState>(in.U8(offset + 18));
    memberCount = in.U8(offset + 19);
    playerCount = in.U8(offset + 20);
    maxPlayers = in.U8(offset + 21);
    lateJoin = in.U8(offset + 22);
    spectatorsAllowed = in.U8(offset + 23);
    roundCount = in.U8(offset + 24);
    currentRound = in.U8(offset + 25);
}

void GameInfo::Write(CWireWriter& out, size_t offset, IdOrder order) const
{
    if (order == IdOrder::BigEndian) {
        out.U16BE(offset, id);
    } else {
        out.U16LE(offset, id);
    }
    name.Write(out, offset + 2);
    out.U8(offset + 17, hasPassword);
    out.U8(offset + 18, static_cast<uint8_t>(state));
    out.U8(offset + 19, memberCount);
    out.U8(offset + 20, playerCount);
    out.U8(offset + 21, maxPlayers);
    out.U8(offset + 22, lateJoin);
    out.U8(offset + 23, spectatorsAllowed);
    out.U8(offset + 24, roundCount);
    out.U8(offset + 25, currentRound);
}

void PlayerIdent::Read(CWireReader& in, size_t offset)
{
    id = in.U16BE(offset);
    name.Read(in, offset + 2);
}

void PlayerIdent::Write(CWireWriter& out, size_t offset) const
{
    out.U16BE(offset, id);
    name.Write(out, offset + 2);
}

void ScoreRecord::Read(CWireReader& in, size_t offset)
{
    wins = in.U8(offset + 2);
    status = static_cast<PlayerStatus>(in.U8(offset + 3));
    role = static_cast<PlayerRole>(in.U8(offset + 4));
    in.U8(offset + 5); // reserved, but part of the record's length
}

void ScoreRecord::Write(CWireWriter& out, size_t offset) const
{
    out.U16BE(offset, 0);
    out.U8(offset + 2, wins);
    out.U8(offset + 3, static_cast<uint8_t>(status));
    out.U8(offset + 4, static_cast<uint8_t>(role));
    out.U8(offset + 5, 0);
}

void PlayerStateBlock::Read(CWireReader& in, size_t offset)
{
    fuel = in.F32LE(offset);
    damage = in.F32LE(offset + 8);
    roll = in.F32LE(offset + 16);
    heading = in.F32LE(offset + 20);
    pitch = in.F32LE(offset + 24);
    velocityX = in.F32LE(offset + 28);
    velocityZ = in.F32LE(offset + 32);
    positionX = in.F32LE(offset + 36);
    positionY = in.F32LE(offset + 40);
    positionZ = in.F32LE(offset + 44);
    for (size_t i = 0; i < footprint.size(); ++i) {
        footprint[i] = in.F32LE(offset + 48 + 4 * i);
    }
    in.U8(offset + kSize - 1); // reserved tail, but part of the record's length
}

void PlayerStateBlock::Write(CWireWriter& out, size_t offset) const
{
    static constexpr uint8_t kZeros[kSize] = {};
    out.Bytes(offset, kZeros, kSize);
    out.F32LE(offset, fuel);
    out.F32LE(offset + 8, damage);
    out.F32LE(offset + 16, roll);
    out.F32LE(offset + 20, heading);
    out.F32LE(offset + 24, pitch);
    out.F32LE(offset + 28, velocityX);
    out.F32LE(offset + 32, velocityZ);
    out.F32LE(offset + 36, positionX);
    out.F32LE(offset + 40, positionY);
    out.F32LE(offset + 44, positionZ);
    for (size_t i = 0; i < footprint.size(); ++i) {
        out.F32LE(offset + 48 + 4 * i, footprint[i]);
    }
}

void LevelEntry::Read(CWireReader& in, size_t offset)
{
    index = in.U8(offset);
    fileName.Read(in, offset + 1);
    shortName.Read(in, offset + 21);
    number = in.U8(offset + 31);
}

void LevelEntry::Write(CWireWriter& out, size_t offset) const
{
    out.U8(offset, index);
    fileName.Write(out, offset + 1);
    shortName.Write(out, offset + 21);
    out.U8(offset + 31, number);
}
