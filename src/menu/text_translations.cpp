#include "menu/text_translations.h"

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
    const int stored = PlayerPrefs::GetInt(LANG_KEY, -1);
    return stored == -1 ? GameSeams::SystemLanguage() : stored;
}

void LanguageTables::Translate(int code, std::vector<TextTranslations*>& labels) {
    const std::string table = TableName(code);
    if (table.empty()) return;
    Entries entries;
    if (!loader || !loader(table, entries)) {
        Log::Warning("the language table " + table + " is missing; labels keep their English texts");
        return;
    }
    for (TextTranslations* label : labels) {
        if (!label) continue;
        const std::pair<std::string, std::string>* found = nullptr;
        for (auto& e : entries)
            if (e.first == label->key) {
                found = &e;
                break;
            }
        if (!found) {
            Log::Warning("the language table " + table + " has no text for '" + label->key + "'");
            continue;
        }
        label->SetText(found->second);
    }
}

}  // namespace pizzeria
