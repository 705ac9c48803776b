// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Wavefront OBJ models as display lists in 5 numbered slots. Models are fitted into the
// cube from -1 to +1 on loading; callers scale them. Drawing takes the current colour
// and the texture bound at the time. A missing model file ends the program (model kit).
// Needs the OpenGL context. Threading: main thread only.
#pragma once

#include <GL/gl.h>

#include <array>

#include "core/Singleton.h"

class CModel : public TSingleton<CModel> {
public:
    static constexpr unsigned kModelSlots = 5;

    CModel() = default;
    ~CModel() override;
    CModel(const CModel&) = delete;
    CModel& operator=(const CModel&) = delete;

    // False for a slot above 4 (no file is read); a reload replaces the slot's list.
    bool Load(unsigned slot, const char* path);
    // Nothing for a slot above 4 or one never loaded.
    void Draw(unsigned slot);

    // For tests and diagnostics; 0 for a slot outside the range.
    GLuint List(unsigned slot) const { return slot < kModelSlots ? lists[slot] : 0; }

private:
    std::array<GLuint, kModelSlots> lists{};
};
