/*
 * Builds input actions from a JSON definition and drives them from the pointer. Enabling an asset
 * ties it to the current world and gives that world an event source that calls PollAll, which
 * hands one pointer state to the actions of the enabled maps. Poll and PollNow turn that state
 * into phases, and Fire passes each phase to its subscribers. Callbacks may enable, disable or
 * destroy things in the middle of a poll, so lists are copied and instances looked up again before
 * use.
 */
#include "toolkit/input_action_map.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/world.h"

namespace pizzeria {
namespace {
using platform::Vec2;

// Every live definition instance, and the worlds that already read them once a frame.
std::vector<InputActionAsset*>& LiveAssets() {
    // The pointers do not own. An asset enters when it is enabled with a current world and leaves
    // in its destructor; disabling it keeps it listed.
    static std::vector<InputActionAsset*> assets;
    return assets;
}
struct Driver {
    platform::World* world;
    std::weak_ptr<char> alive;  // expires with the world's event sources
};
std::vector<Driver>& Drivers() {
    static std::vector<Driver> drivers;
    return drivers;
}
void EnsureDriver(platform::World& world) {
    auto& drivers = Drivers();
    // A new world may get the address of a destroyed one. Dropping expired entries first keeps it
    // from being taken for a world that already has its event source.
    std::erase_if(drivers, [](const Driver& d) { return d.alive.expired(); });
    for (const Driver& d : drivers)
        if (d.world == &world) return;
    auto alive = std::make_shared<char>(0);
    // The list keeps only a weak reference; after this function returns, the event source's
    // capture is what keeps alive from expiring.
    drivers.push_back({&world, alive});
    world.AddEventSource([alive](platform::World& w) { InputActionAsset::PollAll(w); });
}

enum class Control { None, Press, Position, Delta };
// Goes by the device at the start and the control at the end: "<Mouse>/leftButton" is a Press,
// while "<Keyboard>/space" is None and adds nothing to its action.
Control ControlOf(const std::string& path) {
    const bool pointer = path.starts_with("<Mouse>") || path.starts_with("<Touchscreen>") ||
                         path.starts_with("<Pointer>") || path.starts_with("<Pen>");
    if (!pointer) return Control::None;
    auto endsWith = [&](const char* s) { return path.ends_with(s); };
    if (endsWith("/leftButton") || endsWith("/press") || endsWith("/tap") || endsWith("/tip")) return Control::Press;
    if (endsWith("/position")) return Control::Position;
    if (endsWith("/delta")) return Control::Delta;
    return Control::None;
}
float Magnitude2(Vec2 v) { return v.x * v.x + v.y * v.y; }

InputActionType TypeOf(const std::string& s) {
    if (s == "Value") return InputActionType::Value;
    if (s == "PassThrough") return InputActionType::PassThrough;
    return InputActionType::Button;
}
}  // namespace

int InputAction::Subscribe(InputActionPhase phase, Callback callback) {
    subscriptions_.push_back({nextToken_, phase, std::move(callback)});
    return nextToken_++;
}

void InputAction::Unsubscribe(int token) {
    std::erase_if(subscriptions_, [token](const Subscription& s) { return s.token == token; });
}

// The phase is set before the calls so that callbacks can read it. They are collected first, so
// one that is unsubscribed during the round is still called in it.
void InputAction::Fire(InputActionPhase phase) {
    phase_ = phase;
    std::vector<Callback> calls;
    for (const auto& s : subscriptions_)
        if (s.phase == phase) calls.push_back(s.call);
    for (auto& c : calls) c(*this);
}

namespace {
// Changes whenever an action is enabled or disabled or an instance comes or goes: with it and the device as
// they were, a poll would find nothing new.
uint64_t inputGeneration = 0;
}  // namespace

void InputAction::Enable() {
    ++inputGeneration;
    // An action that is already enabled keeps its phase, so a press under way is not started
    // again.
    if (phase_ == InputActionPhase::Disabled) phase_ = InputActionPhase::Waiting;
}

void InputAction::Disable() {
    ++inputGeneration;
    // Listeners that saw the action start also see it end, so a drag does not hang when its action
    // is disabled under a held pointer.
    if (phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed) Fire(InputActionPhase::Canceled);
    phase_ = InputActionPhase::Disabled;
    value_ = {};
    pressed_ = false;
}

void InputAction::Poll(const PointerDevice::State& pointer) {
    if (phase_ == InputActionPhase::Disabled) return;
    const auto same = [](const PointerDevice::State& a, const PointerDevice::State& b) {
        return a.position == b.position && a.delta == b.delta && a.pressed == b.pressed && a.pressedThisFrame == b.pressedThisFrame &&
               a.releasedThisFrame == b.releasedThisFrame;
    };
    // PollAll visits every enabled action after any change, so each one also checks whether its
    // own input is unchanged. The phase is compared too, so an action enabled again under a held
    // pointer is read afresh.
    if (polled_ && phase_ == lastPhase_ && same(pointer, lastPointer_) && !pointer.pressedThisFrame && !pointer.releasedThisFrame) return;
    // The paths are parsed once, and again only when the number of bindings changes.
    if (controls_.size() != bindings.size()) {
        controls_.clear();
        for (const auto& b : bindings) controls_.push_back(uint8_t(ControlOf(b.path)));
    }
    PollNow(pointer);
    polled_ = true;
    lastPointer_ = pointer;
    lastPhase_ = phase_;
}

void InputAction::PollNow(const PointerDevice::State& pointer) {
    // pressedDuring catches a tap that goes down and up between two polls, which pressedNow alone
    // would miss.
    bool pressedNow = false, pressedDuring = false;
    Vec2 value{};
    for (const uint8_t control : controls_) {
        switch (Control(control)) {
            case Control::Press:
                pressedNow = pressedNow || pointer.pressed;
                pressedDuring = pressedDuring || pointer.pressedThisFrame;
                break;
            case Control::Position:
                // Among several bindings the largest value wins, so one without input cannot hide
                // another that has some.
                if (Magnitude2(pointer.position) > Magnitude2(value)) value = pointer.position;
                break;
            case Control::Delta:
                if (Magnitude2(pointer.delta) > Magnitude2(value)) value = pointer.delta;
                break;
            case Control::None: break;
        }
    }
    if (type == InputActionType::Button) {
        const bool wasPressed = pressed_;
        pressed_ = pressedNow;
        value_ = {pressedNow ? 1.0f : 0.0f, 0};
        // For a tap within one frame pressed is false and pressedThisFrame true: Started and
        // Performed fire here and Canceled just below, all in one poll, with value_ already 0.
        if (!wasPressed && (pressedNow || pressedDuring)) {
            Fire(InputActionPhase::Started);
            Fire(InputActionPhase::Performed);
        }
        if ((wasPressed || pressedDuring) && !pressedNow) {
            Fire(InputActionPhase::Canceled);
            phase_ = InputActionPhase::Waiting;
        }
        return;
    }
    const bool changed = !(value == value_);
    value_ = value;
    const bool actuated = Magnitude2(value) > 0;
    // A pass-through action has no start or end: each change fires Performed, the return to zero
    // included.
    if (type == InputActionType::PassThrough) {
        if (changed) Fire(InputActionPhase::Performed);
        return;
    }
    // A Value action whose delta goes 0, 5, 5, 7, 0 fires Started and Performed, then nothing,
    // then Performed, then Canceled.
    if (actuated && phase_ == InputActionPhase::Waiting) {
        Fire(InputActionPhase::Started);
        Fire(InputActionPhase::Performed);
    } else if (actuated && changed) {
        Fire(InputActionPhase::Performed);
    } else if (!actuated && phase_ != InputActionPhase::Waiting) {
        Fire(InputActionPhase::Canceled);
        // Fire leaves the phase at Canceled; only from Waiting can the next input fire Started
        // again.
        phase_ = InputActionPhase::Waiting;
    }
}

InputAction* InputActionMap::FindAction(const std::string& actionName) const {
    for (const auto& a : actions)
        if (a->name == actionName) return a.get();
    return nullptr;
}

void InputActionMap::Enable() {
    enabled_ = true;
    for (auto& a : actions) a->Enable();
}

void InputActionMap::Disable() {
    enabled_ = false;
    for (auto& a : actions) a->Disable();
}

std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(const std::string& json) {
    // With exceptions off, malformed text gives a discarded value, which is refused below together
    // with a document that has no array of maps.
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("maps") || !doc["maps"].is_array()) {
        platform::Log::Warning("the input definition is not readable");
        return nullptr;
    }
    auto asset = std::make_unique<InputActionAsset>();
    asset->name = doc.value("name", "");
    for (const auto& m : doc["maps"]) {
        auto map = std::make_unique<InputActionMap>();
        map->name = m.value("name", "");
        for (const auto& a : m.value("actions", nlohmann::json::array())) {
            auto action = std::make_unique<InputAction>();
            action->name = a.value("name", "");
            action->type = TypeOf(a.value("type", "Button"));
            action->expectedControlType = a.value("expectedControlType", "");
            action->initialStateCheck = a.value("initialStateCheck", false);
            map->actions.push_back(std::move(action));
        }
        for (const auto& b : m.value("bindings", nlohmann::json::array())) {
            InputBinding binding{b.value("name", ""), b.value("path", ""), b.value("groups", ""),
                                 b.value("action", ""), b.value("isComposite", false),
                                 b.value("isPartOfComposite", false)};
            // Bindings name their action, so the map's actions must be read first. A binding whose
            // action is not in the map is dropped.
            if (InputAction* target = map->FindAction(binding.action)) target->bindings.push_back(binding);
        }
        asset->maps.push_back(std::move(map));
    }
    for (const auto& s : doc.value("controlSchemes", nlohmann::json::array())) {
        InputControlScheme scheme{s.value("name", ""), s.value("bindingGroup", ""), {}};
        for (const auto& d : s.value("devices", nlohmann::json::array())) scheme.devices.push_back(d.value("devicePath", ""));
        asset->controlSchemes.push_back(std::move(scheme));
    }
    return asset;
}

InputActionAsset::~InputActionAsset() {
    ++inputGeneration;
    std::erase(LiveAssets(), this);
}

InputActionMap* InputActionAsset::FindActionMap(const std::string& mapName) const {
    for (const auto& m : maps)
        if (m->name == mapName) return m.get();
    return nullptr;
}

InputAction* InputActionAsset::FindAction(const std::string& path) const {
    // "Map/Action" looks in that map only; a bare name takes the first match in the order of the
    // maps.
    if (const auto slash = path.find('/'); slash != std::string::npos) {
        const InputActionMap* map = FindActionMap(path.substr(0, slash));
        return map ? map->FindAction(path.substr(slash + 1)) : nullptr;
    }
    for (const auto& m : maps)
        if (InputAction* a = m->FindAction(path)) return a;
    return nullptr;
}

void InputActionAsset::Enable() {
    for (auto& m : maps) m->Enable();
    // Without a current world the actions are enabled but the asset is not registered for polling.
    // Enabling it again under another world moves it there.
    if (platform::World* w = platform::World::Current()) {
        world_ = w;
        if (std::find(LiveAssets().begin(), LiveAssets().end(), this) == LiveAssets().end()) LiveAssets().push_back(this);
        EnsureDriver(*w);
    }
}

void InputActionAsset::Disable() {
    for (auto& m : maps) m->Disable();
}

void InputActionAsset::PollAll(platform::World& world) {
    const PointerDevice::State pointer = PointerDevice::Current();
    // The device as it was and every action as it was: nothing to read (no device attached, a still mouse).
    static platform::World* lastWorld = nullptr;
    // No generation counted so far equals this start value, so the first call is not skipped.
    static uint64_t lastGeneration = ~0ull;
    static PointerDevice::State last{};
    const bool still = pointer.position == last.position && pointer.delta == last.delta && pointer.pressed == last.pressed &&
                       !pointer.pressedThisFrame && !pointer.releasedThisFrame && !last.pressedThisFrame && !last.releasedThisFrame;
    if (still && lastWorld == &world && lastGeneration == inputGeneration) return;
    lastWorld = &world;
    last = pointer;
    // If a callback raises the generation from 5 to 6, 5 is what gets stored, so the next frame
    // polls even with a still pointer.
    const uint64_t generation = inputGeneration;  // what a callback of this poll changes is read next frame
    const auto live = [](InputActionAsset* a) {
        return std::find(LiveAssets().begin(), LiveAssets().end(), a) != LiveAssets().end();
    };
    static std::vector<InputActionAsset*> assets;  // a callback may create or destroy instances
    assets.assign(LiveAssets().begin(), LiveAssets().end());
    for (InputActionAsset* asset : assets) {
        // The lookup must come first: the copied pointer may belong to an instance that a callback
        // has just destroyed.
        if (!live(asset) || asset->world_ != &world) continue;
        // Each step checks that the asset is still live before touching it, and a map disabled by
        // a callback stops at once.
        for (size_t m = 0; live(asset) && m < asset->maps.size(); ++m)
            for (size_t a = 0; live(asset) && asset->maps[m]->enabled() && a < asset->maps[m]->actions.size(); ++a)
                asset->maps[m]->actions[a]->Poll(pointer);
    }
    lastGeneration = generation;
}

}  // namespace pizzeria
