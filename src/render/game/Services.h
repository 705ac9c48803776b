// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's singletons and the order they go at program end. The entry point hands
// ReleaseServices to the framework, whose Shutdown runs it before SDL quits (also after
// a failed start or full-screen switch); tests with a window do the same.
//
//     CFramework::Get()->SetServiceRelease(&ReleaseServices);
//
// Threading: main thread only.
#pragma once

// The menu, the sound (the mixer closes), the kept picture of play, the models, the text, the textures and the
// frame timer, in this order.
// The particles and the 3D text stay to the end of the program.
void ReleaseServices();
