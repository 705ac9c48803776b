// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Feeds arbitrary bytes to two connection handlers of one server as their clients'
// batches, in process and without sockets, taking turns batch by batch so the two can
// meet in games and the lobby.
//
// Input: byte 0 bit 0 picks multi-game mode; bytes 1-2 (big-endian) give the length of
// the first client's bytes; the rest belong to the second client. Tokens are 1, 2, 3, ...
// and ids start afresh for every input, so a seed can log in, create game 0 and join it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "net/MemoryStream.h"
#include "net/server/GameRegistry.h"
#include "net/server/ServerClient.h"

namespace {

std::string levelDir;

void MakeLevels()
{
    char pattern[] = "/tmp/qublo-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) {
        std::abort();
    }
    levelDir = std::string(made) + "/";
    std::atexit([] { std::filesystem::remove_all(levelDir); });
    std::ofstream(levelDir + "1_start.txt") << "small level\n";
    std::ofstream(levelDir + "2_loop.txt") << std::string(300, 'x');
    std::ofstream(levelDir + "3_toolong.txt") << std::string(65530, 'y');
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    MakeLevels();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) {
        return 0;
    }
    const bool multiGame = (data[0] & 1) != 0;
    const size_t firstLength = std::min<size_t>((size_t{data[1]} << 8) | data[2], size - 3);

    CIdPool playerIds(1, false);
    CIdPool gameIds(0, true);
    uint32_t clock = 1000;
    uint32_t nextToken = 1;
    ServerEnvironment env;
    env.clock = [&clock] { return clock += 2; }; // reports start to count after a few requests
    env.newToken = [&nextToken] { return nextToken++; };
    env.playerIds = &playerIds;
    env.gameIds = &gameIds;
    CGameRegistry registry(multiGame, levelDir, env);

    std::vector<uint8_t> first(data + 3, data + 3 + firstLength);
    std::vector<uint8_t> second(data + 3 + firstLength, data + size);
    CServerClient a(std::make_unique<CMemoryStream>(std::move(first), false), registry);
    CServerClient b(std::make_unique<CMemoryStream>(std::move(second), false), registry);
    bool aAlive = true;
    bool bAlive = true;
    while (aAlive || bAlive) {
        aAlive = aAlive && a.ServeBatch();
        bAlive = bAlive && b.ServeBatch();
    }
    a.Finish();
    b.Finish();
    if (registry.GetGameCount() != 0 || registry.GetLobbySize() != 0) {
        std::abort(); // every trace of both connections must be gone
    }
    return 0;
}
