#pragma once
#include <string>
#include <variant>

#include "economy/player_save.h"
#include "platform/world.h"

namespace pizzeria {

// The stored value of `key` when it has type T and passes `check` (one of SaveChecks' rules); else `def`,
// after keeping a bad value aside ("<key>.unreadable") and logging why. `typeWord` names T in that line
// ("an int").
template <class T, class Check>
T ReadChecked(const char* key, T def, const char* typeWord, Check check) {
    using Value = platform::PreferenceStore::Value;
    platform::World* w = platform::World::Current();
    const Value* v = w ? w->preferences().Find(key) : nullptr;
    if (!v) return def;
    const T* t = std::get_if<T>(v);
    if (!t) {
        KeepUnreadableAside(key, Value(*v), std::string("not stored as ") + typeWord);
        return def;
    }
    if (auto why = check(*t)) {
        KeepUnreadableAside(key, Value(*v), *why);
        return def;
    }
    return *t;
}

}  // namespace pizzeria
