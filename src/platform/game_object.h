/*
 * Declares the object that owns its components and caches whether it is active in the hierarchy.
 * AddComponent builds a component and hands it to Attach, and the lookups search by type, passing
 * over components marked for destruction.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/transform.h"

namespace platform {

class World;

// A named object in the world: a transform, an active flag and the components it owns.
class GameObject : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    World& world() const { return world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const;

    void SetActive(bool active);
    bool activeSelf() const { return active_; }
    // Kept up to date as objects are (de)activated and moved between parents: asked for all the time.
    bool activeInHierarchy() const { return hierarchyActive_; }

    int layer = 0;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        // Taken before the move leaves c empty; the object keeps ownership.
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        // Matches base classes and interfaces too; the earliest added match wins.
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingDestroy_) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {
        // Own components come first, then each child's subtree in depth-first order, inactive
        // children included.
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (auto* t = child->gameObject().GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    void Attach(std::unique_ptr<Component> component);
    void RefreshHierarchyActive();
    void PropagateActivation(bool nowActive);

    World& world_;
    std::string name_;
    Transform transform_;
    bool active_ = true;
    // Derived from active_ and the parent's value, so RefreshHierarchyActive must run after either
    // changes.
    bool hierarchyActive_ = true;
    bool surviveLoads_ = false;
    bool pendingDestroy_ = false;
    // Declared last, so components are destroyed before the transform and name above.
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace platform
