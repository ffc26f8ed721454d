/*
 * Reads the sound levels and the language through ReadChecked, each with its own default and
 * SaveChecks rule.
 */
#include "economy/settings_save.h"

#include "economy/checked_read.h"
#include "economy/save_checks.h"

namespace pizzeria {

float SettingsSave::SoundLevel(const char* key) { return ReadChecked<float>(key, 0.0f, "a float", SaveChecks::SoundLevel); }

int SettingsSave::Language() { return ReadChecked<int>(LANG_KEY, -1, "an int", SaveChecks::Language); }

}  // namespace pizzeria
