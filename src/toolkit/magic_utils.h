#pragma once
#include "platform/math.h"
#include "platform/render/camera.h"

namespace pizzeria {

struct Ray {
    platform::Vec3 origin{}, direction{0, 0, 1};
};

// Pointer position to rays and world points. The pointer is the mouse, or the primary touch on a touch
// screen; its position is in window pixels as the camera's conversions take them.
class MagicUtils {
public:
    static platform::Vec2 PointerScreenPosition();
    // Straight into the view from the world point under the pointer (the camera is orthographic).
    static Ray GetRayFromScreenPoint(const platform::render::Camera& cam);
    static platform::Vec3 GetMouseWorldPosition(const platform::render::Camera& worldCamera);
};

}  // namespace pizzeria
