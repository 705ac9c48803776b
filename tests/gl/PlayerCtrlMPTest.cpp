// The race controller flying the test level against other racers' records, which the
// tests put straight into the controller's own copy of them (the game's network client is
// connected and exchanges nothing): bounces and damage, nudges, items, wrecks and ghosts,
// the won round, drawing, letting go of the client, and how the copy follows the client.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "net/ServerAnswers.h"
#include "net/WireRecords.h"
#include "net/client/Client.h"
#include "player/PlayerCtrlMP.h"
#include "player/TaxiFlight.h"
#include "support/GameWorld.h"
#include "support/HeldClient.h"

namespace {

using gamedata::kFuel;
using gamedata::kGoal;
using gamedata::kStar;
using gamedata::kStart;

constexpr auto kDied = static_cast<uint8_t>(MessageType::Died);
constexpr auto kRoundWon = static_cast<uint8_t>(MessageType::RoundWon);

struct Vec3 {
    float x, y, z;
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

    // Another racer's record as the client composes it: flyable, heading along +z.
    PlayerState& Remote(int32_t id, Vec3 at, const char* name = "ANNA")
    {
        RemoteTaxi taxi;
        PlayerState& r = taxi.state;
        CTaxiFlight flight(&r);
        flight.ResetFlight();
        r.id = id;
        r.positionX = at.x;
        r.positionY = at.y;
        r.positionZ = at.z;
        r.heading = 90.0f;
        r.explodeTimer = 3.0f;
        r.crashTimer = 3.0f;
        flight.UpdateFootprint();
        taxi.SetName(name, std::char_traits<char>::length(name));
        taxi.placed = true;
        Racer().GetRemoteTaxis()[id] = taxi;
        return Racer().GetRemoteTaxis()[id].state;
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

    // The scene without the display, read back whole; drawn alike while no time passes.
    std::vector<uint8_t> Scene()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        Level().Update();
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

// With a frame time of 0 the flight step moves nothing, so the velocities after the
// frame are the ones the contact left.
TEST_F(Race, AWallContactCostsDamageAndBouncesWithoutSteering)
{
    struct Case {
        const char* name;
        Vec3 at;
        float velocityX, velocityZ;
        float damage;
        float velocityXAfter, velocityZAfter;
    };
    const Case cases[] = {
        {"+x", {1.35f, 2.0f, 2.0f}, 0.05f, 0.0f, 0.05f, -0.04f, 0.0f},
        {"+z", {2.0f, 2.0f, 1.35f}, 0.0f, 0.05f, 5.0f, 0.0f, -0.04f},
        // The weight of 100 is on z alone; the side velocity keeps going at 0.8.
        {"-x", {2.65f, 2.0f, 2.0f}, -0.05f, 0.01f, 1.05f, 0.04f, 0.008f},
        {"-z", {2.0f, 2.0f, 2.65f}, 0.01f, -0.05f, 5.01f, 0.008f, 0.04f},
    };
    Hold(SDLK_UP, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(c.at.x, c.at.y, c.at.z);
        Local().velocityX = c.velocityX;
        Local().velocityZ = c.velocityZ;
        Local().damage = 0.0f;
        Local().engineGlow = false;
        Run(1, 0.0f);
        EXPECT_NEAR(Local().damage, c.damage, 1e-5f);
        EXPECT_NEAR(Local().velocityX, c.velocityXAfter, 1e-6f);
        EXPECT_NEAR(Local().velocityZ, c.velocityZAfter, 1e-6f);
        EXPECT_FALSE(Local().engineGlow) << "the held thrust key is ignored in a frame with contact";
        EXPECT_EQ(Local().explodeTimer, 3.0f) << "a race taxi does not explode on contact";
    }
}

TEST_F(Race, TaxisInContactShareDamageByRelativeSpeedAndStillOnesAreNudgedApart)
{
    struct Case {
        const char* name;
        float localX, localZ, remoteX, remoteZ;
        float damage;
        bool nudged;
    };
    const Case cases[] = {
        {"both still", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, true},
        {"local moving", 0.05f, 0.0f, 0.0f, 0.0f, 0.05f, false},
        {"remote moving", 0.0f, 0.0f, 0.0f, 0.01f, 1.0f, false},
        {"side by side", 0.03f, 0.02f, 0.03f, 0.02f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerState& other = Remote(7, {3.1f, 2.0f, 2.0f});
        other.velocityX = c.remoteX;
        other.velocityZ = c.remoteZ;
        Place(3.0f, 2.0f, 2.0f);
        Local().velocityX = c.localX;
        Local().velocityZ = c.localZ;
        Local().damage = 0.0f;
        SeedGameRandom(7);
        Run(1, 0.0f);
        SeedGameRandom(7);
        const float dx = static_cast<float>(GameRandom() % 101 - 50) / 500.0f;
        const float dz = static_cast<float>(GameRandom() % 101 - 50) / 500.0f;
        ASSERT_LE(std::fabs(dx), 0.1f);
        ASSERT_LE(std::fabs(dz), 0.1f);
        EXPECT_NEAR(Local().damage, c.damage, 1e-5f);
        EXPECT_FLOAT_EQ(Local().positionX, 3.0f + (c.nudged ? dx : 0.0f));
        EXPECT_FLOAT_EQ(Local().positionZ, 2.0f + (c.nudged ? dz : 0.0f));
        // The other taxi lies on the +x side: the x velocity turns round.
        EXPECT_FLOAT_EQ(Local().velocityX, -0.8f * c.localX);
        EXPECT_FLOAT_EQ(Local().velocityZ, 0.8f * c.localZ);
    }
    // A remote ghost is no obstacle.
    Remote(7, {3.1f, 2.0f, 2.0f}).ghost = true;
    Place(3.0f, 2.0f, 2.0f);
    Local().velocityX = 0.05f;
    Local().damage = 0.0f;
    Run(1, 0.0f);
    EXPECT_EQ(Local().damage, 0.0f);
    EXPECT_EQ(Local().velocityX, 0.05f);
}

TEST_F(Race, StarCellsRepairAndFuelCellsFillUpOnce)
{
    struct Case {
        const char* name;
        gamedata::Cell cell;
        float damageAfter, fuelAfter;
    };
    for (const Case& c : {Case{"fuel", kFuel, 40.0f, 100.0f}, Case{"star", kStar, 0.0f, 30.0f}}) {
        SCOPED_TRACE(c.name);
        for (int pass = 0; pass < 2; ++pass) {
            Local().damage = 40.0f;
            Local().fuel = 30.0f;
            Place(static_cast<float>(c.cell.x), 1.3f, static_cast<float>(c.cell.z));
            Step();
            if (pass == 0) {
                EXPECT_FLOAT_EQ(Local().damage, c.damageAfter);
                EXPECT_FLOAT_EQ(Local().fuel, c.fuelAfter);
                EXPECT_EQ(Level().GetCell(c.cell.x, c.cell.z, c.cell.k)->type, CELL_BLOCK) << "consumed";
            } else {
                EXPECT_FLOAT_EQ(Local().damage, 40.0f) << "taken only once";
                EXPECT_FLOAT_EQ(Local().fuel, 30.0f);
            }
        }
        EXPECT_EQ(Local().itemScore, 0) << "stars score nothing in a race";
    }
}

TEST_F(Race, ARemoteWreckExplodesOnlyWithARealPosition)
{
    struct Case {
        const char* name;
        Vec3 at;
        float damage, fuel;
        bool explodes;
    };
    const Case cases[] = {
        {"x at 0, full damage", {0.0f, 2.0f, 3.0f}, 100.0f, 50.0f, false},
        {"y at 0, no fuel", {3.0f, 0.0f, 3.0f}, 10.0f, 0.0f, false},
        {"z at 0, full damage", {3.0f, 2.0f, 0.0f}, 150.0f, 50.0f, false},
        {"placed, full damage", {3.0f, 2.0f, 3.0f}, 100.0f, 50.0f, true},
        {"placed, no fuel", {3.0f, 2.0f, 5.0f}, 10.0f, -1.0f, true},
        {"placed, nearly wrecked", {1.0f, 2.0f, 3.0f}, 99.9f, 0.1f, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        PlayerState& r = Remote(static_cast<int32_t>(i + 1), cases[i].at);
        r.damage = cases[i].damage;
        r.fuel = cases[i].fuel;
    }
    Run(7, 0.5f);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const PlayerState& r = Racer().GetRemoteTaxis().at(static_cast<int32_t>(i + 1)).state;
        EXPECT_EQ(r.ghost, c.explodes);
        if (!c.explodes) {
            EXPECT_EQ(r.explodeTimer, 3.0f);
            EXPECT_EQ(r.damage, c.damage);
        }
    }
}

TEST_F(Race, ARemoteWreckFliesOnAsAGhostFromItsOwnCellAndIsNotReported)
{
    PlayerState& r = Remote(4, {3.0f, 2.0f, 3.0f});
    r.damage = 100.0f;
    r.velocityX = 0.05f;
    Level().cameraDistance = 7.0f;
    Step();
    EXPECT_LT(r.explodeTimer, 3.0f);
    EXPECT_EQ(r.velocityX, 0.0f) << "a wreck stops";
    EXPECT_FALSE(r.ghost);
    Run(6, 0.5f);
    EXPECT_TRUE(r.ghost);
    EXPECT_EQ(r.explodeTimer, 3.0f);
    EXPECT_EQ(r.damage, 0.0f);
    EXPECT_EQ(r.fuel, 100.0f);
    EXPECT_FLOAT_EQ(r.positionX, 3.0f) << "the cell where it was destroyed";
    EXPECT_FLOAT_EQ(r.positionZ, 3.0f);
    EXPECT_FLOAT_EQ(r.positionY, 1.2f);
    EXPECT_EQ(r.heading, 90.0f);
    EXPECT_EQ(Queued(kDied), 0) << "only the local player's death is reported";
    EXPECT_EQ(Level().cameraDistance, 7.0f) << "the local camera stays where it was";
    EXPECT_FALSE(Local().ghost);
    EXPECT_EQ(Level().taxi, &Local()) << "the level's queries act on the local taxi again";
    EXPECT_FLOAT_EQ(Local().positionX, static_cast<float>(kStart.x)) << "still on its start platform";
}

TEST_F(Race, TheLocalWreckBecomesAGhostReportedOnce)
{
    struct Case {
        const char* name;
        float damage, fuel;
    };
    for (const Case& c : {Case{"damage", 100.0f, 50.0f}, Case{"no fuel", 20.0f, 0.0f}}) {
        SCOPED_TRACE(c.name);
        game->ResetRound();
        const long before = Queued(kDied);
        Place(3.0f, 2.0f, 3.0f);
        Local().damage = c.damage;
        Local().fuel = c.fuel;
        Step();
        EXPECT_LT(Local().explodeTimer, 3.0f);
        EXPECT_FALSE(Local().ghost);
        Run(6, 0.5f);
        EXPECT_TRUE(Local().ghost);
        EXPECT_FLOAT_EQ(Local().positionX, 3.0f);
        EXPECT_FLOAT_EQ(Local().positionZ, 3.0f);
        EXPECT_FLOAT_EQ(Local().fuel, 100.0f);
        EXPECT_EQ(Local().damage, 0.0f);
        EXPECT_EQ(Queued(kDied), before + 1);
        Run(10, 0.5f);
        EXPECT_EQ(Queued(kDied), before + 1) << "a ghost dies no more";
    }
    game->ResetRound();
    EXPECT_FALSE(Local().ghost) << "a new round starts alive";
    EXPECT_EQ(Local().lives, 0);
}

// A ghost is tested for nothing: walls, items, the goal and damage pass it by.
TEST_F(Race, AGhostFliesThroughEverythingOnFullFuel)
{
    struct Case {
        const char* name;
        Vec3 at;
        float damage;
    };
    const Case cases[] = {
        {"wall", {1.35f, 2.0f, 2.0f}, 0.0f},
        {"fuel item", {static_cast<float>(kFuel.x), 1.3f, static_cast<float>(kFuel.z)}, 0.0f},
        {"star", {static_cast<float>(kStar.x), 1.3f, static_cast<float>(kStar.z)}, 30.0f},
        {"goal", {static_cast<float>(kGoal.x), 1.2f, static_cast<float>(kGoal.z)}, 0.0f},
        {"wrecked", {3.0f, 2.0f, 3.0f}, 120.0f},
    };
    Local().ghost = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(c.at.x, c.at.y, c.at.z);
        Local().damage = c.damage;
        Local().velocityX = 0.01f;
        Step();
        EXPECT_EQ(Local().explodeTimer, 3.0f);
        EXPECT_EQ(Local().damage, c.damage);
        EXPECT_GT(Local().velocityX, 0.0f) << "no bounce";
    }
    EXPECT_EQ(Level().GetCell(kFuel.x, kFuel.z, kFuel.k)->type, CELL_FUEL);
    EXPECT_EQ(Level().GetCell(kStar.x, kStar.z, kStar.k)->type, CELL_STAR);
    EXPECT_EQ(Queued(kRoundWon), 0);

    // Through the wall east of (1, 2), thrusting along +x with the keys.
    Place(1.35f, 2.0f, 2.0f);
    Local().heading = 180.0f;
    Local().velocityX = 0.05f;
    Local().damage = 0.0f;
    Local().fuel = 100.0f;
    Hold(SDLK_UP, true);
    game->GetHud()->blinkTime = 0.0f;
    int frames = 0;
    while (Local().positionX < 2.7f && frames < 200) {
        Step();
        ++frames;
    }
    EXPECT_GE(Local().positionX, 2.7f);
    EXPECT_GT(Local().velocityX, 0.05f) << "the keys steer a ghost";
    EXPECT_EQ(Local().damage, 0.0f);
    EXPECT_EQ(Local().fuel, 100.0f) << "a ghost burns no fuel";
    // One steady message a frame, the ghost's: the low-fuel warning never joins it.
    EXPECT_NEAR(game->GetHud()->blinkTime, 0.02f * static_cast<float>(frames), 1e-4f);
}

TEST_F(Race, TheGoalParksTheTaxiAndReportsTheWonRoundOncePerRound)
{
    Hold(SDLK_UP, true);
    const auto land = [this] {
        Level().PlaceAt(kGoal.x, kGoal.z, kGoal.k);
        Local().velocityX = 0.02f;
        Step();
    };
    land();
    EXPECT_TRUE(Racer().HasWonRound());
    EXPECT_EQ(Queued(kRoundWon), 1);
    EXPECT_EQ(Local().velocityX, 0.0f);
    EXPECT_FALSE(Local().thrustForward);
    const float x = Local().positionX;
    Step();
    EXPECT_EQ(Local().positionX, x) << "parked";
    land();
    Place(3.0f, 2.0f, 4.5f);
    Step();
    land();
    EXPECT_EQ(Queued(kRoundWon), 1) << "one report per round";

    game->ResetRound();
    EXPECT_FALSE(Racer().HasWonRound());
    land();
    EXPECT_EQ(Queued(kRoundWon), 2) << "the next round's win";

    // The start platform only lets the taxi take off.
    Level().PlaceAt(kStart.x, kStart.z, kStart.k);
    Step();
    EXPECT_EQ(Queued(kRoundWon), 2);
}

// The next round's level has no goal cell: where the goal was is plain floor now.
TEST_F(Race, ARoundWithoutGoalCellHasNoGoal)
{
    std::string level = gamedata::kLevel;
    level.replace(level.find("(0,1,0,2)"), 9, "(0,1,0,0)");
    dir.Write("nogoal.txt", level);
    game->ResetRound();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(game->LoadLevelFromPath("nogoal.txt"));
    testing::internal::GetCapturedStdout();
    Level().PlaceAt(kGoal.x, kGoal.z, kGoal.k);
    Step();
    EXPECT_FALSE(Racer().HasWonRound());
    EXPECT_EQ(Queued(kRoundWon), 0);
}

// However long the frame, the taxi at top speed bounces off the wall across its way.
TEST_F(Race, ALongFrameAtTopSpeedBouncesOffTheWallNotBeyond)
{
    for (const float frame : {0.1f, 0.2f}) {
        SCOPED_TRACE(frame);
        Place(2.0f, 2.0f, 1.1f);
        Local().velocityX = 0.0f;
        Local().velocityZ = 1.0f / (333.0f * 0.005f * 1.005f); // top speed
        Local().damage = 0.0f;
        Run(1, frame);
        EXPECT_GT(Local().damage, 0.0f);
        EXPECT_LT(Local().positionZ, 1.5f) << "short of the wall";
    }
}

TEST_F(Race, ResetStartsEveryRacerAliveWithFullTimers)
{
    PlayerState& r = Remote(3, {3.0f, 2.0f, 3.0f});
    r.ghost = true;
    r.explodeTimer = 1.0f;
    r.crashTimer = 2.0f;
    Local().ghost = true;
    Local().explodeTimer = 0.5f;
    Local().lives = 5;
    game->ResetRound();
    EXPECT_FALSE(r.ghost);
    EXPECT_EQ(r.explodeTimer, 3.0f);
    EXPECT_EQ(r.crashTimer, 3.0f);
    EXPECT_FALSE(Local().ghost);
    EXPECT_EQ(Local().explodeTimer, 3.0f);
    EXPECT_EQ(Local().lives, 0);
    EXPECT_EQ(Local().heading, 90.0f);
    EXPECT_EQ(Local().fuel, 100.0f);
}

// The round changes while another racer's wreck is the last block the client holds (its
// owner has not sent one of the new round yet): the new round starts that racer whole,
// and only a block of the new round can wreck it.
TEST_F(Race, ABlockOfTheRoundBeforeExplodesNoOne)
{
    PlayerState& r = Remote(3, {3.0f, 2.0f, 3.0f});
    r.damage = 100.0f;
    Step();
    ASSERT_LT(r.explodeTimer, 3.0f) << "a wreck of this round explodes";

    game->ResetRound();
    Run(8, 0.5f); // longer than an explosion lasts
    EXPECT_EQ(r.explodeTimer, 3.0f) << "the old block, frame after frame";
    EXPECT_FALSE(r.ghost);
    r.damage = 120.0f; // a late block of the old round
    Run(2, 0.5f);
    EXPECT_EQ(r.explodeTimer, 3.0f);

    r.damage = 0.0f; // the racer's first block of the new round
    Step();
    r.damage = 100.0f;
    Step();
    EXPECT_LT(r.explodeTimer, 3.0f) << "a wreck of the new round explodes";
}

// The watcher's frames never saw the other racer's wreck (a pause, a late block): once the
// player list has it out, it is a ghost until the next round.
TEST_F(Race, ARacerListedOutIsAGhostUntilTheNextRound)
{
    Remote(7, {3.1f, 2.0f, 2.0f});
    const auto collides = [this] {
        Place(3.0f, 2.0f, 2.0f);
        Local().velocityX = 0.05f;
        Local().damage = 0.0f;
        Run(1, 0.0f);
        return Local().damage > 0.0f;
    };
    ASSERT_TRUE(collides()) << "racing: an obstacle";
    Listed({{7, PlayerStatus::Out}});
    EXPECT_FALSE(collides()) << "out: no obstacle";
    CTimer::Get()->frameTime = 0.0f;
    const std::vector<uint8_t> listedOut = Scene();
    const RemoteTaxi racer = Racer().GetRemoteTaxis().at(7);
    Racer().GetRemoteTaxis().erase(7);
    EXPECT_EQ(Changed(Scene(), listedOut), 0) << "out: not drawn";
    Racer().GetRemoteTaxis()[7] = racer;

    game->ResetRound();
    EXPECT_TRUE(collides()) << "a new round; the list still says out from the last one";
    Listed({{7, PlayerStatus::Racing}});
    EXPECT_TRUE(collides());
    Listed({{7, PlayerStatus::Out}});
    EXPECT_FALSE(collides()) << "out in this round too";
}

// A racer whose block was never sent: the client's record is all zero but for its id,
// size and timers. On floors at height 0 a taxi can fly where that record sits.
TEST_F(Race, ANeverPlacedRacerIsNeitherDrawnNorAnObstacle)
{
    dir.Write("low.txt", "{\n(-1,0,0,0);\n(-1,0,0,0);\n}\n{\n(-1,0,0,0);\n(-1,0,0,1);\n}\n");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(game->LoadLevelFromPath("low.txt"));
    testing::internal::GetCapturedStdout();
    const auto collides = [this] {
        Place(0.25f, 0.15f, 0.1f);
        Local().velocityX = -0.05f;
        Local().damage = 0.0f;
        Run(1, 0.0f);
        return Local().damage > 0.0f || Local().velocityX != -0.05f;
    };
    ASSERT_FALSE(collides()) << "nothing in the way of its own";
    CTimer::Get()->frameTime = 0.0f;
    const std::vector<uint8_t> alone = Scene();

    RemoteTaxi unplaced;
    unplaced.state.id = 5;
    unplaced.state.height = 0.2f;
    unplaced.state.width = 0.4f;
    unplaced.state.length = 0.7f;
    unplaced.state.explodeTimer = 3.0f;
    unplaced.state.crashTimer = 3.0f;
    unplaced.SetName("NEU", 3);
    Racer().GetRemoteTaxis()[5] = unplaced;
    EXPECT_FALSE(collides());
    EXPECT_EQ(Changed(Scene(), alone), 0) << "nothing drawn at the origin";
    Screenshot("race-unplaced");

    // Once it has sent a block, a racer on the first slice (x = 0) is there like any other.
    Racer().GetRemoteTaxis()[5].placed = true;
    EXPECT_TRUE(collides());
    CTimer::Get()->frameTime = 0.0f;
    EXPECT_GT(Changed(Scene(), alone), 0) << "drawn where it stands";
}

TEST_F(Race, RemoteTaxisGlideOnWithoutThrust)
{
    PlayerState& r = Remote(2, {3.0f, 2.0f, 4.5f});
    r.velocityX = 0.03f;
    r.roll = 10.0f;
    Hold(SDLK_UP, true); // the local keys never steer another racer
    Step();
    const float k = 30.0f * 0.02f;
    EXPECT_FLOAT_EQ(r.positionX, 3.0f + k * 0.03f);
    EXPECT_FLOAT_EQ(r.velocityX, 0.03f / (1.0f + 0.005f * k * 1.005f));
    EXPECT_FLOAT_EQ(r.roll, 10.0f - 0.6f * k) << "levels out";
    EXPECT_EQ(r.fuel, 100.0f);
}

// The scene without the display, drawn twice alike (no time passes), read back whole.
TEST_F(Race, RemoteTaxisAreDrawnUnlessGhosts)
{
    CTimer::Get()->frameTime = 0.0f;
    const std::vector<uint8_t> alone = Scene();
    ASSERT_EQ(Changed(Scene(), alone), 0) << "the scene draws the same twice";
    PlayerState& r = Remote(2, {static_cast<float>(kStart.x) + 0.8f, 1.6f, static_cast<float>(kStart.z) + 0.5f});
    EXPECT_GT(Changed(Scene(), alone), 200) << "the other racer and its name";
    Screenshot("race-remote-taxi");
    r.ghost = true;
    EXPECT_EQ(Changed(Scene(), alone), 0) << "remote ghosts are not drawn";
    r.ghost = false;
    r.explodeTimer = 1.5f;
    EXPECT_GT(Changed(Scene(), alone), 0) << "a fading wreck still is";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// In the frame in which another racer's wreck ends, the local taxi's queries still ask
// about its own cell: here, the fuel item under it.
TEST_F(Race, AWreckEndingElsewhereLeavesTheLocalQueriesOnTheLocalTaxi)
{
    PlayerState& r = Remote(4, {3.0f, 2.0f, 3.0f});
    r.damage = 100.0f;
    Local().ghost = false;
    Run(5, 0.5f);
    ASSERT_FALSE(r.ghost);
    Place(static_cast<float>(kFuel.x), 1.3f, static_cast<float>(kFuel.z));
    Local().fuel = 30.0f;
    Run(1, 0.5f);
    ASSERT_TRUE(r.ghost);
    EXPECT_FLOAT_EQ(Local().fuel, 100.0f);
    EXPECT_EQ(Level().GetCell(kFuel.x, kFuel.z, kFuel.k)->type, CELL_BLOCK);
}

// The client's network thread must never see a freed local record: SyncOwnTaxi after
// the controller is gone reads nothing of it (the address sanitizer build checks).
TEST_F(Race, TheControllerLetsGoOfTheClientBeforeItsRecordGoes)
{
    CClient own(nullptr);
    {
        ScreenState screen{STATE_IN_GAME, MODE_PLAYING};
        CPlayerCtrlMP racer(&own, screen);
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
    Remote(2, {3.0f, 2.0f, 3.0f});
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

// The racers the controller flies come from the client's position answers, taken over at
// the start of the next frame; between two answers they glide on, and what the race
// decided about a racer (its ghost) outlives a new answer until a round start.
TEST_F(Race, TheRacersFollowTheClientsAnswersFrameByFrame)
{
    PlayerStateBlock block;
    block.fuel = 100.0f;
    block.heading = 90.0f;
    block.velocityX = 0.03f;
    block.positionX = 3.0f;
    block.positionY = 2.0f;
    block.positionZ = 4.5f;
    const auto answer = [&](std::vector<uint16_t> ids) {
        PositionsAnswer positions{ids, std::vector<PlayerStateBlock>(ids.size(), block)};
        ASSERT_TRUE(client->HandleMessage(*EncodePositionsAnswer(positions)));
    };
    const auto racers = [this] { return Racer().GetRemoteTaxis(); };
    const float glided = 3.0f + 30.0f * 0.02f * 0.03f; // one frame without thrust

    answer({2});
    EXPECT_EQ(racers().count(2), 0u) << "not before the next frame";
    Step();
    ASSERT_EQ(racers().count(2), 1u);
    EXPECT_FLOAT_EQ(racers().at(2).state.positionX, glided);
    Step();
    EXPECT_GT(racers().at(2).state.positionX, glided) << "on and on between two answers";

    Racer().GetRemoteTaxis().at(2).state.ghost = true;
    answer({2});
    Step();
    EXPECT_FLOAT_EQ(racers().at(2).state.positionX, glided) << "the new answer's position";
    EXPECT_TRUE(racers().at(2).state.ghost) << "the race's ghost";

    ASSERT_TRUE(client->HandleMessage(*EncodeRoundStartAnswer(RoundStartAnswer{})));
    Step();
    EXPECT_FALSE(racers().at(2).state.ghost) << "a new round";

    answer({});
    Step();
    EXPECT_TRUE(racers().empty()) << "gone from the answer, gone from the race";
}
