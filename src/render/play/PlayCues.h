// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What helps a player read the flight: the taxi's soft shadow on the first surface under
// it, the landing ring on a platform under the local taxi, and the rising points and
// sparks of a picked-up star. The numbers come from window-free code (ShadowLook,
// CLandingGuide, CPickupPopups); these functions only draw them, inside the frame's 3D
// scene with the camera set, leaving the GL state as they found it.
// Threading: main thread only.
#pragma once

#include "body/PlayerState.h"
#include "rules/LandingGuide.h"
#include "view/PickupPopups.h"

class CLevelWorld;

namespace playcues {

// Nothing outside the grid or without a surface under the taxi.
void DrawShadow(const CLevelWorld& world, const PlayerState& taxi);
// Green: a sink now lands; amber: centred but drifting too fast; red: off the centre.
void DrawLandingRing(const CLevelWorld& world, const LandingOutlook& outlook);
// The sparks in the scene; the points as ringed 2D text at their projected places (the
// camera's matrices must still be set: call after the 3D scene, before the display).
void DrawPickupSparks(const CPickupPopups& popups, float cameraAngle);
void DrawPickupLabels(const CPickupPopups& popups);

} // namespace playcues
