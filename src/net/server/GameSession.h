// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One race game on the server: its public GameInfo record, its password, and its members
// with their names and last state blocks. Its match (CMatch) holds the levels its creator
// chose and the racers' wins and status, and decides when the game starts (every player
// ready), when a round ends (the first win, or every player out), which level comes next
// and when the game is over; the session keeps the lock around it and sends the map
// files, round starts and chat lines to its members through the outbox.
//
// Ownership: shared. The registry holds a game while it is listed; a connection holds
// its own game while it is a member, so a game taken off the list lives until the last
// request that holds it has finished. Members are known by player id and name only;
// what they hear goes by id to the outbox (the registry's), which outlives every game.
//
// Computer drivers (bots) are members without a connection: the server's bot thread flies
// them and reports their blocks, wins and deaths through the same operations as players'
// requests. A game keeps them while a human is in it; a human joining a full game takes
// the seat of the highest-numbered bot.
//
// Threading: members' connection threads and the bot thread call everything; each operation holds the
// game's mutex, and while holding it may send through the outbox (its lock, then a
// member's queue lock), never the reverse and never the registry's lock. A round advance decides the new round under
// the mutex but reads the level file and writes its log line without it, so a slow disk or a stalled log holds up only
// the connection that ended the round; it then queues the announcement under the mutex again unless a newer advance has
// taken over.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "net/ClientRequests.h"
#include "net/Message.h"
#include "net/Protocol.h"
#include "net/ServerAnswers.h"
#include "net/WireRecords.h"
#include "net/server/IdPool.h"
#include "net/server/Match.h"
#include "net/server/MemberOutbox.h"

class CServerContext;

class CGameSession {
public:
    // A round starts this many seconds after it is announced.
    static constexpr uint32_t kStartDelay = kRoundStartDelay;
    static constexpr size_t kMaxLevels = CMatch::kMaxLevels;

    // The outbox is not owned and outlives the game.
    CGameSession(const CreateGameRequest& settings, std::shared_ptr<const CServerContext> context,
                 IMemberOutbox& outbox);
    CGameSession(const CGameSession&) = delete;
    CGameSession& operator=(const CGameSession&) = delete;

    // False when every game id is in use; such a game must not be used.
    bool HasId() const { return idLease.IsValid(); }
    uint16_t GetId() const { return idLease.Get(); }

    // Refused when the game is full, running without late join, closed, or when it has a
    // password and the given one differs in its first 10 characters. The first member
    // becomes the creator.
    bool AddPlayer(const PlayerIdent& player, const Password& password);
    // A member logged in again under a new name.
    void Rename(uint16_t playerId, const PlayerName& name);
    // Whether the game has a password and the given one is not it (as AddPlayer compares).
    // The password never changes once the game exists, so this needs no lock.
    bool IsWrongPassword(const Password& given) const;
    // Up to `count` bots join, named BOT-1, BOT-2, ..., ready at once; never more than the
    // seats left. The number that joined.
    size_t AddBots(size_t count);
    // True when this removed the last human player: the game is then closed for good, its
    // bots leave, so no one can join it between its emptying and its removal from the
    // registry. Otherwise, when no one is left racing in the running round, the next round
    // starts.
    bool RemovePlayer(uint16_t playerId);
    // The host's server is going away: a game not yet finished ends now, in the lobby or in
    // any round. Every member hears a RoundStart that shows the game finished with its
    // current round still below its round count, which is how a client tells this end
    // from one after the last round. False when the game had finished already.
    bool EndEarly();
    bool IsClosed() const;
    bool IsMember(uint16_t playerId) const;

    GameInfo GetInfo() const;
    // The record and how many of its players are bots (seats a human can take).
    GameInfo GetInfo(size_t& bots) const;
    bool IsRunning() const;

    // Only the creator may change the level list.
    bool AddLevel(uint16_t playerId, uint8_t key);
    bool RemoveLevel(uint16_t playerId, uint8_t position);
    bool GetRoundLevel(uint8_t index, uint8_t& key) const;

    // Refused for a non-member, an empty level list or a finished game (it stays finished
    // until everyone has left). The last player to be ready starts round 0. A Ready during
    // a running round (a late joiner) leaves the race running.
    bool SetReady(uint16_t playerId);
    // The sender's taxi is out of the round; when no one racing in the round is left
    // racing, the next round starts (a late joiner waiting for it does not hold it up).
    // Counts only for a racer of the running round once it has begun.
    bool PlayerOut(uint16_t playerId);
    // The sender landed on the goal: one win, then the next round. Counts only for a racer
    // of the running round once it has begun, so a second landing reported a moment later
    // can neither win the next round nor skip it.
    bool RoundWon(uint16_t playerId);
    void SetStateBlock(uint16_t playerId, const PlayerStateBlock& block);

    // Non-spectator members in id order.
    void GetPlayerIdents(std::vector<PlayerIdent>& out) const;
    void GetScores(ScoresAnswer& out) const;
    void GetPositions(PositionsAnswer& out) const;
    // The Positions message for an answer batch while the game runs, else null.
    std::unique_ptr<CMessage> ComposePositionsIfRunning() const;
    // Every member hears the chat line, the sender included.
    void BroadcastChat(uint16_t senderId, const ChatText& text);

    // What the bot thread needs of the game in one look.
    struct RacerView {
        uint16_t id = 0;
        bool bot = false;
        PlayerName name;
        PlayerStatus status = PlayerStatus::Joined;
        uint8_t slot = 0; // start slot in the announced round
        PlayerStateBlock block;
    };
    struct BotView {
        bool hasBots = false;
        bool running = false;
        uint32_t roundSerial = 0; // the announced round; 0 before the first
        uint32_t roundStartTime = 0;
        uint8_t levelKey = 0;
        std::vector<RacerView> racers; // non-spectator members in id order
    };
    BotView GetBotView() const;

private:
    // Who a member is; its status and wins are the match's.
    struct SessionMember {
        PlayerName name;
        PlayerStateBlock stateBlock;
        PlayerRole role = PlayerRole::Player;
        uint8_t slot = 0;
        // A bot's own number and player id (given back when it leaves); none for a human.
        uint8_t botNumber = 0;
        std::unique_ptr<CIdLease> botId;
    };

    // The caller holds mutex.
    GameInfo InfoLocked() const; // info with the match's state and rounds
    size_t HumanCountLocked() const;
    // A full game's seat for a human: the highest-numbered bot leaves. False without bots.
    bool FreeSeatFromBotLocked();
    void RemoveMemberLocked(std::map<uint16_t, SessionMember>::iterator found);
    void GetPositionsLocked(PositionsAnswer& out) const;
    void QueueRoundMaps(const std::vector<uint8_t>& bytes);
    void QueueRoundStarts();

    // The caller does not hold mutex.
    void Announce(const std::optional<CMatch::Advance>& next);
    bool ReadRoundMap(const CMatch::Advance& next, std::vector<uint8_t>& bytes) const;
    void LogRound(const CMatch::Advance& next) const;

    CIdLease idLease;
    std::shared_ptr<const CServerContext> context;
    IMemberOutbox& outbox;
    mutable std::mutex mutex;
    GameInfo info; // state, roundCount and currentRound come from the match
    std::map<uint16_t, SessionMember> members;
    CMatch match;
    Password password;
    bool closed = false;
};
