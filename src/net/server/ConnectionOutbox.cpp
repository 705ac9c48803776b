// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/server/ConnectionOutbox.h"

#include <utility>

#include "net/server/ServerClient.h"

void CConnectionOutbox::Add(uint16_t playerId, CServerClient* connection)
{
    std::lock_guard<std::mutex> lock(mutex);
    // A newer connection under the same id replaces the older entry.
    connections[playerId] = connection;
}

void CConnectionOutbox::Remove(uint16_t playerId, const CServerClient* connection)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = connections.find(playerId);
    // The pointer must match, so an older connection ending after a newer one entered under the
    // same id leaves the newer one in place.
    if (found != connections.end() && found->second == connection) {
        connections.erase(found);
    }
}

void CConnectionOutbox::Send(uint16_t playerId, std::unique_ptr<CMessage> message)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = connections.find(playerId);
    if (found != connections.end()) {
        // The queueing happens under the table's mutex, so Remove cannot take the connection out
        // in between; a message for an id not in the table is dropped.
        found->second->QueueMessage(std::move(message));
    }
}

void CConnectionOutbox::SendChat(uint16_t playerId, uint16_t senderId, const ChatText& text)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = connections.find(playerId);
    if (found != connections.end()) {
        found->second->QueueChatLine(senderId, text);
    }
}
