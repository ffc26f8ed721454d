#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/sequence.h"

namespace platform {

class GameObject;
class Transform;
class World;

struct PointerEvent {
    Vec2 screenPosition{};
    Vec2 delta{};
    int pointerId = 0;
};

// A piece of behaviour on a game object. The hooks are called by the world in its frame order; every hook
// runs on the main thread.
class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Destroy was called on it (or on its object): it goes at the end of the frame, and is no longer found.
    bool destroying() const { return pendingDestroy_; }

    // Timed sequences owned by this component; they end when it is destroyed or its object is deactivated.
    SequenceHandle StartCoroutine(Sequence sequence);
    void StartCoroutine(const SequenceHandle& stopped);  // goes on from where it was stopped
    void StopCoroutine(const SequenceHandle& sequence);
    void StopAllCoroutines();

    // Named scheduled calls, measured in game time.
    void Invoke(const std::string& name, float delay, std::function<void()> call);
    void InvokeRepeating(const std::string& name, float delay, float repeatRate, std::function<void()> call);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    // Hooks.
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}  // only for components that asked for it with ReceiveUpdates()
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnPointerEnter(const PointerEvent&) {}
    virtual void OnPointerExit(const PointerEvent&) {}
    // A mouse wheel turned over the object: delta in wheel clicks, y positive when turned away from the player.
    virtual void OnScroll(const PointerEvent&) {}
    // False while nothing at or under this object may take a pointer (a window on its way out): a press, a
    // release, a drag or a wheel meant for any of it goes nowhere.
    virtual bool TakesPointers() const { return true; }

protected:
    Component() = default;
    // Asks the world for a per-frame Update call; call it from the constructor.
    void ReceiveUpdates() { wantsUpdate_ = true; }
    // Stops or starts the per-frame Update calls later on (a component with nothing to do for a while).
    void SetReceivingUpdates(bool receive);

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool wantsUpdate_ = false;
    bool pendingDestroy_ = false;
    std::vector<SequenceHandle> sequences_;
};

}  // namespace platform
