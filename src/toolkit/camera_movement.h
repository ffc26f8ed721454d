#pragma once
#include <memory>

#include "frame/engine.h"
#include "frame/lifecycle.h"
#include "toolkit/my_input_action.h"

namespace pizzeria {

// Scrolls the camera up and down the building while the pointer is down anywhere, never below minPosY.
class CameraMovement : public Component, public IUpdatable {
public:
    static constexpr float minPosY = 3.5f;  // world units; also the starting height
    std::unique_ptr<MyInputAction> action;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void MyUpdate() override;

private:
    int startedToken_ = 0, canceledToken_ = 0;
};

}  // namespace pizzeria
