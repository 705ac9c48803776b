// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/SoundSetting.h"

#include <cstdio>
#include <string>

#include "core/Log.h"
#include "core/Utils.h"

namespace {

constexpr const char* kOn = "sound on\n";
constexpr const char* kOff = "sound off\n";
// Longer than either line: a bigger file is not ours.
constexpr size_t kMaxBytes = 64;

} // namespace

namespace soundsetting {

bool Load(const char* path)
{
    std::string text;
    if (ReadRegularFile(path, text, kMaxBytes + 1) != EFileRead::READ_OK) {
        return true; // missing, or refused with a log line
    }
    // A line written by hand may lack its newline.
    if (!text.empty() && text.back() != '\n') {
        text += '\n';
    }
    if (text == kOff) {
        return false;
    }
    if (text != kOn) {
        logging::Write(ELogLevel::Warning, "settings", "Toneinstellung in %s unlesbar, Ton bleibt an\n", path);
    }
    return true;
}

bool Save(const char* path, bool on)
{
    const bool ok = ReplaceFile(path, on ? kOn : kOff);
    if (!ok) {
        logging::Write(ELogLevel::Error, "settings", "Toneinstellung konnte nicht in %s gespeichert werden\n", path);
    }
    return ok;
}

} // namespace soundsetting
