// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The race controller in the game, fed by the game's own network client (connected,
// exchanging nothing; the tests hand it the server's position answers): which racers are
// drawn, the copy of the client's racers it takes once a frame, the reports it passes on
// to the server, and letting go of the client. The race rules themselves are tested
// without a window (tests/unit/RaceRulesTest.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "net/ServerAnswers.h"
#include "net/WireRecords.h"
#include "net/client/Client.h"
#include "render/play/PlayerCtrlMP.h"
#include "rules/TaxiFlight.h"
#include "support/GameWorld.h"
#include "support/HeldClient.h"

namespace {

using gamedata::kGoal;
using gamedata::kStart;

constexpr auto kDied = static_cast<uint8_t>(MessageType::Died);
constexpr auto kRoundWon = static_cast<uint8_t>(MessageType::RoundWon);

// One racer's block as the server relays it: flyable, heading along +z.
struct Sent {
    uint16_t id;
    float x, y, z;
    float damage = 0.0f;
    float velocityZ = 0.0f;
};

class Race : public GameWorld {
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        if (IsSkipped()) {
            return;
        }
        auto held = std::make_unique<HeldClient>(&game->Scores());
        ASSERT_TRUE(held->Open()); // reports are queued only while connected
        game->AdoptClient(std::move(held));
        game->StartGame(true);
        ASSERT_TRUE(game->IsWorldCreated());
        client = game->ExistingClient();
        ASSERT_NE(client, nullptr);
        game->ResetRound();
        RoundStartAnswer round; // the server's start position for this racer: the first
        round.slot = 0;
        ASSERT_TRUE(client->HandleMessage(*EncodeRoundStartAnswer(round)));
        testing::internal::CaptureStdout();
        ASSERT_TRUE(game->LoadLevelFromPath(gamedata::LevelPath(1).c_str()));
        testing::internal::GetCapturedStdout();
        game->Screen().Set(STATE_IN_GAME, MODE_PLAYING);
    }

    CPlayerCtrlMP& Racer() { return dynamic_cast<CPlayerCtrlMP&>(*game->GetPlayer()); }
    const PlayerState& Other(int32_t id) { return Racer().Race().Racers().at(id).state; }

    // The server's answer with every other racer's block.
    void Positions(const std::vector<Sent>& racers)
    {
        PositionsAnswer answer;
        for (const Sent& sent : racers) {
            PlayerState r;
            CTaxiFlight flight(&r);
            flight.ResetFlight();
            flight.SetPosition(sent.x, sent.y, sent.z);
            r.heading = 90.0f;
            flight.UpdateFootprint();
            PlayerStateBlock block;
            block.fuel = r.fuel;
            block.damage = sent.damage;
            block.velocityZ = sent.velocityZ;
            block.heading = r.heading;
            block.positionX = r.positionX;
            block.positionY = r.positionY;
            block.positionZ = r.positionZ;
            for (size_t i = 0; i < 8; ++i) {
                block.footprint[i] = r.footprint[i / 2][i % 2];
            }
            answer.ids.push_back(sent.id);
            answer.blocks.push_back(block);
        }
        ASSERT_TRUE(client->HandleMessage(*EncodePositionsAnswer(answer)));
    }
    // The game's player list as the server reports it: each racer with its status.
    void Listed(const std::vector<std::pair<uint16_t, PlayerStatus>>& statuses)
    {
        std::vector<PlayerIdent> idents;
        ScoresAnswer scores;
        for (const auto& [id, status] : statuses) {
            idents.push_back({id, PlayerName::FromString("PILOT" + std::to_string(id))});
            ScoreRecord record;
            record.status = status;
            scores.ids.push_back(id);
            scores.records.push_back(record);
        }
        ASSERT_TRUE(client->HandleMessage(*EncodeGamePlayersAnswer(ReplyStatus::Ok, idents)));
        ASSERT_TRUE(client->HandleMessage(*EncodeScoresAnswer(ReplyStatus::Ok, scores)));
    }

    // The scene as a frame begins, without the display, read back whole; drawn alike
    // while no time passes. The items hold one angle: only taxis change the picture.
    std::vector<uint8_t> Scene()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        Level().itemAngle = 0.0f;
        Level().Update(0.0f);
        Player().BeginFrame();
        Level().Draw();
        Player().Draw(false);
        std::vector<uint8_t> pixels(800 * 600 * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    static int Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        int count = 0;
        for (size_t i = 0; i < a.size(); i += 3) {
            count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] ? 1 : 0;
        }
        return count;
    }

    long Queued(uint8_t type) const
    {
        const std::vector<uint8_t> types = client->QueuedTypes();
        return std::count(types.begin(), types.end(), type);
    }

    // Frames of t seconds each.
    void Run(int frames, float t)
    {
        CTimer::Get()->frameTime = t;
        for (int i = 0; i < frames; ++i) {
            Step();
        }
        CTimer::Get()->frameTime = 0.02f;
    }

    CClient* client = nullptr;
};

// Near the local taxi on its start, in plain sight of the chase camera.
const Sent kBeside{2, static_cast<float>(kStart.x) + 0.8f, 1.6f, static_cast<float>(kStart.z) + 0.5f};

TEST_F(Race, RemoteTaxisAreDrawnUnlessGhosts)
{
    const std::vector<uint8_t> alone = Scene();
    ASSERT_EQ(Changed(Scene(), alone), 0) << "the scene draws the same twice";
    Positions({kBeside});
    EXPECT_GT(Changed(Scene(), alone), 200) << "the other racer and its name";
    Screenshot("race-remote-taxi");

    Positions({{kBeside.id, kBeside.x, kBeside.y, kBeside.z, 100.0f}});
    Run(1, 0.5f);
    ASSERT_LT(Other(kBeside.id).explodeTimer, 3.0f);
    EXPECT_GT(Changed(Scene(), alone), 0) << "a fading wreck still is";
    Run(6, 0.5f);
    ASSERT_TRUE(Other(kBeside.id).ghost);
    Positions({kBeside}); // its ghost flies on where its player steers it
    EXPECT_EQ(Changed(Scene(), alone), 0) << "remote ghosts are not drawn";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Race, ARacerListedOutIsNotDrawnUntilTheNextRound)
{
    const std::vector<uint8_t> alone = Scene();
    Positions({kBeside});
    const std::vector<uint8_t> racing = Scene();
    ASSERT_GT(Changed(racing, alone), 200);
    Listed({{kBeside.id, PlayerStatus::Out}});
    Run(1, 0.0f); // the list is read as the frame's rules begin
    EXPECT_EQ(Changed(Scene(), alone), 0) << "out: not drawn";
    game->ResetRound();
    Level().InitStart();
    EXPECT_EQ(Changed(Scene(), racing), 0) << "a new round; the list still says out from the last one";
}

// A racer whose block was never sent: the server relays zeros, which put it at the origin.
TEST_F(Race, ANeverPlacedRacerIsNotDrawn)
{
    dir.Write("low.txt", "{\n(-1,0,0,0);\n(-1,0,0,0);\n}\n{\n(-1,0,0,0);\n(-1,0,0,1);\n}\n");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(game->LoadLevelFromPath("low.txt"));
    testing::internal::GetCapturedStdout();
    const std::vector<uint8_t> alone = Scene();

    PositionsAnswer unplaced;
    unplaced.ids = {5};
    unplaced.blocks = {PlayerStateBlock{}};
    ASSERT_TRUE(client->HandleMessage(*EncodePositionsAnswer(unplaced)));
    EXPECT_EQ(Changed(Scene(), alone), 0) << "nothing drawn at the origin";
    Screenshot("race-unplaced");

    // Once it has sent a block, a racer on the first slice (x = 0) is there like any other.
    Positions({{5, 0.25f, 0.15f, 0.9f}});
    EXPECT_GT(Changed(Scene(), alone), 0) << "drawn where it stands";
}

// The client's records are copied once a frame; the level's collision test meets the
// copy. Between answers the copy glides on; a new answer, even one with the same block,
// puts the racer back where it says.
TEST_F(Race, TheControllerFliesItsOwnCopyOfTheClientsRacers)
{
    EXPECT_EQ(Level().otherTaxis, &Racer().Race().Racers());
    const Sent moving{3, 3.0f, 2.0f, 4.5f, 0.0f, 0.03f};
    Positions({moving});
    Run(3, 0.02f);
    EXPECT_GT(Other(3).positionZ, 4.5f + 2.0f * 0.6f * 0.03f) << "three frames of glide";
    EXPECT_EQ(client->CopyRemoteTaxis().at(3).state.positionZ, 4.5f) << "the client's record stays as sent";
    Positions({moving});
    Run(1, 0.0f);
    EXPECT_EQ(Other(3).positionZ, 4.5f);

    // Wrecked: the explosion is this game's knowledge; the client's record knows nothing of it.
    const Sent wreck{3, 3.0f, 2.0f, 5.0f, 100.0f};
    Positions({wreck});
    Step();
    ASSERT_LT(Other(3).explodeTimer, 3.0f);
    EXPECT_EQ(client->CopyRemoteTaxis().at(3).state.explodeTimer, 3.0f);
    const float timer = Other(3).explodeTimer;
    Positions({wreck}); // the same block again
    Run(1, 0.0f);
    EXPECT_EQ(Other(3).explodeTimer, timer) << "the explosion runs on across answers";
}

TEST_F(Race, TheRulesReportsReachTheServerOnce)
{
    Hold(SDLK_UP, true);
    for (int landing = 0; landing < 2; ++landing) {
        Level().PlaceAt(kGoal.x, kGoal.z, kGoal.k);
        Step();
    }
    EXPECT_TRUE(Racer().HasWonRound());
    EXPECT_EQ(Queued(kRoundWon), 1);
    Hold(SDLK_UP, false);

    Place(3.0f, 2.0f, 3.0f);
    Local().damage = 100.0f;
    Run(8, 0.5f);
    EXPECT_TRUE(Local().ghost);
    EXPECT_EQ(Queued(kDied), 1);
}

// The client's network thread must never see a freed local record: SyncOwnTaxi after
// the controller is gone reads nothing of it (the address sanitizer build checks).
TEST_F(Race, TheControllerLetsGoOfTheClientBeforeItsRecordGoes)
{
    CClient own(nullptr);
    {
        CPlayerCtrlMP racer(&own);
        EXPECT_EQ(racer.GetPlayerState(-1)->id, own.GetOwnId());
        own.SyncOwnTaxi();
    }
    own.SyncOwnTaxi();
    EXPECT_TRUE(own.QueuedTypes().empty());
}

// Closing the program deletes the client before the world: the controller lets go of
// it then, and the world's end touches no freed client.
TEST_F(Race, TheClientMayGoBeforeTheWorld)
{
    Positions({{2, 3.0f, 2.0f, 3.0f}});
    Step();
    ASSERT_EQ(Level().otherTaxis->size(), 1u);
    game->DeleteClient();
    EXPECT_EQ(Level().otherTaxis->size(), 0u) << "no racer is left from the deleted client";
    Step();
    Player().Draw(false);
    Place(3.0f, 2.0f, 3.0f);
    Local().damage = 100.0f;
    Run(7, 0.5f);
    EXPECT_TRUE(Local().ghost) << "the race goes on without reports";
    game.reset();
}

} // namespace
