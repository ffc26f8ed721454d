#pragma once

namespace pizzeria {

// The game's own bring-up and per-frame calls, dispatched by the managers of this folder in an order the
// game controls.
struct IAwakable {
    virtual ~IAwakable() = default;
    virtual void MyAwake() = 0;
};
struct IStartable {
    virtual ~IStartable() = default;
    virtual void MyStart() = 0;
};
struct IUpdatable {
    virtual ~IUpdatable() = default;
    virtual void MyUpdate() = 0;
};
struct IAlwaysUpdate {
    virtual ~IAlwaysUpdate() = default;
    virtual void MyUpdate() = 0;
};

}  // namespace pizzeria
