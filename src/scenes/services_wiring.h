#pragma once
#include <vector>

#include "frame/engine.h"

namespace pizzeria {

struct MenuSceneParts;

// The services that live for the whole run — ads, play-time reports, the store rating — added to a scene; a copy
// met in a later scene removes itself, so every scene may carry them.
void AddPersistentServices(World& world);

// The account, leaderboard, feedback and developer-message services of the menu, wired to its views; the
// account manager joins the scene's bring-up list.
void WireMenuServices(World& world, MenuSceneParts& parts);

// Registers WireMenuServices (and the persistent services) with every build of the menu scene.
void InstallServiceSceneHooks();

}  // namespace pizzeria
