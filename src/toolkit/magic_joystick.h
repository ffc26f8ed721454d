#pragma once
#include <memory>

#include "frame/engine.h"
#include "toolkit/my_input_action.h"

namespace pizzeria {

// The on-screen stick: a drag from where the finger went down gives a virtual stick value in [-1, 1]
// on each axis (y up), back to zero on release.
class OnScreenStick : public Component {
public:
    float movementRange = 50;  // pixels for a full deflection
    Vec2 value{};
    void Begin(Vec2 screenPosition) { start_ = screenPosition; }
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

private:
    Vec2 start_{};
};

// A stick whose base jumps under the finger when pressed.
class MagicJoystick : public Component {
public:
    Transform* joystickT = nullptr;
    OnScreenStick* stick = nullptr;
    std::unique_ptr<MyInputAction> inputs;

    void Start() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
};

}  // namespace pizzeria
