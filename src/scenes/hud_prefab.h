#pragma once
#include "frame/engine.h"

namespace pizzeria {

struct HudParts {
    GameObject* gameManager = nullptr;
    GameObject* hud = nullptr;
};

// The game manager, the heads-up display, the hiring dialog, the three level-up windows, the golden pizza's
// card and the pause card of the game scene.
// Windows stay active and open and close through their animators' "Open" and "Close" motions.
HudParts BuildHud(World& world);

}  // namespace pizzeria
