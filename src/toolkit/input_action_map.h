#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "toolkit/pointer_device.h"

namespace platform {
class World;
}

namespace pizzeria {

enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };
enum class InputActionType { Button, Value, PassThrough };

struct InputBinding {
    std::string name, path, groups, action;
    bool isComposite = false, isPartOfComposite = false;
};

// One named action: its bindings, its phase and its value, read from the pointer once a frame while enabled.
class InputAction {
public:
    using Callback = std::function<void(InputAction&)>;

    std::string name;
    InputActionType type = InputActionType::Button;
    std::string expectedControlType;
    bool initialStateCheck = false;
    std::vector<InputBinding> bindings;

    InputActionPhase phase() const { return phase_; }
    bool enabled() const { return phase_ != InputActionPhase::Disabled; }
    platform::Vec2 ReadVec2() const { return value_; }
    float ReadFloat() const { return value_.x; }
    bool IsPressed() const { return pressed_; }

    // Subscriptions to a phase; the token unsubscribes.
    int Subscribe(InputActionPhase phase, Callback callback);
    void Unsubscribe(int token);

    void Enable();
    void Disable();
    // One frame of the device state (called by the map's frame driver).
    void Poll(const PointerDevice::State& pointer);

private:
    struct Subscription {
        int token;
        InputActionPhase phase;
        Callback call;
    };
    void Fire(InputActionPhase phase);
    void PollNow(const PointerDevice::State& pointer);
    bool ReadsPointer() const;

    InputActionPhase phase_ = InputActionPhase::Disabled;
    platform::Vec2 value_{};
    bool pressed_ = false;
    // What the bindings read, worked out once from their paths; and the last poll, which an unchanged
    // device repeats to no effect (with no device attached the state never changes).
    std::vector<uint8_t> controls_;
    bool polled_ = false;
    PointerDevice::State lastPointer_{};
    InputActionPhase lastPhase_ = InputActionPhase::Disabled;
    std::vector<Subscription> subscriptions_;
    int nextToken_ = 1;
};

// A named group of actions ("Player", "UI").
class InputActionMap {
public:
    std::string name;
    std::vector<std::unique_ptr<InputAction>> actions;

    InputAction* FindAction(const std::string& actionName) const;
    void Enable();
    void Disable();
    bool enabled() const { return enabled_; }

private:
    bool enabled_ = false;
};

struct InputControlScheme {
    std::string name, bindingGroup;
    std::vector<std::string> devices;
};

// An instance of a whole input definition in the input system's JSON form: maps, actions, bindings and
// control schemes. Enabled maps are read once a frame, at the start of the frame, in the world that was
// current when they were enabled.
class InputActionAsset {
public:
    std::string name;
    std::vector<std::unique_ptr<InputActionMap>> maps;
    std::vector<InputControlScheme> controlSchemes;

    // Nothing when the text is not such a definition.
    static std::unique_ptr<InputActionAsset> FromJson(const std::string& json);
    ~InputActionAsset();

    InputActionMap* FindActionMap(const std::string& mapName) const;
    // "Map/Action" or the first action with that name in any map.
    InputAction* FindAction(const std::string& path) const;
    void Enable();
    void Disable();

    // Reads every enabled map of the world once; the world's event pass calls it each frame.
    static void PollAll(platform::World& world);

private:
    platform::World* world_ = nullptr;
};

}  // namespace pizzeria
