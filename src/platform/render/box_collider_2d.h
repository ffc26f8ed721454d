#pragma once
#include "platform/component.h"
#include "platform/math.h"

namespace platform::render {

// A pointer target in the world: a box of `size` world units (before the transform's scale) centred at
// `offset` from the object. Its layer is the object's layer.
class BoxCollider2D : public Component {
public:
    Vec2 size{1, 1};
    Vec2 offset{};
};

}  // namespace platform::render
