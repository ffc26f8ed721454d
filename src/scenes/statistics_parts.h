#pragma once
#include "frame/engine.h"

namespace pizzeria {

// The statistics card, the display settings card and the milestone banner of the game scene.
void BuildStatisticsParts(World& world);

}  // namespace pizzeria
