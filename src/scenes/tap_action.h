#pragma once
#include <functional>

#include "frame/engine.h"

namespace pizzeria {

// A plain button: a press on its object runs the operation bound to it in the scene.
class TapAction : public Component {
public:
    std::function<void()> onClick;
    void OnPointerDown(const PointerEvent&) override {
        if (onClick) onClick();
    }
};

}  // namespace pizzeria
