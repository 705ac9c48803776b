#include "net/server/GameSession.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "net/server/ServerClient.h"
#include "net/server/ServerContext.h"

namespace {

bool PasswordsMatch(const Password& given, const Password& stored)
{
    return std::strncmp(reinterpret_cast<const char*>(given.bytes.data()),
                        reinterpret_cast<const char*>(stored.bytes.data()), stored.bytes.size()) == 0;
}

} // namespace

CGameSession::CGameSession(const GameSettings& settings, std::shared_ptr<const CServerContext> context)
    : idLease(context->GameIds()), context(std::move(context))
{
    info.id = idLease.Get();
    info.name = settings.name;
    info.maxPlayers = settings.maxPlayers;
    info.lateJoin = settings.lateJoin;
    info.spectatorsAllowed = settings.spectatorsAllowed;
    if (!settings.password.IsEmpty()) {
        info.hasPassword = 1;
        password = settings.password;
    }
}

bool CGameSession::IsWrongPassword(const Password& given) const
{
    return !password.IsEmpty() && !PasswordsMatch(given, password);
}

bool CGameSession::AddPlayer(CServerClient& connection, const Password& given)
{
    std::optional<RoundAnnouncement> next;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (closed || (info.state != GameState::Waiting && info.lateJoin == 0) ||
            (info.hasPassword == 1 && !PasswordsMatch(given, password))) {
            return false;
        }
        const uint16_t id = connection.GetPlayerId();
        if (members.count(id) != 0) {
            return false;
        }
        if (info.playerCount >= info.maxPlayers) {
            if (!FreeSeatFromBotLocked()) {
                return false;
            }
            // The bot that gave up its seat may have been the last one racing.
            if (!AnyoneRacingLocked()) {
                next = AdvanceRoundLocked();
            }
        }
        SessionMember member;
        member.connection = &connection;
        member.role = members.empty() ? PlayerRole::Creator : PlayerRole::Player;
        members.emplace(id, std::move(member));
        ++info.memberCount;
        ++info.playerCount;
    }
    Announce(next);
    return true;
}

size_t CGameSession::AddBots(size_t count)
{
    std::lock_guard<std::mutex> lock(mutex);
    size_t added = 0;
    while (!closed && added < count && info.playerCount < info.maxPlayers) {
        auto lease = std::make_unique<CIdLease>(context->PlayerIds());
        if (!lease->IsValid()) {
            break;
        }
        const uint16_t id = lease->Get();
        SessionMember bot;
        bot.role = members.empty() ? PlayerRole::Creator : PlayerRole::Player;
        bot.status = PlayerStatus::Ready; // a bot is ready at once
        bot.botNumber = static_cast<uint8_t>(added + 1);
        bot.botName = PlayerName::FromString("BOT-" + std::to_string(added + 1));
        bot.botId = std::move(lease);
        members.emplace(id, std::move(bot));
        ++info.memberCount;
        ++info.playerCount;
        ++added;
    }
    return added;
}

bool CGameSession::FreeSeatFromBotLocked()
{
    auto highest = members.end();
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
    const bool spectator = found->second.role == PlayerRole::Spectator;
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
        humans += member.botId == nullptr && member.role != PlayerRole::Spectator ? 1 : 0;
    }
    return humans;
}

bool CGameSession::RemovePlayer(uint16_t playerId)
{
    std::optional<RoundAnnouncement> next;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = members.find(playerId);
        if (found == members.end()) {
            return false;
        }
        RemoveMemberLocked(found);
        if (HumanCountLocked() == 0) {
            // Bots race only with someone to race against: they leave with the last human.
            while (!members.empty()) {
                RemoveMemberLocked(members.begin());
            }
            closed = true;
            return true;
        }
        // The one who left may have been the last still racing, even in the countdown.
        if (!AnyoneRacingLocked()) {
            next = AdvanceRoundLocked();
        }
    }
    Announce(next);
    return false;
}

bool CGameSession::EndEarly()
{
    RoundAnnouncement next;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (info.state == GameState::Finished) {
            return false;
        }
        info.state = GameState::Finished;
        next.serial = ++roundSerial;
        next.gameId = info.id;
        next.finished = true;
        next.round = info.currentRound;
        next.roundCount = info.roundCount;
    }
    Announce(next);
    return true;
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
    return info;
}

GameInfo CGameSession::GetInfo(size_t& bots) const
{
    std::lock_guard<std::mutex> lock(mutex);
    bots = static_cast<size_t>(
        std::count_if(members.begin(), members.end(), [](const auto& entry) { return entry.second.botId != nullptr; }));
    return info;
}

bool CGameSession::IsRunningLocked() const
{
    return info.state == GameState::Running;
}

bool CGameSession::IsRunning() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return IsRunningLocked();
}

bool CGameSession::AddLevel(uint16_t playerId, uint8_t key)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = members.find(playerId);
    if (found == members.end() || found->second.role != PlayerRole::Creator || levelKeys.size() >= kMaxLevels) {
        return false;
    }
    levelKeys.push_back(key);
    info.roundCount = static_cast<uint8_t>(levelKeys.size());
    return true;
}

bool CGameSession::RemoveLevel(uint16_t playerId, uint8_t position)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = members.find(playerId);
    if (found == members.end() || found->second.role != PlayerRole::Creator || position >= levelKeys.size()) {
        return false;
    }
    levelKeys.erase(levelKeys.begin() + position);
    info.roundCount = static_cast<uint8_t>(levelKeys.size());
    return true;
}

bool CGameSession::GetRoundLevel(uint8_t index, uint8_t& key) const
{
    std::lock_guard<std::mutex> lock(mutex);
    if (index >= levelKeys.size()) {
        return false;
    }
    key = levelKeys[index];
    return true;
}

bool CGameSession::SetReady(uint16_t playerId)
{
    std::optional<RoundAnnouncement> next;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = members.find(playerId);
        if (found == members.end() || levelKeys.empty() || info.state == GameState::Finished) {
            return false;
        }
        if (IsRunningLocked()) {
            // A late joiner races from the next round on; a racer's repeated Ready changes nothing.
            if (found->second.status == PlayerStatus::Joined) {
                found->second.status = PlayerStatus::Ready;
            }
            return true;
        }
        found->second.status = PlayerStatus::Ready;
        for (const auto& [id, member] : members) {
            if (member.role != PlayerRole::Spectator && member.status != PlayerStatus::Ready) {
                return true;
            }
        }
        info.state = GameState::Running;
        info.currentRound = 255; // the advance below makes it round 0
        next = AdvanceRoundLocked();
    }
    Announce(next);
    return true;
}

bool CGameSession::AnyoneRacingLocked() const
{
    for (const auto& [id, member] : members) {
        if (member.role != PlayerRole::Spectator && member.status == PlayerStatus::Racing) {
            return true;
        }
    }
    return false;
}

bool CGameSession::RoundHasBegunFor(const SessionMember& member) const
{
    return IsRunningLocked() && announcedSerial == roundSerial && member.status == PlayerStatus::Racing &&
           context->Now() >= roundStartTime;
}

bool CGameSession::PlayerOut(uint16_t playerId)
{
    std::optional<RoundAnnouncement> next;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = members.find(playerId);
        if (found == members.end() || levelKeys.empty()) {
            return false;
        }
        if (!RoundHasBegunFor(found->second)) {
            return true; // a report from an earlier round, or from outside a race
        }
        found->second.status = PlayerStatus::Out;
        if (AnyoneRacingLocked()) {
            return true;
        }
        next = AdvanceRoundLocked();
    }
    Announce(next);
    return true;
}

bool CGameSession::RoundWon(uint16_t playerId)
{
    std::optional<RoundAnnouncement> next;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = members.find(playerId);
        if (found == members.end() || !RoundHasBegunFor(found->second)) {
            return false;
        }
        ++found->second.wins;
        next = AdvanceRoundLocked();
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

std::optional<CGameSession::RoundAnnouncement> CGameSession::AdvanceRoundLocked()
{
    if (!IsRunningLocked()) {
        return std::nullopt;
    }
    ++info.currentRound;
    RoundAnnouncement next;
    next.serial = ++roundSerial;
    next.gameId = info.id;
    next.round = info.currentRound;
    next.roundCount = info.roundCount;
    if (info.currentRound >= info.roundCount) {
        info.state = GameState::Finished;
        next.finished = true;
        return next;
    }
    next.levelKey = levelKeys[info.currentRound];
    for (auto& [id, member] : members) {
        member.status = PlayerStatus::Racing;
    }
    return next;
}

// Every member hears the end of the game; a new round goes to those racing in it, not
// to one who joined while its map was being read.
bool CGameSession::HearsAnnouncement(const SessionMember& member) const
{
    return !IsRunningLocked() || member.status == PlayerStatus::Racing;
}

void CGameSession::Announce(const std::optional<RoundAnnouncement>& next)
{
    if (!next.has_value()) {
        return;
    }
    std::vector<uint8_t> map;
    const bool withMap = !next->finished && ReadRoundMap(*next, map);
    LogRound(*next);
    std::lock_guard<std::mutex> lock(mutex);
    if (next->serial != roundSerial) {
        return; // a newer advance announces its own round
    }
    announcedSerial = roundSerial;
    roundStartTime = context->Now() + kStartDelay;
    if (withMap) {
        QueueRoundMaps(map);
    }
    QueueRoundStarts();
}

// The level file is read once per round and copied to every racer.
bool CGameSession::ReadRoundMap(const RoundAnnouncement& next, std::vector<uint8_t>& bytes) const
{
    const CLevelTable::EReadResult result = context->ReadLevel(next.levelKey, bytes);
    if (result == CLevelTable::EReadResult::Ok) {
        return true;
    }
    context->LogError("Spiel %u: Level %u nicht verschickt (%s)", static_cast<unsigned>(next.gameId),
                      static_cast<unsigned>(next.levelKey),
                      result == CLevelTable::EReadResult::TooLong ? "zu lang fuer eine Nachricht" : "nicht lesbar");
    return false;
}

void CGameSession::LogRound(const RoundAnnouncement& next) const
{
    if (next.finished && next.round < next.roundCount) {
        context->Log("Spiel %u: vorzeitig beendet in Runde %u von %u", static_cast<unsigned>(next.gameId),
                     static_cast<unsigned>(next.round) + 1, static_cast<unsigned>(next.roundCount));
    } else if (next.finished) {
        context->Log("Spiel %u: beendet nach %u Runden", static_cast<unsigned>(next.gameId),
                     static_cast<unsigned>(next.roundCount));
    } else {
        context->Log("Spiel %u: Runde %u von %u startet", static_cast<unsigned>(next.gameId),
                     static_cast<unsigned>(next.round) + 1, static_cast<unsigned>(next.roundCount));
    }
}

void CGameSession::QueueRoundMaps(const std::vector<uint8_t>& bytes)
{
    for (auto& [id, member] : members) {
        if (member.connection != nullptr && HearsAnnouncement(member)) {
            member.connection->QueueMessage(EncodeMapFileAnswer(bytes.data(), bytes.size()));
        }
    }
}

void CGameSession::QueueRoundStarts()
{
    uint8_t slot = 0;
    for (auto& [id, member] : members) {
        if (HearsAnnouncement(member)) {
            member.slot = slot;
            if (member.connection != nullptr) {
                member.connection->QueueRoundStart(info, slot, roundStartTime);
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
        if (member.role != PlayerRole::Spectator) {
            out.push_back(member.connection != nullptr ? member.connection->GetIdent()
                                                       : PlayerIdent{id, member.botName});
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
            out.records.push_back(ScoreRecord{member.wins, member.status, member.role});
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
        if (!IsRunningLocked()) {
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
        if (member.connection != nullptr) {
            member.connection->QueueChatLine(senderId, text);
        }
    }
}

CGameSession::BotView CGameSession::GetBotView() const
{
    std::lock_guard<std::mutex> lock(mutex);
    BotView view;
    view.running = IsRunningLocked() && announcedSerial == roundSerial;
    view.roundSerial = announcedSerial;
    view.roundStartTime = roundStartTime;
    if (info.currentRound < levelKeys.size()) {
        view.levelKey = levelKeys[info.currentRound];
    }
    for (const auto& [id, member] : members) {
        view.hasBots = view.hasBots || member.botId != nullptr;
        if (member.role != PlayerRole::Spectator) {
            view.racers.push_back(
                RacerView{id, member.botId != nullptr, member.botName, member.status, member.slot, member.stateBlock});
        }
    }
    return view;
}
