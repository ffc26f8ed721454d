/*
 * While a target is set, MyUpdate covers speed times the frame's time of the distance left, at
 * most all of it; UpdateManager calls it between Start and OnDestroy.
 */
#include "toolkit/camera_follow_target.h"

#include <algorithm>

#include "frame/update_manager.h"

namespace pizzeria {

void CameraFollowTarget::Start() {
    if (UpdateManager::Instance) UpdateManager::Instance->Add(this);
}

void CameraFollowTarget::OnDestroy() { UnregisterUpdatable(this); }

void CameraFollowTarget::MyUpdate() {
    if (!target) return;
    const float t = std::clamp(speed * Time::deltaTime(), 0.0f, 1.0f);
    const Vec3 p = transform().position();
    transform().SetPosition(p + (target->position() + offset - p) * t);
}

}  // namespace pizzeria
