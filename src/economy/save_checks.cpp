/*
 * Decides whether values read from a save may be used, answering with a reason for refusal or with
 * nothing when the value passes. Small range helpers build the reason text, the checks for a floor
 * and a worker chain them and stop at the first bad field, and the whole-save check runs on top of
 * these. That last one works in two passes: stored types first, then contents, because the second
 * pass reads each value as its expected type. It gathers refusals across keys instead of stopping
 * at the first. Nothing here changes the values or keeps state between calls.
 */
#include "economy/save_checks.h"

#include <charconv>
#include <cmath>
#include <exception>

#include "platform/json_text.h"

namespace pizzeria {
namespace {
using Why = std::optional<std::string>;

// Zero, negative numbers, NaN and both infinities all fail.
bool Positive(double v) { return std::isfinite(v) && v > 0; }
std::string Text(double v) { return platform::GeneralNumberText(v); }

Why Level(const char* name, int level) {
    if (level < 1 || level > SaveChecks::MAX_LEVEL) return std::string(name) + " " + std::to_string(level) + " is out of range";
    return std::nullopt;
}
Why Price(const char* name, double v) {
    if (!Positive(v)) return std::string(name) + " " + Text(v) + " is not a positive amount";
    return std::nullopt;
}
// Both bounds are allowed. The test is written as a negated "inside" because NaN fails every
// comparison: "v < lo || v > hi" would let it through.
Why Within(const char* name, double v, double lo, double hi) {
    if (!(v >= lo && v <= hi)) return std::string(name) + " " + Text(v) + " is out of range";
    return std::nullopt;
}

const char* TypeName(const platform::PreferenceStore::Value& v) {
    return std::holds_alternative<std::string>(v) ? "text" : std::holds_alternative<int>(v) ? "an int" : "a float";
}
}  // namespace

// The whole text must be one number: "12abc" parses as 12 but stops at the "a", so it is refused,
// as are a leading space or plus sign. from_chars also accepts "inf" and "nan", which is why
// finiteness is tested separately. `amount` is written only on success, so a caller's default
// survives a refusal.
Why SaveChecks::MoneyText(const std::string& text, double& amount) {
    const char* b = text.data();
    const char* e = b + text.size();
    double v = 0;
    const auto res = std::from_chars(b, e, v);
    if (text.empty() || res.ec != std::errc() || res.ptr != e) return "'" + text + "' is not a number";
    if (!std::isfinite(v)) return "'" + text + "' is not a finite amount";
    if (v < 0) return "'" + text + "' is a negative amount";
    amount = v;
    return std::nullopt;
}

Why SaveChecks::Floor(const KitchenStats& s) {
    if (auto w = Level("CurrentLevel", s.CurrentLevel)) return w;
    if (auto w = Price("LevelUpPrice", s.LevelUpPrice)) return w;
    // Speeds grow to 2 at most and preparation times shrink from 5 to 0.5 at least.
    if (auto w = Within("ChefWalkSpeed", s.ChefWalkSpeed, 1e-6, 2.0)) return w;
    if (auto w = Within("ChefPreparationTime", s.ChefPreparationTime, 0.5, 5.0)) return w;
    if (auto w = Price("ChefPizzaPrice", s.ChefPizzaPrice)) return w;
    return std::nullopt;
}

// Load time and capacity have no upper bound here; they only have to be finite and above zero.
Why SaveChecks::Worker(const WorkerStats& s) {
    if (auto w = Level("CurrLevel", s.CurrLevel)) return w;
    if (auto w = Price("BaseLevelUpPrice", s.BaseLevelUpPrice)) return w;
    if (auto w = Within("MoveSpeed", s.MoveSpeed, 1e-6, 5.0)) return w;
    if (auto w = Price("LoadTime", s.LoadTime)) return w;
    if (auto w = Price("MaxTakeable", s.MaxTakeable)) return w;
    return std::nullopt;
}

Why SaveChecks::FloorCount(int count) {
    if (count < 0 || count > MAX_FLOOR_COUNT) return "floor count " + std::to_string(count) + " is out of range";
    return std::nullopt;
}

Why SaveChecks::GoldenPizzaCount(int count) {
    if (count < 0 || count > MAX_GOLDEN_PIZZAS) return "golden pizza count " + std::to_string(count) + " is out of range";
    return std::nullopt;
}

// Negated like the range helper, so that a NaN level is refused.
Why SaveChecks::SoundLevel(float level) {
    if (!(level >= MIN_SOUND_LEVEL && level <= MAX_SOUND_LEVEL))
        return "sound level " + Text(double(level)) + " dB is out of range";
    return std::nullopt;
}

Why SaveChecks::Language(int code) {
    if (code < -1 || code > MAX_LANGUAGE_CODE) return "language code " + std::to_string(code) + " is out of range";
    return std::nullopt;
}

std::vector<std::string> SaveChecks::Values(const platform::PreferenceStore::Values& values) {
    using Value = platform::PreferenceStore::Value;
    std::vector<std::string> refused;
    auto refuse = [&](const std::string& key, const std::string& why) { refused.push_back(key + ": " + why); };
    // Stored type of every key of the game.
    static const std::vector<std::pair<const char*, int>> kTypes = {
        {"Money", 0},      {"KitckensManagerIndex", 1}, {"KitchensSave", 0}, {"ElevatorManagerStats", 0},
        {"DeliveryStats", 0}, {"FirstPlay", 1},         {"LastOnline", 0},   {"GoldenPizza", 1},
        {"Review", 1},     {"Version", 1},              {"Music", 2},        {"SFX", 2},
        {"PlayerID", 0},   {"Lang", 1},                 {"GameVersion", 2},  {"Feedback", 1},
        {"FeedbackID", 0}, {"TTPID", 0},                {"TotalTTP", 2}};
    // The number beside each key is the position of its type in the stored variant: 0 text, 1 int,
    // 2 float. A missing key is fine, and keys such as LastOnline get no check beyond this one.
    // Music stored as an int gives "Music: stored as an int, not as a float".
    for (const auto& [key, type] : kTypes) {
        auto it = values.find(key);
        if (it == values.end()) continue;
        if (int(it->second.index()) != type) {
            const Value expected = type == 0 ? Value(std::string()) : type == 1 ? Value(0) : Value(0.0f);
            refuse(key, std::string("stored as ") + TypeName(it->second) + ", not as " + TypeName(expected));
        }
    }
    // Must come before the lookups below: std::get throws on a value of another type, so contents
    // are read only once every listed key has its proper type.
    if (!refused.empty()) return refused;
    // Null when the key is absent; otherwise a pointer into `values`, not a copy.
    auto text = [&](const char* key) -> const std::string* {
        auto it = values.find(key);
        return it == values.end() ? nullptr : &std::get<std::string>(it->second);
    };
    auto number = [&](const char* key) -> const int* {
        auto it = values.find(key);
        return it == values.end() ? nullptr : &std::get<int>(it->second);
    };
    if (const std::string* m = text("Money")) {
        double amount = 0;
        if (auto w = MoneyText(*m, amount)) refuse("Money", *w);
    }
    if (const int* c = number("KitckensManagerIndex"))
        if (auto w = FloorCount(*c)) refuse("KitckensManagerIndex", *w);
    if (const int* g = number("GoldenPizza"))
        if (auto w = GoldenPizzaCount(*g)) refuse("GoldenPizza", *w);
    for (const char* key : {"Music", "SFX"})
        if (auto it = values.find(key); it != values.end())
            if (auto w = SoundLevel(std::get<float>(it->second))) refuse(key, *w);
    if (const int* lang = number("Lang"))
        if (auto w = Language(*lang)) refuse("Lang", *w);
    // An empty text is skipped, not refused.
    if (const std::string* k = text("KitchensSave"); k && !k->empty()) {
        try {
            std::vector<std::string> rejected;
            // The parser and this loop add to the same list, so one bad floor doesn't hide the
            // next. Index 304 passes, while 305 gives "KitchensSave: floor 305 is out of range".
            // If parsing throws, the exception's text is reported instead.
            for (const auto& [index, stats] : KitchenMapFromJson(*k, rejected)) {
                if (index > MAX_FLOOR_COUNT) rejected.push_back("floor " + std::to_string(index) + " is out of range");
                else if (auto w = Floor(stats)) rejected.push_back("floor " + std::to_string(index) + ": " + *w);
            }
            for (const std::string& r : rejected) refuse("KitchensSave", r);
        } catch (const std::exception& e) {
            refuse("KitchensSave", e.what());
        }
    }
    for (const char* key : {"ElevatorManagerStats", "DeliveryStats"}) {
        const std::string* t = text(key);
        if (!t || t->empty()) continue;
        try {
            if (auto w = Worker(WorkerStatsFromJson(*t))) refuse(key, *w);
        } catch (const std::exception& e) {
            refuse(key, e.what());
        }
    }
    return refused;
}

}  // namespace pizzeria
