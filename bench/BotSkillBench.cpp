// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How long each bot skill takes to the goal of every shipped race level, flown alone with
// the game's flight model and race rules at 30 frames per second of simulated time,
// from several starts and seeds; beside them a newcomer: the careful pilot (skill 1)
// with the thrust key held only part of the time and a moment's hesitation at the start,
// as a player new to the keys flies. Prints the median seconds to the goal per level and
// pilot, and whether skill 0 is at least three times as slow as skill 3 and the newcomer
// faster than skill 0.
//
//     build/bin/BotSkillBench [starts]      (starts per level, 16 by default)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bots/BotPilot.h"
#include "bots/BotRacer.h"
#include "level/LevelWorld.h"
#include "rules/RaceRules.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr float kLimit = 400.0f; // simulated seconds; a flight this long has not finished
constexpr int kLevels = 4;
// The newcomer: skill 1's way and judgement, but thrust on only a share of the frames
// it asks for and off the start only after a little while.
constexpr int kNewcomerSkill = 1;
constexpr int kThrustFramesOn = 1; // of every kThrustFramesCycle frames with thrust wanted
constexpr int kThrustFramesCycle = 3;
constexpr float kNewcomerHesitation = 3.0f;

// Seconds to the goal, or a negative number when the flight did not get there.
float FlyBot(const CLevelWorld& level, int skill, int slot, uint32_t seed)
{
    CBotRacer bot(7, "BOT-1", skill, seed);
    if (!bot.BeginRound(level, slot)) {
        return -1.0f;
    }
    for (float t = 0.0f; t < kLimit; t += kFrame) {
        for (const ERuleEvent event : bot.Frame(kFrame, {}, {})) {
            if (event == RULE_ROUND_WON) {
                return t + kFrame;
            }
            if (event == RULE_DIED) {
                return -1.0f;
            }
        }
    }
    return -1.0f;
}

// The newcomer on the same rules as a bot racer, its keys thinned out.
class CNewcomer {
public:
    explicit CNewcomer(uint32_t seed) : generator(seed), rules(1, [this] { return Random(); }), pilot(kNewcomerSkill)
    {
        rules.Local().name = "NEU";
        rules.AttachLevel(&world);
    }

    float Fly(const CLevelWorld& level, int slot)
    {
        world.Clear();
        world.grid = level.grid;
        world.startPositions = level.startPositions;
        world.goal = level.goal;
        if (world.startPositions.empty()) {
            return -1.0f;
        }
        world.startIndex = slot % static_cast<int>(world.startPositions.size());
        rules.TakeRacers({});
        rules.SetListedOut({});
        rules.Reset();
        world.taxi = &rules.Local();
        if (!world.InitStart()) {
            return -1.0f;
        }
        world.UpdateColumn();
        pilot.BeginRound(world, rules.Local());
        int thrustFrames = 0;
        for (float t = 0.0f; t < kLimit; t += kFrame) {
            world.Update(CameraKeys{}, kFrame);
            RuleFrame frame;
            frame.frameTime = kFrame;
            if (t >= kNewcomerHesitation) {
                frame.keys = pilot.Fly(world, rules.Local(), {}, kFrame);
                if (frame.keys.forward) {
                    frame.keys.forward = thrustFrames++ % kThrustFramesCycle < kThrustFramesOn;
                }
            }
            for (const ERuleEvent event : rules.Step(frame)) {
                if (event == RULE_ROUND_WON) {
                    return t + kFrame;
                }
                if (event == RULE_DIED) {
                    return -1.0f;
                }
            }
        }
        return -1.0f;
    }

private:
    int Random() { return static_cast<int>(generator() % 32768u); }

    std::minstd_rand generator;
    CLevelWorld world;
    CRaceRules rules;
    CBotPilot pilot;
};

struct Cell {
    float median = -1.0f; // over the finished flights
    int finished = 0;
    int flown = 0;
};

Cell Summarise(std::vector<float> times)
{
    Cell cell;
    cell.flown = static_cast<int>(times.size());
    std::erase_if(times, [](float t) { return t < 0.0f; });
    cell.finished = static_cast<int>(times.size());
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        const size_t n = times.size();
        cell.median = n % 2 == 1 ? times[n / 2] : 0.5f * (times[n / 2 - 1] + times[n / 2]);
    }
    return cell;
}

void EnterProgramFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && chdir(exe.parent_path().c_str()) != 0) {
        std::fprintf(stderr, "bot skill bench: cannot enter %s\n", exe.parent_path().c_str());
    }
}

void PrintCell(const Cell& cell)
{
    if (cell.finished == 0) {
        std::printf(" %9s", "-");
    } else if (cell.finished < cell.flown) {
        std::printf(" %6.1f(%d)", static_cast<double>(cell.median), cell.flown - cell.finished);
    } else {
        std::printf(" %9.1f", static_cast<double>(cell.median));
    }
}

} // namespace

int main(int argc, char** argv)
{
    const int starts = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 16;
    EnterProgramFolder();
    constexpr int kSkills = CBotPilot::kHighestSkill - CBotPilot::kLowestSkill + 1;
    std::printf("Median seconds to the goal, %d starts per level (in brackets: flights that did not finish)\n", starts);
    std::printf("%-8s", "level");
    for (int skill = CBotPilot::kLowestSkill; skill <= CBotPilot::kHighestSkill; ++skill) {
        std::printf(" %9s", ("skill " + std::to_string(skill)).c_str());
    }
    std::printf(" %9s %8s %9s\n", "newcomer", "0 vs 3", "newcomer");
    int goalsMet = 0;
    int newcomerWins = 0;
    int allFinished = 0;
    for (int n = 1; n <= kLevels; ++n) {
        const std::string path = "Data/Levels/race/race" + std::to_string(n) + ".txt";
        CLevelWorld level;
        if (!level.Load(path.c_str(), false)) {
            std::fprintf(stderr, "bot skill bench: cannot load %s\n", path.c_str());
            return 1;
        }
        const int slots = static_cast<int>(level.startPositions.size());
        Cell cells[kSkills + 1];
        for (int skill = CBotPilot::kLowestSkill; skill <= CBotPilot::kHighestSkill + 1; ++skill) {
            std::vector<float> times;
            for (int i = 0; i < starts; ++i) {
                // Starts spread over the level's, a different seed for each flight.
                const int slot = slots > 0 ? (i * slots) / starts : 0;
                const uint32_t seed = 1000u * static_cast<uint32_t>(n) + static_cast<uint32_t>(i);
                if (skill <= CBotPilot::kHighestSkill) {
                    times.push_back(FlyBot(level, skill, slot, seed));
                } else {
                    CNewcomer newcomer(seed);
                    times.push_back(newcomer.Fly(level, slot));
                }
            }
            cells[skill - CBotPilot::kLowestSkill] = Summarise(times);
        }
        std::printf("%-8s", ("race" + std::to_string(n)).c_str());
        for (const Cell& cell : cells) {
            PrintCell(cell);
        }
        const Cell& beginner = cells[0];
        const Cell& fastest = cells[kSkills - 1];
        const Cell& newcomer = cells[kSkills];
        const bool finished = beginner.finished == beginner.flown;
        const bool slowEnough = finished && fastest.finished > 0 && beginner.median >= 3.0f * fastest.median;
        const bool beaten = newcomer.finished > 0 && (beginner.finished == 0 || newcomer.median < beginner.median);
        allFinished += finished ? 1 : 0;
        goalsMet += slowEnough ? 1 : 0;
        newcomerWins += beaten ? 1 : 0;
        std::printf(" %7.1fx %9s\n",
                    fastest.median > 0.0f ? static_cast<double>(beginner.median / fastest.median) : 0.0,
                    beaten ? "faster" : "slower");
    }
    std::printf("skill 0 finished every flight on %d of %d levels, took >= 3x skill 3 on %d of %d; "
                "the newcomer beat skill 0 on %d of %d\n",
                allFinished, kLevels, goalsMet, kLevels, newcomerWins, kLevels);
    return 0;
}
