#pragma once
#include <vector>

#include "platform/render/drawable.h"

namespace platform {
class World;
class GameObject;
}

namespace platform::render {

// One thing to draw: a Drawable or one of the widgets (Text, Image, SpriteRenderer, LineRenderer).
struct DrawItem {
    Component* component;
    DrawLayer layer;
    int sortingOrder;
};

// Every active, enabled item of the world in drawing order: the world layer first, then the screen layer;
// within a layer by sortingOrder, then depth-first hierarchy order.
std::vector<DrawItem> CollectDrawItems(const World& world);
// The product of the CanvasGroup alphas from the object up to its root.
float GroupAlpha(const GameObject& object);

}  // namespace platform::render
