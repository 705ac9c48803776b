// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/server/BotGame.h"

#include <string>
#include <utility>

#include "net/StateBlock.h"
#include "net/server/ServerContext.h"

CBotGame::CBotGame(std::shared_ptr<CGameSession> game, const CServerContext& context, int skill)
    : game(std::move(game)), context(context), skill(skill)
{
}

void CBotGame::Step(float frameTime)
{
    const CGameSession::BotView view = game->GetBotView();
    // With no bots, or no announced running round, every racer is dropped, so the next round
    // always starts from a fresh BeginRound.
    if (!view.hasBots || !view.running) {
        bots.clear();
        racers.clear();
        return;
    }
    // A changed serial means a newly announced round: the racers are rebuilt for its level and
    // slots.
    if (view.roundSerial != roundSerial) {
        roundSerial = view.roundSerial;
        BeginRound(view);
    }
    Compose(view);
    // As a player's game: the round has begun once the clock is past its start time.
    const bool begun = context.Now() > view.roundStartTime;
    for (const CGameSession::RacerView& racer : view.racers) {
        // Only bots that BeginRound made are flown; human racers, and bots that were not racing at
        // the round's start, find no entry.
        const auto found = racer.bot ? bots.find(racer.id) : bots.end();
        // A false return means the round ended and the view is stale, so the remaining bots wait
        // for the next step.
        if (found != bots.end() && !FlyBot(racer, *found->second, begun, frameTime)) {
            return;
        }
    }
}

void CBotGame::BeginRound(const CGameSession::BotView& view)
{
    bots.clear();
    racers.clear();
    std::string path;
    // The level key is looked up and then loaded; if either step fails, the bots are still made,
    // but without BeginRound, so FlyBot drops them out.
    const bool loaded = context.Levels().GetPath(view.levelKey, path) && level.Load(path.c_str(), false);
    if (!loaded) {
        context.LogError("Spiel %u: Level %u fuer die Bots nicht lesbar", static_cast<unsigned>(game->GetId()),
                         static_cast<unsigned>(view.levelKey));
    }
    for (const CGameSession::RacerView& racer : view.racers) {
        if (!racer.bot || racer.status != PlayerStatus::Racing) {
            continue;
        }
        // Multiplication binds before XOR and wraps in 32 bits, so each bot gets a seed that
        // differs by id and by round serial.
        const uint32_t seed = static_cast<uint32_t>(racer.id) * 2654435761u ^ roundSerial;
        auto bot = std::make_unique<CBotRacer>(racer.id, racer.name.ToString().c_str(), skill, seed);
        if (loaded) {
            bot->BeginRound(level, racer.slot);
        }
        bots.emplace(racer.id, std::move(bot));
    }
}

void CBotGame::Compose(const CGameSession::BotView& view)
{
    std::map<uint16_t, Composed> fresh;
    out.clear();
    for (const CGameSession::RacerView& racer : view.racers) {
        const auto held = racers.find(racer.id);
        // An unchanged block reuses the last composed record instead of calling RacerOfBlock
        // again.
        if (held != racers.end() && held->second.block == racer.block) {
            fresh.emplace(racer.id, std::move(held->second)); // nothing new: the same record
        } else {
            fresh.emplace(racer.id, Composed{racer.block, RacerOfBlock(racer.id, racer.block)});
        }
        // The out set is rebuilt every frame and handed to each bot's Frame.
        if (racer.status == PlayerStatus::Out) {
            out.insert(racer.id);
        }
    }
    racers.swap(fresh);
}

bool CBotGame::FlyBot(const CGameSession::RacerView& racer, CBotRacer& bot, bool begun, float frameTime)
{
    if (!bot.InRound()) {
        // Without its level a bot cannot race: it drops out so the round never waits for it.
        if (begun && racer.status == PlayerStatus::Racing) {
            game->PlayerOut(racer.id);
        }
        return true;
    }
    // A bot out of the round flies on as a ghost, like a player.
    if (begun && (racer.status == PlayerStatus::Racing || racer.status == PlayerStatus::Out)) {
        // Each bot sees every other racer's last composed taxi, never its own.
        RemoteTaxiMap others;
        for (const auto& [id, composed] : racers) {
            if (id != racer.id) {
                others.emplace(id, composed.taxi);
            }
        }
        // Events are handled in the order Frame returns them; a death marks the bot out, but it
        // keeps flying.
        for (const ERuleEvent event : bot.Frame(frameTime, others, out)) {
            if (event == RULE_ROUND_WON) {
                game->SetStateBlock(racer.id, BlockOfRecord(bot.Taxi()));
                game->RoundWon(racer.id);
                // The winning block is stored first, so the last position matches the win.
                return false; // the next round is announced; its bots start afresh
            }
            if (event == RULE_DIED) {
                game->PlayerOut(racer.id);
            }
        }
    }
    // The block is published every frame, also before the start time, so the bot's position is
    // current.
    game->SetStateBlock(racer.id, BlockOfRecord(bot.Taxi()));
    return true;
}
