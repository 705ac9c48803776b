// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/game/Services.h"

#include "core/Timer.h"
#include "render/FrozenFrame.h"
#include "render/Model.h"
#include "render/Text.h"
#include "render/Texture.h"
#include "render/menu/GameMenu.h"
#include "render/sound/SoundService.h"

void ReleaseServices()
{
    // The menu is released first. Its Update reads the frame timer, and the timer is released
    // last, so the timer outlives the menu and any other singleton released between them.
    TSingleton<CGameMenu>::Release();
    TSingleton<CSoundService>::Release();
    TSingleton<CFrozenFrame>::Release();
    TSingleton<CModel>::Release();
    TSingleton<CText>::Release();
    TSingleton<CTexture>::Release();
    TSingleton<CTimer>::Release();
}
