#include "toolkit/camera_movement.h"

#include "frame/update_manager.h"

namespace pizzeria {

void CameraMovement::Awake() { action = std::make_unique<MyInputAction>(); }

void CameraMovement::Start() {
    action->Enable();
    startedToken_ = action->Click().Subscribe(InputActionPhase::Started, [this](InputAction&) {
        if (UpdateManager::Instance) UpdateManager::Instance->Add(this);
    });
    canceledToken_ = action->Click().Subscribe(InputActionPhase::Canceled, [this](InputAction&) {
        if (UpdateManager::Instance) UpdateManager::Instance->Remove(this);
    });
    const Vec3 p = transform().position();
    transform().SetPosition({0, minPosY, p.z});
}

void CameraMovement::OnDestroy() {
    UnregisterUpdatable(this);
    if (action) {
        action->Click().Unsubscribe(startedToken_);
        action->Click().Unsubscribe(canceledToken_);
    }
}

void CameraMovement::MyUpdate() {
    // The drag is in screen pixels; the frame's delta time itself scales it to world units.
    const Vec2 drag = action->DragDirectioin().ReadVec2();
    Vec3 p = transform().position();
    p.y -= Time::deltaTime() * drag.y;
    if (p.y <= minPosY) p.y = minPosY;
    transform().SetPosition(p);
}

}  // namespace pizzeria
