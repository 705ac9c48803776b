// The player controller of a race. Besides the local taxi it moves and draws every other
// racer's taxi from the records the network client keeps, so remote taxis glide on
// between two position messages. Race rules: contacts bounce and cost damage instead of
// exploding; 100 damage or an empty tank explodes the taxi and its player flies on as a
// ghost until the next round; star cells repair; the goal reports the won round once.
//
//     CPlayerCtrlMP player(client, &screenState, &screenMode); // binds the local record
//     player.hud = hud; player.AttachLevel(level);             // level becomes a race level
//     per frame: player.Draw(false); player.Update();          // Update also syncs the client
//
// Another racer takes part in contacts and is drawn only while it is in play: placed (a
// record whose block was never sent sits at the origin), not a ghost, and not listed as
// out in the client's player list (which Update reads every frame, so a wreck missed on
// this screen still turns into a ghost). A block that was there when the round was reset
// belongs to the round before and explodes no one until the racer has sent a new one.
//
// Threading: main thread only. The remote records and the player list live in the
// client, whose network thread rewrites them under the client's (re-entrant) mutex; this
// controller holds that mutex while it reads them and from a collision test until it has
// finished with the other taxi's record. The network thread never reads the local record:
// each Update ends by handing the client a copy of it (SyncOwnTaxi), and the destructor
// unbinds it.
#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "level/LevelTypes.h"
#include "player/PlayerCtrl.h"

class CClient;
class CFlightSteps;

class CPlayerCtrlMP : public CPlayerCtrl {
public:
    static constexpr float kRaceFuelRate = 0.15f;
    static constexpr float kWreckDamage = 100.0f;
    // Below this sum of |velocityX| and |velocityZ| a taxi counts as standing still.
    static constexpr float kStill = 0.001f;
    static constexpr float kBounce = 0.8f;

    // client must outlive this controller unless DetachClient is called first.
    CPlayerCtrlMP(CClient* client, int* screenState, int* screenMode);
    ~CPlayerCtrlMP() override;

    // Marks the level as a race level and gives it the other racers; null detaches.
    void AttachLevel(CLevel* newLevel) override;
    // Start of every round: every racer alive, timers full, the won round cleared.
    void Reset() override;
    void Update() override;
    void Draw(bool showFootprint) override;
    // The end of an explosion, local or remote: the racer flies on as a ghost.
    void Respawn(int cellX, int cellZ, int layer, int id) override;

    // Lets go of the client (which is about to be deleted): the local record is unbound,
    // the other racers are forgotten and nothing is reported any more.
    void DetachClient();
    bool HasWonRound() const { return roundWon; }

private:
    // Holds the client's mutex for a scope; nothing while no client is bound.
    class CClientLock {
    public:
        explicit CClientLock(CClient* client);
        ~CClientLock();
        CClientLock(const CClientLock&) = delete;
        CClientLock& operator=(const CClientLock&) = delete;

    private:
        CClient* client;
    };

    // Damage and fuel of a racer's block as the round was reset.
    struct RoundStartBlock {
        float damage;
        float fuel;
    };

    // Ids whose status in the client's player list is out.
    std::set<int32_t> ListedOut();
    // Who is out this round; the list copy may still be the last round's.
    void ReadOutRacers();
    bool InPlay(int32_t id, const RemoteTaxi& remote) const;
    // A wreck, unless it is still the block the round was reset with: only a sound block
    // unlike that one shows the racer has started the new round.
    bool IsWreckOfThisRound(int32_t id, const PlayerState& r);
    // Once a frame: remote taxis are placed by the network, they test nothing.
    void UpdateRemoteTaxis();
    // In flight steps short enough for the contact tests (CFlightSteps).
    void UpdateLocal();
    // Tests, then one flight step (true while flight time is left) or the rest of the
    // frame spent on a wreck or a platform.
    bool UpdateLocalStep(CFlightSteps& steps);
    // Damage, bounce and nudge of a frame with contact; false when there was none.
    bool HandleContact();
    void Bounce(ECollision kind, ECollision kind2);
    void Nudge(PlayerState& s);

    CClient* client = nullptr; // not owned
    bool roundWon = false;
    RemoteTaxiMap noClientTaxis; // the other racers once the client has gone
    // Per racer, its block at the round's reset until it sends one of this round.
    std::map<int32_t, RoundStartBlock> blocksAtReset;
    std::set<int32_t> outAtReset; // listed out at the reset, until listed otherwise
    std::set<int32_t> outRacers;  // listed out in this round
};
