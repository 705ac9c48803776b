// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "view/RaceSettings.h"

#include <cstdio>
#include <utility>

#include "core/Log.h"
#include "core/Utils.h"
#include "view/ServerAddress.h"

namespace {

// The trailing space is part of each key, so a line reads "address <value>" and the value is
// everything after that space.
constexpr const char* kAddressKey = "address ";
constexpr const char* kPlayersKey = "players ";

bool IsAddress(const std::string& text)
{
    // Any valid port stands in for the game's: only the text's form is checked here.
    return ParseServerAddress(text, 1).valid;
}

bool IsPlayerCount(const std::string& text)
{
    // Only ASCII digits up to kMaxPlayersLength are accepted: no sign, no spaces and no empty
    // text. The value is kept as text and never converted.
    if (text.empty() || text.size() > CRaceSettings::kMaxPlayersLength) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// The value after `key` when line starts with it.
bool ValueOf(const std::string& line, const char* key, std::string& value)
{
    const std::string prefix = key;
    // On a line shorter than the prefix the comparison differs, so ValueOf returns false.
    if (line.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    value = line.substr(prefix.size());
    return true;
}

} // namespace

CRaceSettings::CRaceSettings(std::string file) : path(std::move(file))
{
    Load();
}

void CRaceSettings::RememberAddress(const std::string& typed)
{
    // Invalid or unchanged text writes nothing. A new valid address is saved at once.
    if (!IsAddress(typed) || typed == address) {
        return;
    }
    address = typed;
    Save();
}

void CRaceSettings::RememberMaxPlayers(const std::string& typed)
{
    if (!IsPlayerCount(typed) || typed == maxPlayers) {
        return;
    }
    maxPlayers = typed;
    Save();
}

void CRaceSettings::Load()
{
    if (path.empty()) {
        return;
    }
    std::string text;
    // The read allows one byte past the limit, so an oversized file shows up as longer than
    // kMaxFileBytes and is then rejected whole.
    if (ReadRegularFile(path, text, kMaxFileBytes + 1) != EFileRead::READ_OK) {
        return; // nothing remembered yet, or refused with a log line
    }
    std::string readAddress;
    // A file without a players line keeps kDefaultPlayers, and one without an address leaves it
    // empty.
    std::string readPlayers = kDefaultPlayers;
    bool ours = text.size() <= kMaxFileBytes;
    bool seenAddress = false;
    bool seenPlayers = false;
    for (const std::string& line : TextLines(text)) {
        if (!ours) {
            break;
        }
        std::string value;
        // Each key is taken only once. A repeated key, a bad value or any other line marks the
        // whole file as not ours.
        if (!seenAddress && ValueOf(line, kAddressKey, value) && IsAddress(value)) {
            readAddress = value;
            seenAddress = true;
        } else if (!seenPlayers && ValueOf(line, kPlayersKey, value) && IsPlayerCount(value)) {
            readPlayers = value;
            seenPlayers = true;
        } else {
            ours = false;
        }
    }
    // Nothing is taken on doubt: the current values stay and only a fully accepted file replaces
    // them.
    if (!ours) {
        logging::Write(ELogLevel::Warning, "settings", "Renneinstellungen %s unlesbar, nichts gemerkt\n", path.c_str());
        return;
    }
    address = readAddress;
    maxPlayers = readPlayers;
}

void CRaceSettings::Save() const
{
    if (path.empty()) {
        return;
    }
    std::string text;
    // An empty address is left out, while the players line is always written, so Save produces
    // only lines that Load accepts.
    if (!address.empty()) {
        text += kAddressKey + address + '\n';
    }
    text += kPlayersKey + maxPlayers + '\n';
    if (!ReplaceFile(path, text)) {
        logging::Write(ELogLevel::Error, "settings", "Renneinstellungen konnten nicht in %s gespeichert werden\n",
                       path.c_str());
    }
}
