// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/server/GameSession.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "net/server/ServerContext.h"

namespace {

bool PasswordsMatch(const Password& given, const Password& stored)
{
    // At most the stored array's length is compared, and the comparison stops early where both
    // hold a zero byte.
    return std::strncmp(reinterpret_cast<const char*>(given.bytes.data()),
                        reinterpret_cast<const char*>(stored.bytes.data()), stored.bytes.size()) == 0;
}

} // namespace

CGameSession::CGameSession(const CreateGameRequest& settings, std::shared_ptr<const CServerContext> context,
                           IMemberOutbox& outbox)
    : idLease(context->GameIds()), context(std::move(context)), outbox(outbox)
{
    // The id comes from a lease on the context's game ids, which the session keeps as a member for
    // as long as it exists.
    info.id = idLease.Get();
    info.name = settings.name;
    info.maxPlayers = settings.maxPlayers;
    info.lateJoin = settings.lateJoin;
    info.spectatorsAllowed = settings.spectatorsAllowed;
    // A password is stored, and hasPassword set, only when the creator gave a non-empty one.
    if (!settings.password.IsEmpty()) {
        info.hasPassword = 1;
        password = settings.password;
    }
}

bool CGameSession::IsWrongPassword(const Password& given) const
{
    // A game without a stored password takes any given password.
    return !password.IsEmpty() && !PasswordsMatch(given, password);
}

bool CGameSession::AddPlayer(const PlayerIdent& player, const Password& given)
{
    std::optional<CMatch::Advance> next;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A join is refused when the game is closed, when its match has left Waiting and late join
        // is off, or when the password does not match.
        if (closed || (match.State() != GameState::Waiting && info.lateJoin == 0) ||
            (info.hasPassword == 1 && !PasswordsMatch(given, password))) {
            return false;
        }
        const uint16_t id = player.id;
        // A player already a member, or still known to the match, cannot join a second time.
        if (members.count(id) != 0 || match.IsIn(id)) {
            return false;
        }
        // A full game makes room only by dropping a bot; with no bots, the join is refused.
        if (info.playerCount >= info.maxPlayers) {
            if (!FreeSeatFromBotLocked()) {
                return false;
            }
            // The bot that gave up its seat may have been the last one racing.
            next = match.AdvanceIfNoneRacing();
        }
        SessionMember member;
        member.name = player.name;
        // The first member of an empty game becomes its Creator.
        member.role = members.empty() ? PlayerRole::Creator : PlayerRole::Player;
        members.emplace(id, std::move(member));
        match.Join(id, PlayerStatus::Joined);
        ++info.memberCount;
        ++info.playerCount;
    }
    // Announce takes the mutex itself, so it runs only after the scope above has released it;
    // std::mutex is not recursive.
    Announce(next);
    return true;
}

void CGameSession::Rename(uint16_t playerId, const PlayerName& name)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = members.find(playerId);
    // A bot's name stays fixed; only humans can rename.
    if (found != members.end() && found->second.botId == nullptr) {
        found->second.name = name;
    }
}

size_t CGameSession::AddBots(size_t count)
{
    std::lock_guard<std::mutex> lock(mutex);
    size_t added = 0;
    // Bots are added until count is reached, the game is full, or no player id can be leased.
    while (!closed && added < count && info.playerCount < info.maxPlayers) {
        auto lease = std::make_unique<CIdLease>(context->PlayerIds());
        if (!lease->IsValid()) {
            break;
        }
        const uint16_t id = lease->Get();
        SessionMember bot;
        bot.role = members.empty() ? PlayerRole::Creator : PlayerRole::Player;
        // Numbering starts at 1 in each call, so the first bot of a call is BOT-1.
        bot.botNumber = static_cast<uint8_t>(added + 1);
        bot.name = PlayerName::FromString("BOT-" + std::to_string(added + 1));
        bot.botId = std::move(lease);
        members.emplace(id, std::move(bot));
        // A bot joins as Ready, where a human joins as Joined and must still call SetReady.
        match.Join(id, PlayerStatus::Ready); // a bot is ready at once
        ++info.memberCount;
        ++info.playerCount;
        ++added;
    }
    return added;
}

bool CGameSession::FreeSeatFromBotLocked()
{
    auto highest = members.end();
    // The bot with the highest number gives up its seat: with BOT-1, BOT-2 and BOT-3 present,
    // BOT-3 leaves; on equal numbers the first in id order is kept.
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (it->second.botId != nullptr &&
            (highest == members.end() || it->second.botNumber > highest->second.botNumber)) {
            highest = it;
        }
    }
    if (highest == members.end()) {
        return false;
    }
    RemoveMemberLocked(highest);
    return true;
}

void CGameSession::RemoveMemberLocked(std::map<uint16_t, SessionMember>::iterator found)
{
    // The role is read before the erase, which invalidates the iterator.
    const bool spectator = found->second.role == PlayerRole::Spectator;
    match.Leave(found->first);
    members.erase(found);
    --info.memberCount;
    if (!spectator) {
        --info.playerCount;
    }
}

size_t CGameSession::HumanCountLocked() const
{
    size_t humans = 0;
    for (const auto& [id, member] : members) {
        // Spectators and bots are not counted.
        humans += member.botId == nullptr && member.role != PlayerRole::Spectator ? 1 : 0;
    }
    return humans;
}

bool CGameSession::RemovePlayer(uint16_t playerId)
{
    std::optional<CMatch::Advance> next;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = members.find(playerId);
        if (found == members.end()) {
            return false;
        }
        RemoveMemberLocked(found);
        // Once no human player is left, every remaining member is removed and the session closes;
        // nothing is announced, and the true return tells the registry to unlist it.
        if (HumanCountLocked() == 0) {
            // Bots race only with someone to race against: they leave with the last human.
            while (!members.empty()) {
                RemoveMemberLocked(members.begin());
            }
            closed = true;
            return true;
        }
        // The one who left may have been the last still racing, even in the countdown.
        next = match.AdvanceIfNoneRacing();
    }
    Announce(next);
    return false;
}

bool CGameSession::EndEarly()
{
    std::optional<CMatch::Advance> next;
    {
        std::lock_guard<std::mutex> lock(mutex);
        next = match.EndEarly();
    }
    Announce(next);
    // True only when the match produced an advance to announce.
    return next.has_value();
}

bool CGameSession::IsClosed() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return closed;
}

bool CGameSession::IsMember(uint16_t playerId) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return members.count(playerId) != 0;
}

GameInfo CGameSession::GetInfo() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return InfoLocked();
}

GameInfo CGameSession::InfoLocked() const
{
    // The stored record carries the fixed settings; the match's state and round numbers are filled
    // in at the time of the call.
    GameInfo current = info;
    current.state = match.State();
    current.roundCount = match.RoundCount();
    current.currentRound = match.CurrentRound();
    return current;
}

GameInfo CGameSession::GetInfo(size_t& bots) const
{
    std::lock_guard<std::mutex> lock(mutex);
    // Bots are counted under the same lock as the record, so the count and the record agree.
    bots = static_cast<size_t>(
        std::count_if(members.begin(), members.end(), [](const auto& entry) { return entry.second.botId != nullptr; }));
    return InfoLocked();
}

bool CGameSession::IsRunning() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return match.IsRunning();
}

bool CGameSession::AddLevel(uint16_t playerId, uint8_t key)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = members.find(playerId);
    // Only the Creator may change the level list, and the match may still refuse it.
    return found != members.end() && found->second.role == PlayerRole::Creator && match.AddLevel(key);
}

bool CGameSession::RemoveLevel(uint16_t playerId, uint8_t position)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = members.find(playerId);
    return found != members.end() && found->second.role == PlayerRole::Creator && match.RemoveLevel(position);
}

bool CGameSession::GetRoundLevel(uint8_t index, uint8_t& key) const
{
    std::lock_guard<std::mutex> lock(mutex);
    const std::optional<uint8_t> level = match.RoundLevel(index);
    if (!level) {
        return false;
    }
    key = *level;
    return true;
}

bool CGameSession::SetReady(uint16_t playerId)
{
    std::optional<CMatch::Advance> next;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The match decides whether this player may be Ready now; a true result may bring an
        // advance to announce.
        if (members.count(playerId) == 0 || !match.Ready(playerId, next)) {
            return false;
        }
    }
    Announce(next);
    return true;
}

bool CGameSession::PlayerOut(uint16_t playerId)
{
    std::optional<CMatch::Advance> next;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The current time is passed so the match can decide whether this out ends the round.
        if (members.count(playerId) == 0 || !match.Out(playerId, context->Now(), next)) {
            return false;
        }
    }
    Announce(next);
    return true;
}

bool CGameSession::RoundWon(uint16_t playerId)
{
    std::optional<CMatch::Advance> next;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (members.count(playerId) == 0 || !match.Won(playerId, context->Now(), next)) {
            return false;
        }
    }
    Announce(next);
    return true;
}

void CGameSession::SetStateBlock(uint16_t playerId, const PlayerStateBlock& block)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = members.find(playerId);
    if (found != members.end()) {
        found->second.stateBlock = block;
    }
}

void CGameSession::Announce(const std::optional<CMatch::Advance>& next)
{
    if (!next.has_value()) {
        return;
    }
    std::vector<uint8_t> map;
    // The map file is read before the lock is taken, and only for a round that starts rather than
    // a finished game; a failed read still sends the round starts, just without a map.
    const bool withMap = !next->finished && ReadRoundMap(*next, map);
    LogRound(*next);
    std::lock_guard<std::mutex> lock(mutex);
    // The match checks the serial against the current time and kStartDelay; a false result means
    // this advance is already outdated.
    if (!match.Announced(next->serial, context->Now(), kStartDelay)) {
        return; // a newer advance announces its own round
    }
    if (withMap) {
        QueueRoundMaps(map);
    }
    QueueRoundStarts();
}

// The level file is read once per round and copied to every racer.
bool CGameSession::ReadRoundMap(const CMatch::Advance& next, std::vector<uint8_t>& bytes) const
{
    const CLevelTable::EReadResult result = context->ReadLevel(next.levelKey, bytes);
    if (result == CLevelTable::EReadResult::Ok) {
        return true;
    }
    context->LogError("Spiel %u: Level %u nicht verschickt (%s)", static_cast<unsigned>(GetId()),
                      static_cast<unsigned>(next.levelKey),
                      result == CLevelTable::EReadResult::TooLong ? "zu lang fuer eine Nachricht" : "nicht lesbar");
    return false;
}

void CGameSession::LogRound(const CMatch::Advance& next) const
{
    // A finished game whose round is below the round count ended early; rounds are logged from 1,
    // so round 1 of 5 is logged as "2 von 5".
    if (next.finished && next.round < next.roundCount) {
        context->Log("Spiel %u: vorzeitig beendet in Runde %u von %u", static_cast<unsigned>(GetId()),
                     static_cast<unsigned>(next.round) + 1, static_cast<unsigned>(next.roundCount));
    } else if (next.finished) {
        context->Log("Spiel %u: beendet nach %u Runden", static_cast<unsigned>(GetId()),
                     static_cast<unsigned>(next.roundCount));
    } else {
        context->Log("Spiel %u: Runde %u von %u startet", static_cast<unsigned>(GetId()),
                     static_cast<unsigned>(next.round) + 1, static_cast<unsigned>(next.roundCount));
    }
}

void CGameSession::QueueRoundMaps(const std::vector<uint8_t>& bytes)
{
    for (auto& [id, member] : members) {
        // Bots get no map file: CBotGame loads its level itself from the level key.
        if (member.botId == nullptr && match.HearsAnnouncement(id)) {
            outbox.Send(id, EncodeMapFileAnswer(bytes.data(), bytes.size()));
        }
    }
}

void CGameSession::QueueRoundStarts()
{
    const GameInfo current = InfoLocked();
    uint8_t slot = 0;
    for (auto& [id, member] : members) {
        if (match.HearsAnnouncement(id)) {
            // Slots are numbered in id order among the members who hear the announcement, bots
            // included, because CBotGame passes them to each bot's BeginRound: members 5, 9 and 12
            // get slots 0, 1 and 2.
            member.slot = slot;
            if (member.botId == nullptr) {
                // Every human hears the same record and the same start time, and only their own
                // slot differs.
                outbox.Send(id, EncodeRoundStartAnswer(RoundStartAnswer{current, slot, match.RoundStartTime()}));
            }
            ++slot;
        }
    }
}

void CGameSession::GetPlayerIdents(std::vector<PlayerIdent>& out) const
{
    std::lock_guard<std::mutex> lock(mutex);
    out.clear();
    for (const auto& [id, member] : members) {
        // Spectators are left out of the player list, the scores and the positions alike.
        if (member.role != PlayerRole::Spectator) {
            out.push_back(PlayerIdent{id, member.name});
        }
    }
}

void CGameSession::GetScores(ScoresAnswer& out) const
{
    std::lock_guard<std::mutex> lock(mutex);
    out.ids.clear();
    out.records.clear();
    for (const auto& [id, member] : members) {
        if (member.role != PlayerRole::Spectator) {
            out.ids.push_back(id);
            // Each record pairs the player's wins and match status with the member's role.
            out.records.push_back(ScoreRecord{match.Wins(id), match.Status(id), member.role});
        }
    }
}

void CGameSession::GetPositions(PositionsAnswer& out) const
{
    std::lock_guard<std::mutex> lock(mutex);
    GetPositionsLocked(out);
}

void CGameSession::GetPositionsLocked(PositionsAnswer& out) const
{
    out.ids.clear();
    out.blocks.clear();
    for (const auto& [id, member] : members) {
        if (member.role != PlayerRole::Spectator) {
            out.ids.push_back(id);
            out.blocks.push_back(member.stateBlock);
        }
    }
}

std::unique_ptr<CMessage> CGameSession::ComposePositionsIfRunning() const
{
    PositionsAnswer positions;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A game not running gives null, so the caller sends nothing; the encoding happens after
        // the lock is released.
        if (!match.IsRunning()) {
            return nullptr;
        }
        GetPositionsLocked(positions);
    }
    return EncodePositionsAnswer(positions);
}

void CGameSession::BroadcastChat(uint16_t senderId, const ChatText& text)
{
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& [id, member] : members) {
        if (member.botId == nullptr) {
            // Chat goes only to humans, through the outbox by id.
            outbox.SendChat(id, senderId, text);
        }
    }
}

CGameSession::BotView CGameSession::GetBotView() const
{
    std::lock_guard<std::mutex> lock(mutex);
    BotView view;
    // A round counts as running for the bots only once it has been announced, so no bot flies
    // before its slot is assigned.
    view.running = match.IsRunning() && match.IsAnnounced();
    view.roundSerial = match.AnnouncedSerial();
    view.roundStartTime = match.RoundStartTime();
    // A match without a current level gives level key 0.
    view.levelKey = match.CurrentLevel().value_or(0);
    for (const auto& [id, member] : members) {
        view.hasBots = view.hasBots || member.botId != nullptr;
        if (member.role != PlayerRole::Spectator) {
            // Spectators are left out of the racers, but a spectating bot still counts toward
            // hasBots.
            view.racers.push_back(
                RacerView{id, member.botId != nullptr, member.name, match.Status(id), member.slot, member.stateBlock});
        }
    }
    return view;
}
