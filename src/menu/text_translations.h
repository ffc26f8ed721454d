#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frame/engine.h"

namespace pizzeria {

// A label whose text comes from the language tables, found by its key. The label's authored text is English.
class TextTranslations : public Component {
public:
    std::string key;
    // Sets the label's text, sizes a self-sizing label at once and removes this component.
    void SetText(const std::string& pText);
};

// Language tables: the translated text of each label key, per language code.
class LanguageTables {
public:
    static constexpr const char* LANG_KEY = "Lang";
    using Entries = std::vector<std::pair<std::string, std::string>>;
    using Loader = std::function<bool(const std::string& tableName, Entries& out)>;
    // Loads a table by name; the game installs the reader of assets/translations (InstallTranslationTables).
    static inline Loader loader;
    // The table name of a language code ("Translation_FR"), or empty for English and unknown codes.
    static std::string TableName(int code);
    // The language in force: the stored "Lang", or the device's language when none was chosen.
    static int ChosenLanguage();
    // Gives every label its text in the language, in order; a key missing from the table keeps its text.
    static void Translate(int code, std::vector<TextTranslations*>& labels);
    // One text in the language in force (the English given when the language is English or the key is
    // missing).
    static std::string Text(const std::string& key, const std::string& english);
    // A table is read once and kept for the labels and texts that follow, until this is called (when a scene
    // is built, so each scene reads its table afresh).
    static void ReadAfresh();
    // Text with "{n}" replaced by a number ("Reward in {n} s").
    static std::string Text(const std::string& key, const std::string& english, long long n);
};

}  // namespace pizzeria
