// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The player's choice of sound on or off as earlier versions kept it, in a file of its own
// beside the saves (datapaths::kSoundSettingName in the player's folder). The game now
// keeps it in settings.cfg and reads this file only once, to fold it in (CSettings).
//
//   file: one line, "sound on" or "sound off"; a missing file means on.
//
// Anything else (a folder, a link or a FIFO in its place too) is refused with a log line
// and sound stays on; the file is replaced whole, never in place; a file that cannot be
// written is logged and the choice holds until the program ends.
//
//     const bool on = soundsetting::Load(path);
//     soundsetting::Save(path, false);
//
// Threading: main thread only.
#pragma once

namespace soundsetting {

bool Load(const char* path);
// False (with a log line) when the file cannot be written.
bool Save(const char* path, bool on);

} // namespace soundsetting
