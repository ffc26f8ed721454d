/*
 * Keeps an object's effective active state in step with its own flag and its ancestors, and runs
 * component hooks when that state changes. SetActive flips the flag, refreshes the cached state of
 * the subtree, then walks it again for the hooks. Attach takes ownership of a component and
 * awakens it at once, unless the world is building or the object is inactive in the hierarchy.
 */
#include "platform/game_object.h"

#include "platform/world.h"

namespace platform {

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    if (transform_.parent()) transform_.SetParent(nullptr, false);
    // Walks a copy, so the loop stays valid while children are detached.
    for (Transform* child : std::vector<Transform*>(transform_.children())) child->SetParent(nullptr, false);
}

GameObject* GameObject::parent() const {
    return transform_.parent() ? &transform_.parent()->gameObject() : nullptr;
}

void GameObject::RefreshHierarchyActive() {
    const GameObject* up = parent();
    hierarchyActive_ = active_ && (!up || up->hierarchyActive_);
    for (Transform* child : transform_.children()) child->gameObject().RefreshHierarchyActive();
}

void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    // Under an inactive parent the effective state stays false either way, so no hooks run.
    const bool parentActive = !parent() || parent()->activeInHierarchy();
    active_ = active;
    RefreshHierarchyActive();  // before the hooks, which may ask
    world_.NoteActivation();
    world_.NoteActiveChange();
    if (parentActive) PropagateActivation(active);
}

void GameObject::PropagateActivation(bool nowActive) {
    // Called for this object and, recursively, for children whose own flag is set.
    for (size_t i = 0; i < components_.size(); ++i) {
        // Fetched by index, since a hook that adds a component can reallocate the vector.
        Component* c = components_[i].get();
        if (c->pendingDestroy_) continue;
        if (nowActive) {
            // A component's first activation goes through Awaken, later ones through OnEnable.
            if (!c->awoken_) {
                if (world_.buildDepth_ == 0) world_.Awaken(c);
            } else if (c->enabled_) {
                c->OnEnable();
            }
        } else {
            if (c->awoken_ && c->enabled_) c->OnDisable();
            world_.KillSequences(c);
        }
    }
    for (Transform* child : std::vector<Transform*>(transform_.children()))
        if (child->gameObject().active_) child->gameObject().PropagateActivation(nowActive);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    world_.NoteStructureChange();
    if (c->wantsUpdate_) world_.updaters_.push_back(c);
    if (world_.buildDepth_ > 0) {
        world_.created_.push_back(c);
    } else if (activeInHierarchy()) {
        world_.Awaken(c);
    }
}

}  // namespace platform
