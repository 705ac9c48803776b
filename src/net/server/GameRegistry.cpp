// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/server/GameRegistry.h"

#include <algorithm>

#include "net/ServerAnswers.h"
#include "net/server/ServerClient.h"

CGameRegistry::CGameRegistry(bool multiGame, const std::string& levelDir, ServerEnvironment env)
    : multiGame(multiGame), context(std::make_shared<const CServerContext>(levelDir, std::move(env)))
{
    const CLevelTable& levels = context->Levels();
    // Levels beyond the table's limit are reported once, when the registry is built.
    if (levels.LeftOut() > 0) {
        context->Log("%zu Level in %s nicht angeboten: hoechstens %zu pro Server", levels.LeftOut(),
                     PrintableText(levels.Directory()).c_str(), CLevelTable::kMaxLevels);
    }
}

std::shared_ptr<CGameSession> CGameRegistry::CreateGame(const CreateGameRequest& settings, CServerClient& creator)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // This early check spares building a game, and leasing its id, in single-game mode when a
        // game already exists.
        if (!multiGame && !games.empty()) {
            return nullptr;
        }
    }
    // The game is built and filled outside the registry's lock, because AddPlayer and AddBots take
    // the game's own mutex.
    auto game = std::make_shared<CGameSession>(settings, context, outbox);
    // On either failure the game was never listed, and it goes away with its last shared_ptr.
    if (!game->HasId() || !game->AddPlayer(creator.GetIdent(), settings.password)) {
        return nullptr;
    }
    // Bots come after the creator, so the creator holds the Creator role and the bots are plain
    // players.
    const size_t bots = game->AddBots(context->Env().bots);
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Checked again: another connection may have created its game meanwhile.
        if (!multiGame && !games.empty()) {
            return nullptr;
        }
        games.emplace(game->GetId(), game);
    }
    context->Log("Spiel %u \"%s\" erstellt von Spieler %u", static_cast<unsigned>(game->GetId()),
                 PrintableText(settings.name.ToString()).c_str(), static_cast<unsigned>(creator.GetPlayerId()));
    if (bots > 0) {
        context->Log("Spiel %u: %zu Bots fahren mit", static_cast<unsigned>(game->GetId()), bots);
    }
    return game;
}

std::shared_ptr<CGameSession> CGameRegistry::FindGame(uint16_t id) const
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = games.find(id);
    return found == games.end() ? nullptr : found->second;
}

std::shared_ptr<CGameSession> CGameRegistry::JoinGame(uint16_t id, CServerClient& handler, const Password& password)
{
    std::shared_ptr<CGameSession> game = FindGame(id);
    if (game == nullptr || !game->AddPlayer(handler.GetIdent(), password)) {
        return nullptr;
    }
    return game;
}

void CGameRegistry::LeaveGame(const std::shared_ptr<CGameSession>& game, uint16_t playerId)
{
    // RemovePlayer returns true only when the last human left and the game closed; only then is it
    // taken off the list.
    if (game == nullptr || !game->RemovePlayer(playerId)) {
        return;
    }
    bool removed = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = games.find(game->GetId());
        // The stored pointer must match, so another game listed under the same id is never erased
        // here.
        if (found != games.end() && found->second == game) {
            games.erase(found);
            removed = true;
        }
    }
    if (removed) {
        context->Log("Spiel %u geschlossen: kein Spieler mehr", static_cast<unsigned>(game->GetId()));
    }
}

bool CGameRegistry::RemoveGame(uint16_t id)
{
    std::lock_guard<std::mutex> lock(mutex);
    return games.erase(id) > 0;
}

size_t CGameRegistry::GetGameCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return games.size();
}

bool CGameRegistry::IsJoinable(const GameInfo& info, size_t bots)
{
    // A full game is still joinable while a bot holds a seat; for example, 4 of 4 players with 1
    // bot, while Waiting, is joinable, but a running game without late join is not.
    return (info.playerCount < info.maxPlayers || bots > 0) && (info.lateJoin == 1 || info.state == GameState::Waiting);
}

std::vector<std::shared_ptr<CGameSession>> CGameRegistry::ListedGames() const
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::shared_ptr<CGameSession>> listed;
    listed.reserve(games.size());
    for (const auto& [id, game] : games) {
        listed.push_back(game);
    }
    return listed;
}

std::vector<CGameRegistry::Listed> CGameRegistry::SnapshotGames() const
{
    // The list is copied under the registry's lock, then each game's record is read under that
    // game's own lock only, so the two locks are never held together.
    const std::vector<std::shared_ptr<CGameSession>> listed = ListedGames();
    std::vector<Listed> infos;
    infos.reserve(listed.size());
    for (const auto& game : listed) {
        Listed entry;
        entry.info = game->GetInfo(entry.bots);
        infos.push_back(entry);
    }
    return infos;
}

size_t CGameRegistry::CountMatching(const std::vector<Listed>& infos, EGameFilter filter)
{
    if (filter != EGameFilter::Joinable) {
        // Any filter other than Joinable counts every listed game.
        return infos.size();
    }
    return static_cast<size_t>(
        std::count_if(infos.begin(), infos.end(), [](const Listed& g) { return IsJoinable(g.info, g.bots); }));
}

void CGameRegistry::PageMatching(const std::vector<Listed>& infos, EGameFilter filter, size_t count, uint16_t first,
                                 std::vector<GameInfo>& out)
{
    out.clear();
    if (count == 0) {
        return;
    }
    // Both 0 and 1 start at the first matching game; first = 3 skips two matching games.
    size_t toSkip = first > 0 ? first - 1 : 0;
    for (const Listed& listed : infos) {
        if (filter == EGameFilter::Joinable && !IsJoinable(listed.info, listed.bots)) {
            continue;
        }
        if (toSkip > 0) {
            --toSkip;
            continue;
        }
        out.push_back(listed.info);
        // The page ends at count games, or earlier when the matching games run out.
        if (out.size() == count) {
            return;
        }
    }
}

uint16_t CGameRegistry::CountGames(EGameFilter filter) const
{
    // The count is capped at 65535 so that it fits the 16-bit answer.
    return static_cast<uint16_t>(std::min<size_t>(CountMatching(SnapshotGames(), filter), 0xFFFF));
}

void CGameRegistry::ListGames(EGameFilter filter, size_t count, uint16_t first, std::vector<GameInfo>& out) const
{
    PageMatching(SnapshotGames(), filter, count, first, out);
}

CGameRegistry::GameListing CGameRegistry::ListGames(const GameListRequest& request) const
{
    const std::vector<Listed> infos = SnapshotGames();
    // With no count of its own, a request gets exactly the number of matching games from the same
    // snapshot; in either case the record count is capped at kMaxGameListRecords.
    const size_t wanted = request.hasCount == 1 ? request.count : CountMatching(infos, request.filter);
    GameListing listing;
    listing.recordCount = std::min(wanted, kMaxGameListRecords);
    PageMatching(infos, request.filter, listing.recordCount, request.first, listing.games);
    return listing;
}

void CGameRegistry::AddToLobby(CServerClient* handler)
{
    // A lobby exists only in multi-game mode; in single-game mode adding is ignored.
    if (!multiGame) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex);
    // A connection is entered at most once, so a repeated call adds no duplicate entry.
    if (std::find(lobby.begin(), lobby.end(), handler) == lobby.end()) {
        lobby.push_back(handler);
    }
}

void CGameRegistry::RemoveFromLobby(CServerClient* handler)
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = std::find(lobby.begin(), lobby.end(), handler);
    if (found != lobby.end()) {
        lobby.erase(found);
    }
}

size_t CGameRegistry::GetLobbySize() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return lobby.size();
}

void CGameRegistry::GetLobbyIdents(std::vector<PlayerIdent>& out) const
{
    std::lock_guard<std::mutex> lock(mutex);
    out.clear();
    for (const CServerClient* handler : lobby) {
        // Each connection's ident is read under the registry's mutex, which the threading rules
        // allow.
        out.push_back(handler->GetIdent());
    }
}

void CGameRegistry::BroadcastToLobby(uint16_t senderId, const ChatText& text)
{
    std::lock_guard<std::mutex> lock(mutex);
    for (CServerClient* handler : lobby) {
        // Queueing under the registry's mutex keeps a connection from leaving the lobby in
        // mid-broadcast.
        handler->QueueChatLine(senderId, text);
    }
}
