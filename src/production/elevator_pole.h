#pragma once
#include "frame/engine.h"
#include "frame/lifecycle.h"

namespace pizzeria {

// The cable from the top of the shaft to the cabin; it follows the cabin every frame.
class ElevatorPole : public Component, public IStartable, public IUpdatable {
public:
    Transform* elevatorT = nullptr;
    LineRenderer* lr = nullptr;

    void MyStart() override;
    void MyUpdate() override;
    void OnDestroy() override;
};

}  // namespace pizzeria
