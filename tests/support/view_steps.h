#pragma once
#include "toolkit/camera_movement.h"

namespace pizzeria {

// Moves the game's view up (or down, for a negative amount) by `units` of the world, as a drag does, kept
// within the tower's bounds.
inline void MoveView(CameraMovement& cam, float units) {
    if (units == 0) return;
    platform::Vec3 p = cam.transform().position();
    p.y += units;
    cam.transform().SetPosition(p);
    cam.Clamp();
}

}  // namespace pizzeria
