/*
 * Turns the environment's locale into a language code and connects the language services to the
 * game. CodeForLocale cuts a locale down to language and region, and CodeOfIso maps these to a
 * code that is also an index into kNames. The Install functions fill hooks that other code calls
 * through.
 */
#include "menu/system_language.h"

#include <array>
#include <cstdlib>
#include <map>

#include "menu/magic_dictionary.h"
#include "menu/text_translations.h"

namespace pizzeria {
namespace {
// A name's position is its language code: 10 is English, 14 French. Moving or inserting a name
// would break the match with the numbers in CodeOfIso.
constexpr std::array<const char*, 44> kNames{
    "Afrikaans", "Arabic",    "Basque",     "Belarusian", "Bulgarian",  "Catalan",           "Chinese",
    "Czech",     "Danish",    "Dutch",      "English",    "Estonian",   "Faroese",           "Finnish",
    "French",    "German",    "Greek",      "Hebrew",     "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",   "Japanese",  "Korean",     "Latvian",    "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian",    "SerboCroatian", "Slovak",  "Slovenian",         "Spanish",
    "Swedish",   "Thai",      "Turkish",    "Ukrainian",  "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Hindi",     "Unknown"};
constexpr int kUnknown = 43;

int CodeOfIso(const std::string& iso, const std::string& region) {
    // Several codes may share a number: iw and in are the older codes of Hebrew and Indonesian, nb
    // and nn the two written forms of Norwegian.
    static const std::map<std::string, int> codes{
        {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"cs", 7},  {"da", 8},
        {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16},
        {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22},
        {"ko", 23}, {"lv", 24}, {"lt", 25}, {"no", 26}, {"nb", 26}, {"nn", 26}, {"pl", 27}, {"pt", 28},
        {"ro", 29}, {"ru", 30}, {"sr", 31}, {"hr", 31}, {"bs", 31}, {"sh", 31}, {"sk", 32}, {"sl", 33},
        {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39}, {"hi", 42}};
    // Chinese alone depends on the region: zh_TW gives 41, while zh_CN or a bare zh gives 40.
    if (iso == "zh") return region == "TW" || region == "HK" || region == "MO" ? 41 : 40;
    const auto it = codes.find(iso);
    return it == codes.end() ? kUnknown : it->second;
}

LocaleSystemLanguage localeLanguage;
}  // namespace

int LocaleSystemLanguage::CodeForLocale(const std::string& locale) {
    // For "de_DE.UTF-8:en" this keeps "de_DE.UTF-8", the next step "de_DE", and the split below
    // gives "de" and "DE", hence 15.
    std::string first = locale.substr(0, locale.find(':'));  // LANGUAGE is a list
    first = first.substr(0, first.find_first_of(".@"));
    if (first == "C" || first == "POSIX") return 10;
    const auto sep = first.find_first_of("_-");
    std::string iso = first.substr(0, sep), region = sep == std::string::npos ? "" : first.substr(sep + 1);
    // The cast matters where char is signed: tolower is undefined for negative values other than
    // EOF.
    for (char& ch : iso) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    for (char& ch : region) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return iso.empty() ? kUnknown : CodeOfIso(iso, region);
}

int LocaleSystemLanguage::SystemLanguage() {
    // An empty variable is passed over like an unset one. The first one with a value decides, even
    // if its language is unknown.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return CodeForLocale(value);
    return 10;
}

std::string LocaleSystemLanguage::LanguageName(int code) {
    return code >= 0 && code < int(kNames.size()) ? kNames[size_t(code)] : "Unknown";
}

namespace {
struct Tables : ITextTable {
    std::string Text(const std::string& key, const std::string& english) override {
        return LanguageTables::Text(key, english);
    }
} tables;
}  // namespace

void InstallTranslationTables() {
    LanguageTables::ReadAfresh();
    GameSeams::texts = &tables;
    if (!LanguageTables::loader)
        LanguageTables::loader = [](const std::string& name, LanguageTables::Entries& out) {
            const auto table = TextTranslationSO::Load(name);
            if (!table) return false;
            const MagicDictionary& d = table->Key_Translation;
            out.clear();
            // FromJson has checked that the arrays are equally long, so value[i] exists.
            for (size_t i = 0; i < d.key.size(); ++i) out.emplace_back(d.key[i], d.value[i]);
            return true;
        };
}

void InstallDeviceLanguage() {
    if (!GameSeams::systemLanguage) GameSeams::systemLanguage = &localeLanguage;
}

}  // namespace pizzeria
