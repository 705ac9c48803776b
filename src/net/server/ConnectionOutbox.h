// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The registry's outbox: each connected player's id to its connection's queue. A
// connection enters with its player id when it is made and leaves before it goes away,
// so a game never sends to a connection that no longer exists.
//
//     outbox.Add(id, connection);           // the connection's constructor
//     outbox.Send(id, EncodeChatLine(...)); // a game, by id
//     outbox.Remove(id, connection);        // the connection's end
//
// Threading: any thread. The mutex guards the table; it is held while a connection's
// queue lock is taken (a game's mutex may be held around both), never the reverse.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "net/server/MemberOutbox.h"

class CServerClient;

class CConnectionOutbox final : public IMemberOutbox {
public:
    void Add(uint16_t playerId, CServerClient* connection);
    // Only the connection that entered under the id takes it out.
    void Remove(uint16_t playerId, const CServerClient* connection);

    void Send(uint16_t playerId, std::unique_ptr<CMessage> message) override;
    void SendChat(uint16_t playerId, uint16_t senderId, const ChatText& text) override;

private:
    std::mutex mutex;
    std::map<uint16_t, CServerClient*> connections; // not owned
};
