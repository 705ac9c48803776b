// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The drawing half of the model kit (Glm.h): immediate-mode OpenGL, so it lives in the
// game library. Threading: main thread only, with the current OpenGL context.
#pragma once

#include "model/Glm.h"

// Immediate-mode drawing as GL_TRIANGLES in the given EGlmMode combination.
void glmDraw(const GlmModel& model, unsigned mode);

// Compiles glmDraw(model, mode) into a new display list and returns its id.
unsigned glmList(const GlmModel& model, unsigned mode);
