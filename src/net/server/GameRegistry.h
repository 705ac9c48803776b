// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The table a server's connections share: its race levels, the games that exist and, in
// multi-game mode, the lobby of logged-in connections that are in no game.
//
// A game is created with its creator already in it and only then listed, so it can
// neither be joined before its creator nor be left behind when the creator cannot join
// (a maximum of 0 players, say). A game whose last player leaves is closed at once and
// taken off the list.
//
// The registry also holds the outbox that maps each connected player's id to its
// connection's queue: the games send through it and know their members by id only.
//
// Threading: any connection thread. The registry's mutex guards the lobby and the game
// list; it may be held while a connection's queue or ident lock is taken, and is never
// held together with a game's mutex or the outbox's lock: games are looked up under it
// and used after.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/ClientRequests.h"
#include "net/WireRecords.h"
#include "net/server/ConnectionOutbox.h"
#include "net/server/GameSession.h"
#include "net/server/JoinGuard.h"
#include "net/server/ServerContext.h"

class CServerClient;

class CGameRegistry {
public:
    CGameRegistry(bool multiGame, const std::string& levelDir, ServerEnvironment env = DefaultServerEnvironment());
    CGameRegistry(const CGameRegistry&) = delete;
    CGameRegistry& operator=(const CGameRegistry&) = delete;

    bool IsMultiGame() const { return multiGame; }
    // Wrong passwords per peer address, shared by all connections.
    CJoinGuard& JoinGuard() { return joinGuard; }
    const CServerContext& Context() const { return *context; }
    // Every connection enters it with its player id while it exists.
    CConnectionOutbox& Outbox() { return outbox; }

    size_t GetLevelCount() const { return context->Levels().Count(); }
    void GetLevelEntries(std::vector<LevelEntry>& out) const { out = context->Levels().Entries(); }
    bool GetLevelPath(uint8_t key, std::string& path) const { return context->Levels().GetPath(key, path); }

    // The new game with creator as its first member, or null: single-game mode with a
    // game present, no free game id, or the creator refused by the game's own rules.
    std::shared_ptr<CGameSession> CreateGame(const CreateGameRequest& settings, CServerClient& creator);
    std::shared_ptr<CGameSession> FindGame(uint16_t id) const;
    // The game on success, else null.
    std::shared_ptr<CGameSession> JoinGame(uint16_t id, CServerClient& handler, const Password& password);
    // Takes the player out; a game left without players is removed.
    void LeaveGame(const std::shared_ptr<CGameSession>& game, uint16_t playerId);
    bool RemoveGame(uint16_t id);
    size_t GetGameCount() const;

    // A game-list answer: recordCount records, the listed games first, zero records after.
    struct GameListing {
        size_t recordCount = 0;
        std::vector<GameInfo> games;
    };

    // Joinable: games with room left and late join or still waiting; any other filter: all.
    uint16_t CountGames(EGameFilter filter) const;
    // Up to count games passing the filter in id order, starting at the first-th of them
    // (1-based; 0 means the first).
    void ListGames(EGameFilter filter, size_t count, uint16_t first, std::vector<GameInfo>& out) const;
    // Counts and lists from one look at the games, so a request that names no count of its
    // own gets no zero records from games that come or go meanwhile. A larger count than
    // there are games is padded with zero records.
    GameListing ListGames(const GameListRequest& request) const;

    void AddToLobby(CServerClient* handler);
    void RemoveFromLobby(CServerClient* handler);
    size_t GetLobbySize() const;
    void GetLobbyIdents(std::vector<PlayerIdent>& out) const;
    void BroadcastToLobby(uint16_t senderId, const ChatText& text);

    // A human may also take a bot's seat in a full game.
    static bool IsJoinable(const GameInfo& info, size_t bots = 0);
    // The listed games in id order, for the bot thread.
    std::vector<std::shared_ptr<CGameSession>> ListedGames() const;

private:
    struct Listed {
        GameInfo info;
        size_t bots = 0;
    };

    // The listed games' current records in id order, read without holding the registry's lock.
    std::vector<Listed> SnapshotGames() const;
    static size_t CountMatching(const std::vector<Listed>& infos, EGameFilter filter);
    static void PageMatching(const std::vector<Listed>& infos, EGameFilter filter, size_t count, uint16_t first,
                             std::vector<GameInfo>& out);

    const bool multiGame;
    std::shared_ptr<const CServerContext> context;
    CConnectionOutbox outbox; // declared before the games: it outlives them
    mutable std::mutex mutex;
    std::vector<CServerClient*> lobby;
    std::map<uint16_t, std::shared_ptr<CGameSession>> games;
    CJoinGuard joinGuard;
};
