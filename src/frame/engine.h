#pragma once
// The engine layer as the game's classes see it.
#include "platform/animator.h"
#include "platform/audio_source.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/random.h"
#include "platform/sequence.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "platform/world.h"

namespace pizzeria {
using namespace platform;

// Shows or hides a scene object that may be absent from a test scene.
inline void SetShown(GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}
inline bool IsShown(const GameObject* o) { return o && o->activeInHierarchy(); }

// Takes the singleton place for `self`, unless another live instance holds it: then this copy's object is
// destroyed and false is returned. With surviveLoads the object moves to the scene root and survives loads.
template <class T>
bool ClaimInstance(Ref<T>& instance, T* self, bool surviveLoads) {
    if (instance && instance.get() != self) {
        Destroy(&self->gameObject());
        return false;
    }
    instance = self;
    if (surviveLoads) DontDestroyOnLoad(&self->gameObject());
    return true;
}
inline void SetText(Text* t, const std::string& s) {
    if (t) t->text = s;
}
}  // namespace pizzeria
