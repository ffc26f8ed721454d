#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/date_time.h"
#include "platform/game_object.h"
#include "platform/preference_store.h"
#include "platform/random.h"
#include "platform/sequence.h"
#include "platform/time.h"

namespace platform {

using SceneBuilder = std::function<void(World&)>;

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
};

// The engine: every object, the clocks, the scheduler, the scenes and the services of one run of the game.
// One Frame(dt) is one step of the game loop:
//   platform events (input, focus) -> completed asynchronous operations -> first-frame pass ->
//   per-frame pass -> sequences and scheduled calls whose wait is over -> render -> end-of-frame waits ->
//   deferred destroys and scene loads.
class World {
public:
    struct Options {
        uint32_t seed = 1;
        bool systemEntropyForUuids = false;
        std::unique_ptr<WallClock> wallClock;          // default: the system clock
        std::unique_ptr<PreferenceStore> preferences;  // default: in memory
    };
    World();
    explicit World(Options options);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current() { return current_; }

    // Objects.
    GameObject* CreateGameObject(const std::string& name, GameObject* parent = nullptr);
    // Builds objects with a factory (a prefab) and runs the creation pass over what it made.
    GameObject* Instantiate(const std::function<GameObject*(World&)>& factory);
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void DontDestroyOnLoad(GameObject* object);
    GameObject* Find(const std::string& name) const;  // first active object with that name
    template <class T>
    T* FindObjectOfType() const {
        for (auto& o : objects_)
            if (!o->pendingDestroy_)
                if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    size_t objectCount() const { return objects_.size(); }
    // Changes whenever an object or a component is created or removed, or an object changes parent: what a
    // cache of the hierarchy (the renderer's) checks before it trusts itself.
    uint64_t structureVersion() const { return structureVersion_; }
    void NoteStructureChange() {
        structureVersion_ = ++structureClock_;
        ++activityVersion_;
    }
    // Something may now start that could not before (an object shown, a component enabled).
    void NoteActivation() { startDirty_ = true; }
    // Changes whenever the structure does or an object is shown or hidden, a component enabled or disabled:
    // with the frame's number, what a cache of what is drawn (picking's) checks before it trusts itself.
    uint64_t activityVersion() const { return activityVersion_; }
    void NoteActiveChange() { ++activityVersion_; }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // Scenes.
    void RegisterScene(const std::string& name, int buildIndex, SceneBuilder builder);
    void LoadScene(const std::string& name);  // takes effect at the end of the frame
    void LoadScene(int buildIndex);
    void LoadSceneNow(const std::string& name);
    bool HasScene(const std::string& name) const { return FindScene(name) != nullptr; }
    const SceneInfo& activeScene() const { return active_; }

    // The frame.
    void Frame(float deltaTime);
    // Plays whole frames of a fixed length for the given game time.
    void Advance(double seconds, float frameLength = 1.0f / 60.0f);

    // Platform events, delivered at the start of the next frame.
    enum class PointerKind { Down, Up, Drag, Enter, Exit, Scroll };
    void QueuePointer(GameObject* target, PointerKind kind, PointerEvent e = {});
    void SendPointer(GameObject* target, PointerKind kind, PointerEvent e = {});  // at once
    void QueueFocus(bool hasFocus);
    // Another input (typed text, a key), delivered in its place among the pointer events: text typed after a
    // tap reaches what that tap gave the keyboard to.
    void QueueInput(std::function<void()> deliver);
    bool hasFocus() const { return focus_; }
    // How often focus came back: the wall clock may have moved on by any amount meanwhile (time away).
    uint64_t focusReturns() const { return focusReturns_; }

    // Hooks filled where the app is assembled.
    void AddEventSource(std::function<void(World&)> source) { eventSources_.push_back(std::move(source)); }
    void AddPoller(std::function<void()> poller) { pollers_.push_back(std::move(poller)); }
    void SetRenderer(std::function<void(World&)> renderer) { renderer_ = std::move(renderer); }

    // Something on screen animates (a fade, a glide, a caption's dots): while a hold it was given lives, a
    // window draws at the display's rate, so what the animation steps by a frame's time takes the time its
    // own rule gives. Dropping the hold (or its owner) lets the window slow down again when nothing changes.
    std::shared_ptr<void> HoldFrameRate();
    bool animating() const;

    // Services.
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    WallClock& wallClock() { return *wallClock_; }
    PreferenceStore& preferences() { return *preferences_; }
    std::mt19937& rng() { return rng_; }
    bool systemEntropyForUuids() const { return systemEntropyForUuids_; }

private:
    friend class Component;
    friend class GameObject;

    struct ScheduledCall {
        Component* owner;
        std::weak_ptr<char> ownerLife;
        std::string name;
        double due;
        double repeat;  // < 0: once
        std::function<void()> call;
        bool cancelled = false;
    };
    struct PendingPointer {
        Ref<GameObject> target;
        PointerKind kind;
        PointerEvent event;
        std::function<void()> input;  // set for an input that is not a pointer's
    };
    struct SceneEntry {
        std::string name;
        int index;
        SceneBuilder builder;
    };

    void SetUpdating(Component* c, bool on);
    void RunCreationPass(std::vector<Component*>& created);
    void Awaken(Component* c);
    void StartPass();
    void UpdatePass();
    void RunSchedule();
    void RunEndOfFrame();
    void ResumeSequence(const SequenceHandle& s);
    void DestroyPending();
    // Destruction in two steps, so that destroying k of n objects costs O(n) rather than O(k * n): Retire runs
    // the hooks and ends the lives (children first), Sweep then takes everything ended out of the lists in one
    // pass each and frees it.
    void Retire(GameObject* root);
    void RetireComponent(Component* c);
    void Sweep();
    void KillSequences(Component* c);
    void DoLoadScene(const SceneEntry& entry);
    void DeliverPointer(GameObject* target, PointerKind kind, const PointerEvent& e);
    void DeliverFocus(bool hasFocus);
    const SceneEntry* FindScene(const std::string& name) const;

    static inline World* current_ = nullptr;
    World* previous_ = nullptr;

    TimeState time_;
    std::unique_ptr<WallClock> wallClock_;
    std::unique_ptr<PreferenceStore> preferences_;
    std::mt19937 rng_;
    bool systemEntropyForUuids_ = false;

    std::vector<std::unique_ptr<GameObject>> objects_;
    static inline uint64_t structureClock_ = 0;  // versions never repeat, not even across worlds
    uint64_t structureVersion_ = ++structureClock_;
    uint64_t activityVersion_ = 0;
    int buildDepth_ = 0;
    std::vector<Component*> created_;  // made inside a build, waiting for the creation pass
    std::vector<Ref<Component>> toStart_;
    bool startDirty_ = false;
    std::vector<Component*> updaters_;
    bool updaterHoles_ = false;
    std::vector<std::weak_ptr<SequenceState>> sequences_;
    std::vector<ScheduledCall> calls_;
    bool destroyPending_ = false;

    std::vector<SceneEntry> scenes_;
    SceneInfo active_;
    std::string pendingScene_;

    std::vector<PendingPointer> pointers_;
    std::vector<bool> focusEvents_;
    bool focus_ = true;
    uint64_t focusReturns_ = 0;
    std::vector<std::function<void(World&)>> eventSources_;
    std::vector<std::function<void()>> pollers_;
    std::function<void(World&)> renderer_;
    mutable std::vector<std::weak_ptr<void>> rateHolds_;
};

// Unity-shaped free helpers for game code.
void Destroy(GameObject* object);
void Destroy(Component* component);
void DontDestroyOnLoad(GameObject* object);

class SceneManager {
public:
    static void LoadScene(const std::string& name) { World::Current()->LoadScene(name); }
    static void LoadScene(int buildIndex) { World::Current()->LoadScene(buildIndex); }
    static const SceneInfo& GetActiveScene() { return World::Current()->activeScene(); }
};

}  // namespace platform
