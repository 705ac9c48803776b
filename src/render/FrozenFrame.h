// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The last picture of play, kept when a screen opens over a running game. That screen
// draws it anew every frame, dimmed, under its own panel, so nothing an earlier frame
// left in the buffer shows and a window/full-screen switch, which empties the buffer,
// loses nothing. The pixels stay in memory beside the texture: after a switch of the
// video mode the texture is made again from them should it have gone with the old
// context.
//
//     CFrozenFrame::Get()->Capture();   // the last game frame, drawn and not yet swapped
//     Begin2D();
//     CFrozenFrame::Get()->Draw(0.5f, 0, 0, 800, 600);
//
// Lives from the first capture to the release of the services. Threading: main thread
// only, with the GL context current.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Singleton.h"

class CFrozenFrame : public TSingleton<CFrozenFrame> {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    CFrozenFrame() = default;
    ~CFrozenFrame() override;
    CFrozenFrame(const CFrozenFrame&) = delete;
    CFrozenFrame& operator=(const CFrozenFrame&) = delete;

    // Keeps what has been drawn of the current frame, replacing what was kept.
    void Capture();
    bool IsKept() const { return !pixels.empty(); }
    // The kept picture's part under the overlay rectangle from (x, y), in place, its
    // colours scaled by `brightness` (0..1). Nothing, and false, when none is kept.
    // Between Begin2D and End2D, blending off.
    bool Draw(float brightness, int x, int y, int width, int height);

private:
    bool MakeTexture();

    std::vector<uint8_t> pixels; // RGB, rows from the bottom
    unsigned texture = 0;
    int textureMode = -1; // the framework's video mode the texture was made under
};
