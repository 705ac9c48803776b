// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where a game sends what its members are to hear: by player id to that player's queue of
// answers. A game knows its members by id only; whoever holds the connections maps the
// ids to their queues (CConnectionOutbox). A message for an id that has no queue (a bot,
// a connection already gone) is dropped.
// Threading: any thread; an implementation's own lock lies below every game's mutex.
#pragma once

#include <cstdint>
#include <memory>

#include "net/Message.h"
#include "net/WireRecords.h"

class IMemberOutbox {
public:
    // The queue owns the message from here on, under its usual limit.
    virtual void Send(uint16_t playerId, std::unique_ptr<CMessage> message) = 0;
    // A chat line, which a queue already half full skips.
    virtual void SendChat(uint16_t playerId, uint16_t senderId, const ChatText& text) = 0;

protected:
    ~IMemberOutbox() = default;
};
