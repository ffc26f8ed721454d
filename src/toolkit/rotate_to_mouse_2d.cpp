/*
 * Aims through updateEvent: Awake adds Aim as a listener and each Update invokes the list, so
 * anything else added there runs every frame too.
 */
#include "toolkit/rotate_to_mouse_2d.h"

#include <cmath>

#include "toolkit/magic_utils.h"

namespace pizzeria {

void RotateToMouse2D::Awake() {
    cam = platform::render::Camera::main();
    updateEvent.AddListener([this] { Aim(); });
}

void RotateToMouse2D::Aim() {
    if (!cam || !aimTrans) return;
    const Vec3 p = MagicUtils::GetMouseWorldPosition(*cam);
    if (crossHaire) crossHaire->SetPosition(p);
    const Vec3 d = p - aimTrans->position();
    // Radians to degrees: an offset of (1, 1) gives 45. With almost no distance there is no
    // direction, and the angle is 0.
    angle_ = d.Length() > 0.00001f ? std::atan2(d.y, d.x) * 57.29578f : 0;
    aimTrans->SetEulerZ(angle_);
    const float s = p.x >= transform().position().x ? 1.0f : -1.0f;
    if (playerSpr) playerSpr->localScale = {s, 1, 1};
    // Turned toward the left, the aim would appear upside down; flipping its y rights it.
    aimTrans->localScale = {1, s, 1};
}

}  // namespace pizzeria
