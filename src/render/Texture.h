// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// PNG images as OpenGL textures in 255 numbered slots. Slot numbers are fixed by their
// callers and by the level files (wall cells name their slot). All texture names are
// made when the singleton is created; loading only fills a slot and may be repeated.
// Needs the OpenGL context from creation to destruction. Threading: main thread only.
#pragma once

#include <GL/gl.h>

#include <array>

#include "core/Singleton.h"

class CTexture : public TSingleton<CTexture> {
public:
    static constexpr int kTextureSlots = 255;

    CTexture();
    ~CTexture() override;
    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;

    // False for a slot outside 0..254 or an unreadable image (the slot stays as it was).
    // A reload replaces the image under the same texture name.
    bool Load(int slot, const char* path);
    // False for a slot outside 0..254; a slot never loaded keeps the previous binding.
    bool Bind(int slot);

    // For tests and diagnostics; 0 for a slot outside the range.
    GLuint TextureName(int slot) const;
    GLuint BindList(int slot) const;

private:
    static bool InRange(int slot) { return slot >= 0 && slot < kTextureSlots; }

    std::array<GLuint, kTextureSlots> names{};
    std::array<GLuint, kTextureSlots> bindLists{};
};
