#pragma once
#include "platform/input/pointer_input.h"

namespace pizzeria {

// The mouse or primary touch as the input map reads it: the desktop loop's pointer once attached, or a
// state set by hand (tests, scripts).
class PointerDevice {
public:
    using State = platform::input::PointerInput::State;
    static void Attach(const platform::input::PointerInput* pointer) { attached_ = pointer; }
    static void Set(const State& state) {
        attached_ = nullptr;
        manual_ = state;
    }
    static State Current() { return attached_ ? attached_->primary() : manual_; }

private:
    static inline const platform::input::PointerInput* attached_ = nullptr;
    static inline State manual_{};
};

}  // namespace pizzeria
