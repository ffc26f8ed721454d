/*
 * Keeps three display choices as small ints in the preference store and copies them into the
 * static fields that the game reads. A change goes through Choose, which saves it and then calls
 * Apply to load all three again, so fields and store agree. Refused holds the one rule for a valid
 * value, shared by Read and by Check, which only reports.
 */
#include "economy/display_settings.h"

#include "platform/log.h"
#include "platform/render/text_layout.h"
#include "platform/world.h"

namespace pizzeria {
using platform::PreferenceStore;
using Value = PreferenceStore::Value;

namespace {
PreferenceStore* Store() {
    platform::World* w = platform::World::Current();
    return w ? &w->preferences() : nullptr;
}

struct Setting {
    const char* key;
    int max;
};
// Apply picks these by position, so the order matters. Valid values run from 0 to max.
constexpr Setting kSettings[] = {
    {DisplaySettings::NOTATION_KEY, 2}, {DisplaySettings::REDUCED_MOTION_KEY, 1}, {DisplaySettings::TEXT_SIZE_KEY, 1}};

std::optional<std::string> Refused(const Value& v, int max) {
    const int* i = std::get_if<int>(&v);
    if (!i) return "not stored as an int";
    if (*i < 0 || *i > max) return std::to_string(*i) + " is not one of the choices";
    return std::nullopt;
}

int Read(PreferenceStore& store, const Setting& s) {
    const Value* v = store.FindLasting(s.key);
    if (!v) return 0;
    if (auto why = Refused(*v, s.max)) {
        // The copy is written before the key is deleted, so the bad value is kept. With the key
        // gone, the next Read finds nothing and returns 0 without logging again.
        const std::string backup = std::string(s.key) + ".unreadable";
        store.SetLasting(backup, *v);
        store.DeleteLasting(s.key);
        store.Flush();
        platform::Log::Error("the saved '" + std::string(s.key) + "' could not be used (" + *why +
                             "); it was kept under '" + backup + "' and the game goes on with its default");
        return 0;
    }
    return std::get<int>(*v);
}

void Choose(const char* key, int value) {
    if (PreferenceStore* store = Store()) {
        store->SetLasting(key, value);
        store->Flush();
    }
    // Without a current world nothing is saved and Apply returns early, so the choice has no
    // effect.
    DisplaySettings::Apply();
}
}  // namespace

void DisplaySettings::Apply() {
    PreferenceStore* store = Store();
    if (!store) return;
    PriceText::notation = Notation(Read(*store, kSettings[0]));
    reducedMotion = Read(*store, kSettings[1]) == 1;
    platform::render::TextScale::factor = Read(*store, kSettings[2]) == 1 ? LARGE_TEXT : 1.0f;
}

// Goes 0, 1, 2 and back to 0; the 3 has to stay one above the notation's max in kSettings.
void DisplaySettings::NextNotation() { Choose(NOTATION_KEY, (int(PriceText::notation) + 1) % 3); }
void DisplaySettings::SetReducedMotion(bool reduced) { Choose(REDUCED_MOTION_KEY, reduced ? 1 : 0); }
void DisplaySettings::SetLargeText(bool large) { Choose(TEXT_SIZE_KEY, large ? 1 : 0); }
bool DisplaySettings::LargeText() { return platform::render::TextScale::factor > 1; }

std::vector<std::string> DisplaySettings::Check(const PreferenceStore::Values& lasting) {
    std::vector<std::string> refused;
    for (const Setting& s : kSettings)
        if (auto it = lasting.find(s.key); it != lasting.end())
            if (auto why = Refused(it->second, s.max)) refused.push_back(std::string(s.key) + ": " + *why);
    return refused;
}

}  // namespace pizzeria
