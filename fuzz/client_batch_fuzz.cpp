// Feeds arbitrary bytes to a client as the server's answer batches, one after another,
// until a batch fails: every message's effect runs on the client's own picture (lists,
// remote taxis, round record, level files), with the main thread's reads in between.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/MemoryStream.h"
#include "net/client/Client.h"
#include "save/ScoreStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScoreStore store;
    CClient client(&store);
    PlayerState own;
    client.SetOwnTaxi(&own);
    CMemoryStream stream(std::vector<uint8_t>(data, data + size), false);
    while (client.ReceiveBatch(stream)) {
        client.Lock();
        client.GetGameList();
        client.GetPlayerList();
        for (auto& [id, taxi] : client.GetRemoteTaxis()) {
            if (taxi.state.name == nullptr || taxi.state.name[10] != 0) {
                __builtin_trap();
            }
        }
        client.Unlock();
        client.HasRoundStarted();
        client.GetGameInfo();
        client.GetMapPath();
    }
    return 0;
}
