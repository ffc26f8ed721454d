#pragma once
#include <optional>
#include <string>
#include <vector>

namespace pizzeria {

// One language's texts: value[i] translates key[i].
struct MagicDictionary {
    std::vector<std::string> key;
    std::vector<std::string> value;

    // The text of the first entry whose key equals pKey exactly; nothing when there is none.
    std::optional<std::string> GetValue(const std::string& pKey) const;
    // From {"key":[...],"value":[...]}; nothing when the text is not that or the arrays differ in length.
    static std::optional<MagicDictionary> FromJson(const std::string& json);
};

// A language's table as the game loads it by name ("Translation_FR") from assets/translations/.
struct TextTranslationSO {
    MagicDictionary Key_Translation;
    static std::optional<TextTranslationSO> Load(const std::string& tableName);
};

}  // namespace pizzeria
