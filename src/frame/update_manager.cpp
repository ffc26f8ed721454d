/*
 * Keeps two separate lists of objects and calls each entry's MyUpdate in registration order, with
 * len updated on every add and remove because the loops stop at it rather than at the list's size.
 */
#include "frame/update_manager.h"

#include <algorithm>

namespace pizzeria {
namespace {
template <class T>
void AddTo(std::vector<T*>& list, int& len, T* obj) {
    // A second registration is ignored, so restarting a running timer does not make it update
    // twice per frame.
    if (std::find(list.begin(), list.end(), obj) != list.end()) return;
    list.push_back(obj);
    len = int(list.size());
}
template <class T>
void RemoveFrom(std::vector<T*>& list, int& len, T* obj) {
    auto it = std::find(list.begin(), list.end(), obj);
    if (it == list.end()) return;
    list.erase(it);
    len = int(list.size());
}
}  // namespace

void UpdateManager::MyAwake() {
    Instance = this;
    // Objects registered with this manager before its awake are dropped.
    updatables.clear();
    len = 0;
}
void UpdateManager::Add(IUpdatable* obj) { AddTo(updatables, len, obj); }
void UpdateManager::Remove(IUpdatable* obj) { RemoveFrom(updatables, len, obj); }
void UpdateManager::Update() {
    for (int i = 0; i < len; ++i) updatables[size_t(i)]->MyUpdate();
}

void AlwaysUpdateManager::MyAwake() {
    // A manager that fails the claim returns before touching its list.
    if (!ClaimInstance(Instance, this, false)) return;
    updatables = {};
    len = 0;
}
void AlwaysUpdateManager::Add(IAlwaysUpdate* obj) { AddTo(updatables, len, obj); }
void AlwaysUpdateManager::Remove(IAlwaysUpdate* obj) { RemoveFrom(updatables, len, obj); }
void AlwaysUpdateManager::Update() {
    for (int i = 0; i < len; ++i) updatables[size_t(i)]->MyUpdate();
}

void UnregisterUpdatable(IUpdatable* obj) {
    if (UpdateManager::Instance) UpdateManager::Instance->Remove(obj);
}

}  // namespace pizzeria
