/*
 * Converts the current pointer position through a camera into world space, as a ray or as a point
 * on the z = 0 plane.
 */
#include "toolkit/magic_utils.h"

#include "platform/game_object.h"
#include "toolkit/pointer_device.h"

namespace pizzeria {

platform::Vec2 MagicUtils::PointerScreenPosition() { return PointerDevice::Current().position; }

Ray MagicUtils::GetRayFromScreenPoint(const platform::render::Camera& cam) {
    platform::Vec3 p = cam.ScreenToWorldPoint(PointerScreenPosition());
    // Only x and y come from the pointer; the ray starts at the camera's own depth.
    p.z = cam.transform().position().z;
    return {p, {0, 0, 1}};
}

platform::Vec3 MagicUtils::GetMouseWorldPosition(const platform::render::Camera& worldCamera) {
    platform::Vec3 p = worldCamera.ScreenToWorldPoint(PointerScreenPosition());
    p.z = 0;
    return p;
}

}  // namespace pizzeria
