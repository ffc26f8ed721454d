#pragma once
#include "frame/engine.h"
#include "platform/render/camera.h"
#include "toolkit/event_list.h"

namespace pizzeria {

// Turns an aim toward the pointer and flips the figure to face it.
class RotateToMouse2D : public Component {
public:
    platform::render::Camera* cam = nullptr;
    EventList updateEvent;
    Transform* aimTrans = nullptr;
    Transform* playerSpr = nullptr;
    Transform* crossHaire = nullptr;

    RotateToMouse2D() { ReceiveUpdates(); }
    float Angle() const { return angle_; }

    void Awake() override;
    void Update() override { updateEvent.Invoke(); }

private:
    void Aim();
    float angle_ = 0;
};

}  // namespace pizzeria
