// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the race screens remember between program runs: the last server address typed on
// the join or Internet screen and the last "Max. Spieler" value. Kept in a small file of
// its own beside the saves (datapaths::kRaceSettingsName), so the save files never change
// for it; written whenever a value changes:
//
//   file: at most one line of each, in any order; missing or empty: nothing remembered.
//     address <host or host:port, as ParseServerAddress takes it>
//     players <one or two digits>
//
// A file that is not ours (too long, another line, a value the fields could not hold) is
// logged and nothing is remembered; one that cannot be written is logged and the values
// hold until the program ends.
//
//     CRaceSettings settings(datapaths::PlayerFile(datapaths::kRaceSettingsName));
//     settings.RememberAddress("127.0.0.7:23456");
//
// Threading: main thread only.
#pragma once

#include <cstddef>
#include <string>

class CRaceSettings {
public:
    static constexpr const char* kDefaultPlayers = "2";
    static constexpr size_t kMaxPlayersLength = 2;
    // Larger than a file of both values: a bigger one is not ours.
    static constexpr size_t kMaxFileBytes = 128;

    // Reads the values from `file`; an empty path keeps nothing on disk.
    explicit CRaceSettings(std::string file = "");

    const std::string& Address() const { return address; }
    const std::string& MaxPlayers() const { return maxPlayers; }
    // Kept and written when the value is one the field can hold (an address that parses,
    // one or two digits); anything else is left unremembered.
    void RememberAddress(const std::string& typed);
    void RememberMaxPlayers(const std::string& typed);

private:
    void Load();
    void Save() const;

    std::string path;
    std::string address;
    std::string maxPlayers = kDefaultPlayers;
};
