#pragma once
#include "frame/engine.h"

namespace pizzeria {

// A constant spin about the view axis.
class Rotator : public Component {
public:
    float speed = 0;  // degrees per second

    Rotator() { ReceiveUpdates(); }
    void Update() override { transform().localEulerZ += speed * Time::deltaTime(); }
};

}  // namespace pizzeria
