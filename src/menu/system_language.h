#pragma once
#include <string>

#include "frame/game_seams.h"

namespace pizzeria {

// The device language from the environment's locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, the first set),
// as the platform numbers system languages.
class LocaleSystemLanguage : public ISystemLanguage {
public:
    int SystemLanguage() override;
    // "de_DE.UTF-8" -> 15; an unknown language -> 43 (Unknown).
    static int CodeForLocale(const std::string& locale);
    // The platform's name of a language code ("English" for 10), "Unknown" outside the list.
    static std::string LanguageName(int code);
};

// The reader of assets/translations as the language tables' loader, unless another one is installed. Called
// as a scene is built: the scene reads its table afresh.
void InstallTranslationTables();
// The locale's language as the device language, unless another one is installed. Done where the app is
// assembled, so tests and headless runs do not depend on the machine's locale.
void InstallDeviceLanguage();

}  // namespace pizzeria
