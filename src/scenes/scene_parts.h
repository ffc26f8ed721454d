#pragma once
#include <string>

#include "frame/engine.h"

namespace pizzeria {

class BoostAction;
class LoadAction;

// Small builders shared by the game scene and the floor prefab. Every object is named "<parent>/<name>".
GameObject* MakeChild(World& world, GameObject* parent, const std::string& name, Vec3 localPosition = {},
                      bool shown = true);
GameObject* MakeSprite(World& world, GameObject* parent, const std::string& name, const std::string& sprite,
                       Vec3 localPosition = {}, bool shown = true);
Text* MakeText(World& world, GameObject* parent, const std::string& name, Vec3 localPosition, float fontSize,
               bool shown = true);
// A hidden progress bar with its fill image.
LoadAction* MakeLoadBar(World& world, GameObject* parent, Vec3 localPosition);
// A window's animator with the motions every window opens and closes with.
Animator* AddWindowAnimator(GameObject* window);

// A manager figure's parts: aura, hiring hint and the boost interface (button, countdown, ad button).
struct ManagerParts {
    SpriteRenderer* sprite = nullptr;
    Animator* animator = nullptr;
    GameObject* aura = nullptr;
    GameObject* hint = nullptr;
    GameObject* boostCanvas = nullptr;
    GameObject* boostButton = nullptr;
    BoostAction* boost = nullptr;
};
ManagerParts MakeManagerParts(World& world, GameObject* figure, const std::string& sprite);

}  // namespace pizzeria
