#pragma once
#include <optional>
#include <string>
#include <vector>

#include "economy/records.h"
#include "platform/preference_store.h"

namespace pizzeria {

// What a saved value may hold: the values the game itself can produce. Anything else read from disk (or an
// imported file) is not trusted. Each check returns why a value is refused, or nothing when it is fine.
struct SaveChecks {
    // No price of a floor beyond this one is finite: it is the last floor that can ever be created.
    static constexpr int MAX_FLOOR_COUNT = 304;
    // Far past any level the game can sell: level-up prices are infinite long before.
    static constexpr int MAX_LEVEL = 10000;
    // A wallet never holds more; larger sums are kept at this (still readable back from its stored text).
    static constexpr double MAX_MONEY = 1e308;
    static constexpr int MAX_GOLDEN_PIZZAS = 1000000;
    // Sound levels in decibels: the switches store 0 (on) and -80 (off); nothing louder than on is played.
    static constexpr float MIN_SOUND_LEVEL = -80, MAX_SOUND_LEVEL = 0;
    // Language codes: the platform's system languages, 0 to 43 (Unknown); -1 means none chosen yet.
    static constexpr int MAX_LANGUAGE_CODE = 43;

    // Parses the stored text of the money: a finite amount of at least 0, in the stored number form.
    static std::optional<std::string> MoneyText(const std::string& text, double& amount);
    static std::optional<std::string> Floor(const KitchenStats& s);
    static std::optional<std::string> Worker(const WorkerStats& s);
    static std::optional<std::string> FloorCount(int count);
    static std::optional<std::string> GoldenPizzaCount(int count);
    static std::optional<std::string> SoundLevel(float level);
    static std::optional<std::string> Language(int code);

    // Every progress key of a whole save (an import): its type and value as the loaders check them. Keys
    // the game does not know are left alone. One line per refused key.
    static std::vector<std::string> Values(const platform::PreferenceStore::Values& values);
};

}  // namespace pizzeria
