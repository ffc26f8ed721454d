#pragma once
#include "frame/engine.h"

namespace pizzeria {

// Large text, when the player chose it (TextScale above 1): every label under `root` (the whole scene when
// none) takes its authored size times the factor on a plate grown as much, once each; a grown interface plate
// keeps within its parent's, and every label then fits itself to its plate, never below the raised floor.
// A world label keeps to the badge, button or pile it is written on. At the game's own size it does nothing.
void GrowTextsForSize(World& world, GameObject* root = nullptr);

}  // namespace pizzeria
