/*
 * Turns a drag into a stick value. A press moves the base under the pointer and records the start;
 * drags are measured from that start until the release zeroes the value.
 */
#include "toolkit/magic_joystick.h"

#include <algorithm>

namespace pizzeria {

void OnScreenStick::OnDrag(const PointerEvent& e) {
    if (movementRange <= 0) return;
    // Screen y grows downward, hence the swapped subtraction. Each axis is clamped on its own:
    // with a range of 50, a drag 25 pixels right and 80 up gives (0.5, 1).
    value = {std::clamp((e.screenPosition.x - start_.x) / movementRange, -1.0f, 1.0f),
             std::clamp((start_.y - e.screenPosition.y) / movementRange, -1.0f, 1.0f)};
}

void OnScreenStick::OnPointerUp(const PointerEvent&) { value = {}; }

void MagicJoystick::Start() {
    inputs = std::make_unique<MyInputAction>();
    inputs->Enable();
}

void MagicJoystick::OnPointerDown(const PointerEvent& e) {
    const Vec2 at = inputs ? inputs->ClickPosition().ReadVec2() : e.screenPosition;
    if (joystickT) joystickT->SetPosition({at.x, at.y, 0});
    if (stick) stick->Begin(e.screenPosition);
}

void MagicJoystick::OnDrag(const PointerEvent& e) {
    if (stick) stick->OnDrag(e);
}

void MagicJoystick::OnPointerUp(const PointerEvent& e) {
    if (stick) stick->OnPointerUp(e);
}

}  // namespace pizzeria
