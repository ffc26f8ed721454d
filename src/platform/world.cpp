/*
 * Takes objects and components through their lives and runs the frame that drives them. A
 * component is awakened once its build is complete, started in a later pass, then updated each
 * frame while enabled and active. Destroying only marks; the hooks run in DestroyPending, and
 * Sweep frees the memory afterwards. Hooks may create, destroy or schedule while a pass is walking
 * its list, so passes walk by index, often up to a length fixed at their start, and removals are
 * put off to the end. Input, focus and scene changes are likewise queued for a set point of the
 * frame.
 */
#include "platform/world.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace platform {

World::World() : World(Options{}) {}

World::World(Options options)
    : wallClock_(options.wallClock ? std::move(options.wallClock) : std::make_unique<SystemWallClock>()),
      preferences_(options.preferences ? std::move(options.preferences) : std::make_unique<PreferenceStore>()),
      rng_(options.seed),
      systemEntropyForUuids_(options.systemEntropyForUuids) {
    // Worlds nest like a stack: the newest is the current one and owns the bound clock, and its
    // destructor hands both back to the one before. They must therefore be destroyed in the
    // reverse order of their making.
    previous_ = current_;
    current_ = this;
    Time::Bind(&time_);
}

World::~World() {
    // Tear down every object with its destroy hooks, the newest object's root first. Objects a hook makes go
    // in the next round.
    while (!objects_.empty()) {
        // Everything is marked before the first hook runs, so a hook that calls Destroy on one of
        // these objects has no effect.
        for (auto& o : objects_) o->pendingDestroy_ = true;
        // Counting down by index stays valid when a hook appends an object, and no entry leaves
        // the list before Sweep.
        for (size_t i = objects_.size(); i-- > 0;) {
            GameObject* root = objects_[i].get();
            while (root->parent()) root = root->parent();
            if (!root->IsDestroyed()) Retire(root);
        }
        Sweep();
    }
    sequences_.clear();
    current_ = previous_;
    Time::Bind(previous_ ? &previous_->time_ : nullptr);
}

// The world owns the object. The returned pointer survives growth of the list and holds until
// Sweep frees the object.
GameObject* World::CreateGameObject(const std::string& name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, name));
    NoteStructureChange();
    GameObject* o = objects_.back().get();
    if (parent) o->transform().SetParent(&parent->transform(), false);
    return o;
}

// Components made by the factory collect in a list of their own. A nested build appends its list
// to the outer one, so nothing wakes until the outermost factory has returned: if prefab A
// instantiates B, B's components wake in A's pass, in the order they were made. Once that pass
// runs the depth is 0 again, so an Instantiate called from Awake completes its own pass before
// returning.
GameObject* World::Instantiate(const std::function<GameObject*(World&)>& factory) {
    std::vector<Component*> outer;
    outer.swap(created_);
    ++buildDepth_;
    GameObject* root = factory(*this);
    --buildDepth_;
    std::vector<Component*> made;
    made.swap(created_);
    created_.swap(outer);
    if (buildDepth_ > 0) {
        created_.insert(created_.end(), made.begin(), made.end());
    } else {
        RunCreationPass(made);
    }
    return root;
}

void World::RunCreationPass(std::vector<Component*>& created) {
    for (size_t i = 0; i < created.size(); ++i) {
        Component* c = created[i];
        // An earlier Awake in this pass may have destroyed this component or woken it already.
        if (c->pendingDestroy_ || c->IsDestroyed() || c->awoken_) continue;
        if (c->gameObject().activeInHierarchy()) Awaken(c);
    }
}

void World::Awaken(Component* c) {
    if (c->awoken_) return;
    // Set before Awake runs, so a hook that leads back here cannot wake the component twice.
    c->awoken_ = true;
    toStart_.emplace_back(c);
    startDirty_ = true;
    c->Awake();
    // Tested afresh, because Awake may have destroyed, disabled or hidden its own component.
    if (!c->pendingDestroy_ && c->enabled_ && c->gameObject().activeInHierarchy()) c->OnEnable();
}

// Marks the object, its components and its whole subtree; hooks and freeing wait for
// DestroyPending. Until then pointers to it stay valid, but searches and deliveries pass it over.
void World::Destroy(GameObject* object) {
    if (!object || object->pendingDestroy_) return;
    object->pendingDestroy_ = true;
    NoteActiveChange();
    for (auto& c : object->components_) c->pendingDestroy_ = true;
    for (Transform* child : object->transform().children()) Destroy(&child->gameObject());
    destroyPending_ = true;
}

void World::Destroy(Component* component) {
    if (!component || component->pendingDestroy_) return;
    component->pendingDestroy_ = true;
    NoteActiveChange();
    destroyPending_ = true;
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // A scene load looks only at root objects, and a child would go down with its root, so the
    // object is moved to the top first.
    if (object->parent()) object->transform().SetParent(nullptr, true);
    object->surviveLoads_ = true;
}

GameObject* World::Find(const std::string& name) const {
    for (auto& o : objects_)
        if (!o->pendingDestroy_ && o->name() == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

void World::RegisterScene(const std::string& name, int buildIndex, SceneBuilder builder) {
    scenes_.push_back({name, buildIndex, std::move(builder)});
}

const World::SceneEntry* World::FindScene(const std::string& name) const {
    for (auto& s : scenes_)
        if (s.name == name) return &s;
    return nullptr;
}

// The name is checked now, so a wrong one is logged at the call. Of several loads asked for in one
// frame, the last valid one wins.
void World::LoadScene(const std::string& name) {
    if (!FindScene(name)) {
        Log::Error("no scene named '" + name + "' is registered");
        return;
    }
    pendingScene_ = name;
}

void World::LoadScene(int buildIndex) {
    for (auto& s : scenes_)
        if (s.index == buildIndex) return LoadScene(s.name);
    Log::Error("no scene with build index " + std::to_string(buildIndex) + " is registered");
}

void World::LoadSceneNow(const std::string& name) {
    const SceneEntry* entry = FindScene(name);
    if (!entry) {
        Log::Error("no scene named '" + name + "' is registered");
        return;
    }
    DoLoadScene(*entry);
}

void World::DoLoadScene(const SceneEntry& entry) {
    // Copied because the builder may register scenes, which can move the list that entry points
    // into.
    const SceneEntry copy = entry;
    for (auto& o : objects_)
        if (!o->parent()) {
            GameObject* root = o.get();
            if (!root->surviveLoads_) Destroy(root);
        }
    // The old scene's destroy hooks run before the active scene changes, so they still see the old
    // name and none of the new objects.
    DestroyPending();
    active_ = {copy.name, copy.index};
    std::vector<Component*> outer;
    outer.swap(created_);
    ++buildDepth_;
    copy.builder(*this);
    --buildDepth_;
    std::vector<Component*> made;
    made.swap(created_);
    created_.swap(outer);
    RunCreationPass(made);
}

void World::QueuePointer(GameObject* target, PointerKind kind, PointerEvent e) { pointers_.push_back({target, kind, e, {}}); }

void World::SendPointer(GameObject* target, PointerKind kind, PointerEvent e) { DeliverPointer(target, kind, e); }

void World::QueueFocus(bool hasFocus) { focusEvents_.push_back(hasFocus); }

void World::QueueInput(std::function<void()> deliver) {
    if (deliver) pointers_.push_back({nullptr, PointerKind::Down, {}, std::move(deliver)});
}

void World::DeliverPointer(GameObject* target, PointerKind kind, const PointerEvent& e) {
    // The target can have been destroyed or hidden by an input delivered earlier in the same
    // frame.
    if (!target || target->pendingDestroy_ || !target->activeInHierarchy()) return;
    // Checked as the event arrives, not when it was picked: a tap that closed a window in this frame leaves the
    // next taps of the same frame nothing to press in it. A leaving pointer still says so.
    if (kind != PointerKind::Exit)
        for (const GameObject* o = target; o; o = o->parent())
            for (const auto& c : o->components_)
                if (!c->pendingDestroy_ && c->enabled_ && !c->TakesPointers()) return;
    // A handler may add a component, which can move the array, so the loop goes by index. If it
    // destroys the target, the remaining components are marked and skipped.
    for (size_t i = 0; i < target->components_.size(); ++i) {
        Component* c = target->components_[i].get();
        if (c->pendingDestroy_ || !c->enabled_ || !c->awoken_) continue;
        switch (kind) {
            case PointerKind::Down: c->OnPointerDown(e); break;
            case PointerKind::Up: c->OnPointerUp(e); break;
            case PointerKind::Drag: c->OnDrag(e); break;
            case PointerKind::Enter: c->OnPointerEnter(e); break;
            case PointerKind::Exit: c->OnPointerExit(e); break;
            case PointerKind::Scroll: c->OnScroll(e); break;
        }
    }
}

void World::DeliverFocus(bool hasFocus) {
    // Set before the callbacks, so hasFocus() called from one of them gives the new state.
    focus_ = hasFocus;
    if (hasFocus) ++focusReturns_;
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (o->pendingDestroy_ || !o->activeInHierarchy()) continue;
        for (size_t k = 0; k < o->components_.size(); ++k) {
            Component* c = o->components_[k].get();
            if (!c->pendingDestroy_ && c->enabled_ && c->awoken_) c->OnApplicationFocus(hasFocus);
        }
    }
}

void World::Frame(float deltaTime) {
    // With a time scale of 0.5, a frame of 0.02 s moves game time by 0.01 and real time by 0.02.
    // At scale 0, game-time waits and scheduled calls stand still while real-time waits go on.
    time_.unscaledDeltaTime = deltaTime;
    time_.deltaTime = deltaTime * time_.timeScale;
    time_.time += double(time_.deltaTime);
    time_.realtime += double(deltaTime);
    ++time_.frameCount;

    // 1. Platform events.
    for (auto& source : eventSources_) source(*this);
    // Moved out before delivery: an input queued by a handler goes into the emptied list and waits
    // for the next frame. Other inputs share this list with the pointers, which keeps their order.
    auto pointers = std::move(pointers_);
    pointers_.clear();
    for (auto& p : pointers) {
        if (p.input) p.input();
        else if (GameObject* t = p.target.get()) DeliverPointer(t, p.kind, p.event);
    }
    auto focus = std::move(focusEvents_);
    focusEvents_.clear();
    for (bool f : focus) DeliverFocus(f);

    // 2. Completed asynchronous operations.
    for (size_t i = 0; i < pollers_.size(); ++i) pollers_[i]();

    // 3 and 4.
    StartPass();
    // Comes after StartPass, so a component started in this frame also gets its first Update in
    // it.
    UpdatePass();

    // 5. Sequences and scheduled calls whose wait is over.
    RunSchedule();

    // 6. Render.
    if (renderer_) renderer_(*this);

    // 7 and 8.
    RunEndOfFrame();
    DestroyPending();
    if (!pendingScene_.empty()) {
        const SceneEntry* entry = FindScene(pendingScene_);
        // Cleared before the load, so a LoadScene called while the new scene is being built is
        // kept for the end of the next frame.
        pendingScene_.clear();
        if (entry) DoLoadScene(*entry);
    }
}

// The world keeps only a weak pointer, so the hold ends when the caller's last copy goes, with no
// call to release it.
std::shared_ptr<void> World::HoldFrameRate() {
    auto hold = std::make_shared<char>(0);
    rateHolds_.push_back(hold);
    return hold;
}

bool World::animating() const {
    std::erase_if(rateHolds_, [](const std::weak_ptr<void>& h) { return h.expired(); });
    return !rateHolds_.empty();
}

void World::Advance(double seconds, float frameLength) {
    // Rounded, not cut: 1 second over the float 1/60 comes out just under 60 and would lose a
    // frame. A remainder is dropped or filled up, so 0.02 s plays one frame of 1/60. The frame
    // length must not be 0.
    const long long frames = std::llround(seconds / frameLength);
    for (long long i = 0; i < frames; ++i) Frame(frameLength);
}

void World::StartPass() {
    // Nothing new to start unless a component woke or something was shown or enabled since the last pass.
    if (!startDirty_) return;
    // Cleared before the loop, so anything shown or enabled by a Start asks for another pass.
    startDirty_ = false;
    // Components created during this pass start in it too.
    for (size_t i = 0; i < toStart_.size(); ++i) {
        Component* c = toStart_[i].get();
        if (!c || c->started_ || c->pendingDestroy_) continue;
        if (!c->enabled_ || !c->gameObject().activeInHierarchy()) continue;
        c->started_ = true;
        c->Start();
    }
    // Disabled or hidden components stay in the list unstarted, and NoteActivation lets a later
    // pass try them again.
    std::erase_if(toStart_, [](const Ref<Component>& r) { return !r || r->started_; });
}

void World::SetUpdating(Component* c, bool on) {
    auto it = std::find(updaters_.begin(), updaters_.end(), c);
    if (on && it == updaters_.end()) updaters_.push_back(c);
    // Leaves a hole instead of erasing: UpdatePass may be walking this list, and a shift would
    // make it skip the next component. The hole is removed when that pass ends.
    if (!on && it != updaters_.end()) *it = nullptr, updaterHoles_ = true;
}

void World::UpdatePass() {
    // Components added by an Update get their own first one in the next frame.
    const size_t n = updaters_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        if (!c || !c->started_ || c->pendingDestroy_ || !c->enabled_) continue;
        if (!c->gameObject().activeInHierarchy()) continue;
        c->Update();
    }
    if (updaterHoles_) {
        updaterHoles_ = false;
        std::erase(updaters_, nullptr);
    }
}

void World::ResumeSequence(const SequenceHandle& s) {
    auto h = s->coroutine;
    // Cleared first, so that a wait already over is not tested again. A body that suspends without
    // setting a new one is resumed at the next schedule pass.
    h.promise().wait = {};
    h.resume();
    if (h.done()) {
        s->done = true;
        s->running = false;
        s->coroutine = {};
        h.destroy();
        // Takes the sequence off its owner's list, which may hold another reference to the state.
        // The callers pass a handle of their own, so s stays valid through this.
        if (Component* owner = s->owner) std::erase(owner->sequences_, s);
    }
}

namespace {
// EndOfFrame is not over here, since RunEndOfFrame looks for that kind itself after rendering. A
// NextFrame wait marked with frame 7 ends once the count reaches 8. A missing operation, sequence
// or predicate counts as over, so it cannot block its sequence for good.
bool WaitIsOver(const Wait& w) {
    switch (w.kind) {
        case Wait::Kind::None: return true;
        case Wait::Kind::GameSeconds: return Time::timeAsDouble() >= w.until;
        case Wait::Kind::RealSeconds: return Time::realtimeAsDouble() >= w.until;
        case Wait::Kind::EndOfFrame: return false;
        case Wait::Kind::NextFrame: return Time::frameCount() > w.frame;
        case Wait::Kind::Operation: return !w.operation || w.operation->isDone();
        case Wait::Kind::Sequence: return !w.sequence || w.sequence->done;
        case Wait::Kind::Until: return !w.predicate || w.predicate();
    }
    return true;
}
}  // namespace

void World::RunSchedule() {
    // Scheduled calls that were due before this pass began; calls added meanwhile wait for the next frame.
    const size_t callCount = calls_.size();
    const double now = time_.time;
    for (size_t i = 0; i < callCount; ++i) {
        // The owner's life is tested before its bare pointer is used below.
        if (calls_[i].cancelled || calls_[i].ownerLife.expired() || calls_[i].due > now) continue;
        Component* owner = calls_[i].owner;
        if (owner->pendingDestroy_) continue;
        // Copied because the call may schedule others, which can move the array and the entry with
        // it. For the same reason the entry is updated before the call, not after.
        auto call = calls_[i].call;
        if (calls_[i].repeat >= 0) {
            // Moves on from the old due time, not from now, so a late frame does not shift the
            // rhythm. Each call runs at most once a frame: due at 1.0 and repeating every 0.1, at
            // time 1.35 it runs once, is due at 1.1 and catches up over the next frames. The
            // minimum keeps a repeat of 0 moving forward.
            calls_[i].due += std::max(calls_[i].repeat, 1e-6);
        } else {
            calls_[i].cancelled = true;
        }
        call();
    }
    std::erase_if(calls_, [](const ScheduledCall& c) { return c.cancelled || c.ownerLife.expired(); });

    // Sequences begun by the calls above are included; those begun while this loop runs wait for
    // the next frame.
    const size_t n = sequences_.size();
    for (size_t i = 0; i < n; ++i) {
        SequenceHandle s = sequences_[i].lock();
        if (!s || s->done || !s->running || !s->coroutine) continue;
        if (s->owner->pendingDestroy_) continue;
        if (WaitIsOver(s->coroutine.promise().wait)) ResumeSequence(s);
    }
    std::erase_if(sequences_, [](const std::weak_ptr<SequenceState>& w) {
        auto s = w.lock();
        return !s || s->done;
    });
}

// Each sequence is visited once, so one that waits for the end of the frame again is resumed in
// the next frame.
void World::RunEndOfFrame() {
    const size_t n = sequences_.size();
    for (size_t i = 0; i < n; ++i) {
        SequenceHandle s = sequences_[i].lock();
        if (!s || s->done || !s->running || !s->coroutine) continue;
        if (s->coroutine.promise().wait.kind == Wait::Kind::EndOfFrame) ResumeSequence(s);
    }
}

// Marking a sequence done also frees any other sequence waiting for it. The list is moved out
// first, since destroying a coroutine runs the destructors of its locals, which may reach back to
// this component.
void World::KillSequences(Component* c) {
    auto owned = std::move(c->sequences_);
    c->sequences_.clear();
    for (auto& s : owned) {
        s->done = true;
        s->running = false;
        if (s->coroutine) {
            auto h = s->coroutine;
            s->coroutine = {};
            h.destroy();
        }
    }
}

void World::DestroyPending() {
    // Destroy hooks may destroy further objects; keep going until nothing is pending.
    while (destroyPending_) {
        // Cleared before the hooks run, so a Destroy called from one of them brings another round.
        destroyPending_ = false;
        std::vector<GameObject*> roots;
        std::vector<Component*> parts;
        for (auto& p : objects_) {
            GameObject* o = p.get();
            if (o->IsDestroyed()) continue;
            if (o->pendingDestroy_) {
                // Only the topmost marked object of a subtree is listed, as Retire takes the
                // children itself.
                if (!o->parent() || !o->parent()->pendingDestroy_) roots.push_back(o);
                continue;
            }
            for (auto& c : o->components_)
                if (c->pendingDestroy_ && !c->IsDestroyed()) parts.push_back(c.get());
        }
        for (GameObject* o : roots)
            if (!o->IsDestroyed()) Retire(o);
        for (Component* c : parts) RetireComponent(c);
        Sweep();
    }
}

void World::RetireComponent(Component* c) {
    GameObject& o = c->gameObject();
    // A hook may have destroyed the whole object meanwhile: it goes with the object.
    if (c->IsDestroyed() || o.IsDestroyed() || o.pendingDestroy_) return;
    // OnDisable goes only to a component that was in effect, OnDestroy to any that was awakened.
    // Its life ends last, so both hooks find it alive.
    if (c->awoken_ && c->enabled_ && o.activeInHierarchy()) c->OnDisable();
    if (c->awoken_) c->OnDestroy();
    KillSequences(c);
    c->EndLife();
}

void World::Retire(GameObject* root) {
    // A copy of the child list, because hooks may change it during the walk.
    for (Transform* child : std::vector<Transform*>(root->transform().children()))
        if (!child->gameObject().IsDestroyed()) Retire(&child->gameObject());
    const bool wasActive = root->activeInHierarchy();
    for (auto& c : root->components_) {
        c->pendingDestroy_ = true;
        if (c->awoken_ && c->enabled_ && wasActive && !c->IsDestroyed()) c->OnDisable();
    }
    for (auto& c : root->components_)
        if (c->awoken_ && !c->IsDestroyed()) c->OnDestroy();
    // Lives end only after every OnDestroy on this object has run, so its components can still
    // reach each other from their hooks.
    for (auto& c : root->components_) {
        KillSequences(c.get());
        c->EndLife();
    }
    root->EndLife();
}

// Closes the gaps in place and keeps the order: of A, B and C with B ended, C moves to the second
// slot and the list is cut to two. Only the owning pointers move, so addresses of living objects
// stay the same.
void World::Sweep() {
    // Out of the lists first, freed after: a destructor sees the lists whole.
    std::vector<std::unique_ptr<GameObject>> goneObjects;
    std::vector<std::unique_ptr<Component>> goneParts;
    size_t kept = 0;
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i]->IsDestroyed()) {
            goneObjects.push_back(std::move(objects_[i]));
            continue;
        }
        auto& parts = objects_[i]->components_;
        size_t keptParts = 0;
        for (size_t k = 0; k < parts.size(); ++k) {
            if (parts[k]->IsDestroyed()) {
                goneParts.push_back(std::move(parts[k]));
            } else {
                if (keptParts != k) parts[keptParts] = std::move(parts[k]);
                ++keptParts;
            }
        }
        parts.resize(keptParts);
        if (kept != i) objects_[kept] = std::move(objects_[i]);
        ++kept;
    }
    objects_.resize(kept);
    // With nothing gone the structure version stays as it was, and caches that check it remain
    // valid.
    if (goneObjects.empty() && goneParts.empty()) return;
    // These are bare pointers, so they must leave the list before the components are freed below.
    std::erase_if(updaters_, [](Component* c) { return !c || c->IsDestroyed(); });
    NoteStructureChange();
    goneParts.clear();
    goneObjects.clear();
}

// Acts on the object's own world, which need not be the current one; null is ignored.
void Destroy(GameObject* object) {
    if (object) object->world().Destroy(object);
}
void Destroy(Component* component) {
    if (component) component->world().Destroy(component);
}
void DontDestroyOnLoad(GameObject* object) {
    if (object) object->world().DontDestroyOnLoad(object);
}

}  // namespace platform
