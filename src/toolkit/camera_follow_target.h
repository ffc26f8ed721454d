#pragma once
#include "frame/engine.h"
#include "frame/lifecycle.h"

namespace pizzeria {

// Eases its object toward a target plus an offset.
class CameraFollowTarget : public Component, public IUpdatable {
public:
    Transform* target = nullptr;
    float speed = 0.125f;
    Vec3 offset{};

    void Start() override;
    void OnDestroy() override;
    void MyUpdate() override;
    void SetTarget(Transform* pNewTarget) { target = pNewTarget; }
};

}  // namespace pizzeria
