#pragma once
#include <vector>

#include "frame/engine.h"
#include "frame/lifecycle.h"

namespace pizzeria {

// Calls MyUpdate on every registered object once per frame while enabled. The list is walked by index
// against len, read again after every call, so changes made during a pass take effect in the same pass.
class UpdateManager : public Component, public IAwakable {
public:
    static inline Ref<UpdateManager> Instance;
    std::vector<IUpdatable*> updatables;
    int len = 0;

    UpdateManager() { ReceiveUpdates(); }
    void MyAwake() override;
    void Add(IUpdatable* obj);
    void Remove(IUpdatable* obj);
    void Update() override;
};

// The same for objects that must keep running while the game is paused; never switched off.
class AlwaysUpdateManager : public Component, public IAwakable {
public:
    static inline Ref<AlwaysUpdateManager> Instance;
    std::vector<IAlwaysUpdate*> updatables;
    int len = 0;

    AlwaysUpdateManager() { ReceiveUpdates(); }
    void MyAwake() override;
    void Add(IAlwaysUpdate* obj);
    void Remove(IAlwaysUpdate* obj);
    void Update() override;
};

// Unregisters an updatable from the live dispatcher, if there is one (used from destroy hooks).
void UnregisterUpdatable(IUpdatable* obj);

}  // namespace pizzeria
