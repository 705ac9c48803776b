// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Feeds arbitrary bytes to the client's picture of the game as the server's answer
// batches, one after another, until a batch fails: every message's effect runs on the
// picture (lists, remote taxis, round record, level files) without a thread or a
// connection, with the main thread's reads in between.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/MemoryStream.h"
#include "net/client/Client.h"
#include "net/client/ClientPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t requested = 0; // follow-up requests are counted, never sent
    CClientPicture picture([&requested](RequestList requests) {
        requested += requests.size();
        return true;
    });
    CMemoryStream stream(std::vector<uint8_t>(data, data + size), false);
    while (CClient::ReceiveBatch(stream, picture)) {
        picture.ReadGameList();
        picture.ReadPlayerList();
        for (const auto& [id, taxi] : picture.CopyRemoteTaxis()) {
            if (taxi.state.name == nullptr || taxi.state.name[10] != 0) {
                __builtin_trap();
            }
        }
        picture.HasRoundStarted();
        picture.GetGameInfo();
        picture.TakeMapPath();
    }
    return 0;
}
