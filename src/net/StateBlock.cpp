// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/StateBlock.h"

#include "rules/PlayerRules.h"

RemoteTaxi RacerOfBlock(uint16_t id, const PlayerStateBlock& block)
{
    RemoteTaxi taxi;
    PlayerState& record = taxi.state;
    record.id = id;
    // Only the block's fields are copied; the record's other fields keep the defaults of a fresh
    // RemoteTaxi.
    CopyBlockToRecord(block, record);
    // A racer whose block really is all zero also counts as not placed.
    taxi.placed = !(block == PlayerStateBlock{});
    record.SetTaxiSize();
    record.ghost = false;
    record.explodeTimer = CPlayerRules::kCrashSeconds;
    record.crashTimer = CPlayerRules::kCrashSeconds;
    return taxi;
}
