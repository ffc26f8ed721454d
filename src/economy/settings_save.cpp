#include "economy/settings_save.h"

#include "economy/player_save.h"
#include "economy/save_checks.h"
#include "platform/world.h"

namespace pizzeria {
namespace {
using Value = platform::PreferenceStore::Value;

// The stored value of `key` when it has type T and passes `check`; else the default, after keeping a bad
// value aside.
template <class T, class Check>
T Checked(const char* key, T def, const char* typeWord, Check check) {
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
}  // namespace

float SettingsSave::SoundLevel(const char* key) { return Checked<float>(key, 0.0f, "a float", SaveChecks::SoundLevel); }

int SettingsSave::Language() { return Checked<int>(LANG_KEY, -1, "an int", SaveChecks::Language); }

}  // namespace pizzeria
