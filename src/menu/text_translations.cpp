/*
 * Keeps one language table in memory and translates labels and single texts from it. Translate and
 * Text both turn a language code into a table name, get the table through TableOf and take the
 * first entry with the key. An empty table name ends the work early and leaves the English text.
 * Both share one set of missing keys, so a key is reported once per loaded table.
 */
#include "menu/text_translations.h"

#include <set>

#include "economy/settings_save.h"
#include "frame/game_seams.h"
#include "toolkit/text_resizer.h"

namespace pizzeria {

void TextTranslations::SetText(const std::string& pText) {
    if (auto* label = gameObject().GetComponent<Text>()) label->text = pText;
    if (auto* resizer = gameObject().GetComponent<TextResizer>()) {
        resizer->Refresh();
        resizer->Update();  // sizes read later in this frame see the new text
    }
    Destroy(this);  // a label is translated at most once per scene load
}

std::string LanguageTables::TableName(int code) {
    switch (code) {
        case LanguageCode::Dutch: return "Translation_DU";
        case LanguageCode::French: return "Translation_FR";
        case LanguageCode::German: return "Translation_GE";
        case LanguageCode::Italian: return "Translation_IT";
        case LanguageCode::Spanish: return "Translation_SP";
        default: return "";
    }
}

int LanguageTables::ChosenLanguage() {
    const int stored = SettingsSave::Language();  // checked: a code past the list is kept aside
    // Only -1 means that nothing was chosen; 0 is returned as a stored code.
    return stored == -1 ? GameSeams::SystemLanguage() : stored;
}

namespace {
struct LoadedTable {
    std::string name;
    bool found = false;
    LanguageTables::Entries entries;
    std::set<std::string> missing;  // said once each
};
// A static inside the function is built at the first call, so it is ready even for callers that
// run during static initialisation.
LoadedTable& Loaded() {
    static LoadedTable table;
    return table;
}


// The table of `name`, read once until the next ReadAfresh.
LoadedTable& TableOf(const std::string& name) {
    LoadedTable& loaded = Loaded();
    if (loaded.name != name) {
        // The name is kept even when loading fails, so a missing table is tried and reported once,
        // not for every text. Another language replaces the entries and the missing keys.
        loaded = {name, false, {}, {}};
        loaded.found = LanguageTables::loader && LanguageTables::loader(name, loaded.entries);
        if (!loaded.found) Log::Warning("the language table " + name + " is missing; texts stay English");
    }
    return loaded;
}
}  // namespace

// The name becomes empty, which matches no request, since callers return before TableOf when their
// table name is empty.
void LanguageTables::ReadAfresh() { Loaded() = {}; }

std::string LanguageTables::Text(const std::string& key, const std::string& english) {
    const std::string table = TableName(ChosenLanguage());
    if (table.empty()) return english;
    LoadedTable& loaded = TableOf(table);
    for (const auto& [k, v] : loaded.entries)
        if (k == key) return v;
    // A table that was not found has had its own warning, so its keys are not reported one by one.
    if (loaded.found && loaded.missing.insert(key).second)
        Log::Warning("the language table " + table + " has no text for '" + key + "'");
    return english;
}

std::string LanguageTables::Text(const std::string& key, const std::string& english, long long n) {
    std::string text = Text(key, english);
    // Only the first "{n}" is replaced, 3 being its length: with 30, "Reward in {n} s" becomes
    // "Reward in 30 s".
    if (const size_t at = text.find("{n}"); at != std::string::npos) text.replace(at, 3, std::to_string(n));
    return text;
}

void LanguageTables::Translate(int code, std::vector<TextTranslations*>& labels) {
    const std::string table = TableName(code);
    if (table.empty()) return;
    LoadedTable& loaded = TableOf(table);
    if (!loaded.found) return;
    for (TextTranslations* label : labels) {
        if (!label) continue;
        const std::pair<std::string, std::string>* found = nullptr;
        for (auto& e : loaded.entries)
            if (e.first == label->key) {
                found = &e;
                break;
            }
        if (!found) {
            if (loaded.missing.insert(label->key).second)
                Log::Warning("the language table " + table + " has no text for '" + label->key + "'");
            continue;
        }
        label->SetText(found->second);
    }
}

}  // namespace pizzeria
