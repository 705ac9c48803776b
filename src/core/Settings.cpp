// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/Settings.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <system_error>
#include <utility>

#include "core/Log.h"
#include "core/SoundSetting.h"
#include "core/Utils.h"

namespace {

bool IsKey(std::string_view key)
{
    // Only lower case is allowed, so "Volume" is refused and cannot become a second spelling of
    // "volume".
    if (key.empty() || key.size() > CSettings::kMaxKeyLength) {
        return false;
    }
    for (const char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool IsValue(std::string_view value)
{
    if (value.size() > CSettings::kMaxValueLength) {
        return false;
    }
    for (const char c : value) {
        // Bytes from 0x80 up are let through so a UTF-8 name survives.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return false;
        }
    }
    return true;
}

bool IsComment(const std::string& trimmed)
{
    return trimmed.empty() || trimmed[0] == '#';
}

struct BoolWord {
    const char* word;
    bool value;
};

// Matching is exact and case-sensitive: "On" or "TRUE" match no entry, so GetBool complains and
// returns its fallback.
constexpr BoolWord kBoolWords[] = {
    {"on", true},   {"off", false},   {"1", true},   {"0", false},
    {"true", true}, {"false", false}, {"yes", true}, {"no", false},
};

} // namespace

CSettings::CSettings(std::filesystem::path file) : path(std::move(file)) { }

bool CSettings::Load()
{
    // Clearing first means a refused or oversized file leaves nothing held and every getter
    // returns its fallback; the complaints restart so a bad key is logged again after a reload.
    lines.clear();
    complained.clear();
    if (path.empty()) {
        return true;
    }
    std::string text;
    // One byte more than the limit is asked for so an oversized file shows up as text longer than
    // kMaxFileBytes: a 70000-byte file yields 65537 bytes and is refused below.
    switch (ReadRegularFile(path.string(), text, kMaxFileBytes + 1)) {
    case EFileRead::READ_MISSING: return true;
    case EFileRead::READ_REFUSED: return false; // logged
    case EFileRead::READ_OK: break;
    }
    if (text.size() > kMaxFileBytes) {
        logging::Write(ELogLevel::Warning, "settings", "Einstellungen %s zu gross, es gelten die Voreinstellungen\n",
                       path.c_str());
        return false;
    }
    bool clean = true;
    int number = 0;
    for (std::string line : TextLines(text)) {
        ++number;
        // Dropping the CR of a CRLF line lets a file edited with Windows line ends parse the same;
        // a comment line is kept without it, so the next rewrite ends every line with '\n' alone.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::string trimmed = line;
        Trim(trimmed);
        if (IsComment(trimmed)) {
            // The untrimmed line goes in as the value with an empty key, so Write gives back
            // comments and blank lines with their own spacing, at their own place.
            lines.push_back({std::string(), line});
            continue;
        }
        // Only the first '=' splits: "name = a=b" gives key "name" and value "a=b"; a line with no
        // '=' at all falls to the bad-line branch.
        const size_t equals = trimmed.find('=');
        std::string key = trimmed.substr(0, equals);
        std::string value = equals == std::string::npos ? std::string() : trimmed.substr(equals + 1);
        Trim(key);
        Trim(value);
        // A bad line is not stored, so it vanishes from the file at the next Write.
        if (equals == std::string::npos || !IsKey(key) || !IsValue(value)) {
            logging::Write(ELogLevel::Warning, "settings",
                           "Einstellungen %s, Zeile %d unlesbar, sie wird uebergangen\n", path.c_str(), number);
            clean = false;
            continue;
        }
        // A repeated key keeps the position of its first line but takes the later value, and the
        // whole load reports false.
        if (Line* known = Find(key)) {
            logging::Write(ELogLevel::Warning, "settings",
                           "Einstellungen %s, Zeile %d: %s doppelt, die letzte Angabe gilt\n", path.c_str(), number,
                           key.c_str());
            known->value = std::move(value);
            clean = false;
            continue;
        }
        lines.push_back({std::move(key), std::move(value)});
    }
    return clean;
}

std::optional<std::string> CSettings::Get(std::string_view key) const
{
    const Line* line = Find(key);
    if (line == nullptr) {
        return std::nullopt;
    }
    return line->value;
}

int CSettings::GetInt(std::string_view key, int fallback, int min, int max) const
{
    const Line* line = Find(key);
    if (line == nullptr) {
        return fallback;
    }
    const char* first = line->value.data();
    const char* last = first + line->value.size();
    int value = 0;
    const std::from_chars_result result = std::from_chars(first, last, value);
    // Requiring ptr == last rejects trailing text: "80%" parses 80 but stops at '%', so the
    // fallback is used; a number beyond int sets result_out_of_range and also falls back.
    if (result.ec != std::errc() || result.ptr != last || value < min || value > max) {
        Complain(key, "keine Zahl im erlaubten Bereich");
        return fallback;
    }
    return value;
}

bool CSettings::GetBool(std::string_view key, bool fallback) const
{
    const Line* line = Find(key);
    if (line == nullptr) {
        return fallback;
    }
    for (const BoolWord& word : kBoolWords) {
        if (line->value == word.word) {
            return word.value;
        }
    }
    Complain(key, "weder on noch off");
    return fallback;
}

void CSettings::Set(std::string_view key, std::string value)
{
    // The same checks as Load, so every value written can be read back.
    if (!IsKey(key) || !IsValue(value)) {
        logging::Write(ELogLevel::Warning, "settings", "Einstellung %.*s kann nicht gespeichert werden\n",
                       static_cast<int>(key.size()), key.data());
        return;
    }
    Line* line = Find(key);
    // An unchanged value skips the rewrite only while the last write succeeded; after a failed
    // write any Set rewrites the whole file again.
    if (line != nullptr && line->value == value && saved) {
        return;
    }
    // A new value clears the key's complaint, so a later bad value is logged once more.
    complained.erase(std::string(key));
    if (line != nullptr) {
        line->value = std::move(value);
    } else {
        lines.push_back({std::string(key), std::move(value)});
    }
    // saved reflects only the most recent write, as Saved() reports.
    saved = Write();
}

void CSettings::FoldSoundFile(const std::filesystem::path& soundFile)
{
    std::error_code error;
    // symlink_status does not follow a link, so a link in the old file's place still counts as
    // present; any error yields a status that exists() treats as absent, and nothing is folded.
    if (Find("sound") != nullptr || !std::filesystem::exists(std::filesystem::symlink_status(soundFile, error))) {
        return;
    }
    // soundsetting::Load returns true for a missing, refused or unreadable file, so such a file
    // folds in as "on".
    const bool on = soundsetting::Load(soundFile.c_str());
    Set("sound", on ? "on" : "off");
    // Only once the setting stands here may the old file go, or it would be lost.
    if (saved && unlink(soundFile.c_str()) != 0) {
        logging::Write(ELogLevel::Error, "settings", "Alte Toneinstellung %s konnte nicht entfernt werden\n",
                       soundFile.c_str());
    }
}

CSettings::Line* CSettings::Find(std::string_view key)
{
    for (Line& line : lines) {
        // Comment and blank lines carry an empty key and so never match.
        if (!line.key.empty() && line.key == key) {
            return &line;
        }
    }
    return nullptr;
}

const CSettings::Line* CSettings::Find(std::string_view key) const
{
    // The const overload reuses the one search and hands back a pointer that cannot change the
    // line.
    return const_cast<CSettings*>(this)->Find(key);
}

void CSettings::Complain(std::string_view key, const char* what) const
{
    // complained is ordered with std::less<>, so the string_view is looked up without building a
    // string; only the insert makes one.
    if (complained.count(key) != 0) {
        return;
    }
    complained.emplace(key);
    logging::Write(ELogLevel::Warning, "settings", "Einstellungen %s: %.*s %s, die Voreinstellung gilt\n", path.c_str(),
                   static_cast<int>(key.size()), key.data(), what);
}

bool CSettings::Write()
{
    if (path.empty()) {
        return true;
    }
    std::string text;
    for (const Line& line : lines) {
        // Setting lines are written as "key = value" with one space each side, so hand-made
        // spacing around '=' is not kept; comment lines come back exactly as read.
        text += line.key.empty() ? line.value : line.key + " = " + line.value;
        text += '\n';
    }
    if (!ReplaceFile(path.string(), text)) {
        logging::Write(ELogLevel::Error, "settings", "Einstellungen konnten nicht in %s gespeichert werden\n",
                       path.c_str());
        return false;
    }
    return true;
}
