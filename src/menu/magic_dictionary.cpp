/*
 * Reads a language table from JSON into two parallel arrays and looks texts up in it. Load hands
 * the file's text to FromJson, which turns down the whole table rather than keep part of it, so a
 * loaded table has one string value for each key.
 */
#include "menu/magic_dictionary.h"

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "toolkit/asset_files.h"

namespace pizzeria {

std::optional<std::string> MagicDictionary::GetValue(const std::string& pKey) const {
    // Both arrays are public and may be filled unevenly elsewhere, so the scan ends with the
    // shorter one.
    for (size_t i = 0; i < key.size() && i < value.size(); ++i)
        if (key[i] == pKey) return value[i];
    return std::nullopt;
}

std::optional<MagicDictionary> MagicDictionary::FromJson(const std::string& json) {
    // With exceptions off, malformed text comes back as a discarded value.
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    const auto k = doc.find("key"), v = doc.find("value");
    if (k == doc.end() || v == doc.end() || !k->is_array() || !v->is_array() || k->size() != v->size())
        return std::nullopt;
    MagicDictionary d;
    for (size_t i = 0; i < k->size(); ++i) {
        if (!(*k)[i].is_string() || !(*v)[i].is_string()) return std::nullopt;
        d.key.push_back((*k)[i].get<std::string>());
        d.value.push_back((*v)[i].get<std::string>());
    }
    return d;
}

std::optional<TextTranslationSO> TextTranslationSO::Load(const std::string& tableName) {
    const auto text = AssetFiles::ReadText("translations/" + tableName + ".json");
    if (!text) return std::nullopt;
    auto dictionary = MagicDictionary::FromJson(*text);
    if (!dictionary) {
        platform::Log::Warning("the language table " + tableName + " is not readable");
        return std::nullopt;
    }
    return TextTranslationSO{std::move(*dictionary)};
}

}  // namespace pizzeria
