/*
 * Converts floor and worker records to JSON text and back, keeping the member names and their
 * checks in one place. Writers pass each record through a JSON object writer, and the floor map
 * nests a record's text under its floor index. Readers parse the text, then copy members one at a
 * time through type-checked helpers that throw on a value the field cannot hold. In the floor map
 * such a throw costs just the floor it came from, unless the caller chose the strict overload.
 * Limits on what a value may mean in the game are not checked here.
 */
#include "economy/records.h"

#include <nlohmann/json.hpp>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/json_text.h"

namespace pizzeria {
using platform::JsonObjectWriter;
using Json = nlohmann::ordered_json;

namespace {
template <class T>
void Read(const Json& j, const char* name, T& field) {
    auto it = j.find(name);
    // A null counts as missing, so the field keeps what it held before the call.
    if (it == j.end() || it->is_null()) return;
    const std::string what(name);
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) throw std::runtime_error(what + " is not true or false");
        field = it->template get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        // Checked before narrowing: a value past the field's range would wrap or be undefined.
        if (!it->is_number()) throw std::runtime_error(what + " is not a number");
        // Both bounds are exact as doubles for the integer fields read here. For BossLevel they
        // are 0 and 255, so 300 throws instead of wrapping to 44.
        constexpr double lo = double(std::numeric_limits<T>::min());
        constexpr double hi = double(std::numeric_limits<T>::max());
        // Unsigned has to be tested first: the library also reports unsigned values as integers,
        // and one past the int64_t range would change its value in the branch below.
        if (it->is_number_unsigned()) {
            const uint64_t u = it->template get<uint64_t>();
            if (double(u) > hi) throw std::runtime_error(what + " is out of range");
            field = T(u);
        } else if (it->is_number_integer()) {
            const int64_t i = it->template get<int64_t>();
            if (double(i) < lo || double(i) > hi) throw std::runtime_error(what + " is out of range");
            field = T(i);
        } else {
            const double d = it->template get<double>();
            // A number written as 4.0 is taken as 4, while 4.5 is refused. The negated range test
            // also refuses NaN, for which both comparisons are false.
            if (!(d >= lo && d <= hi) || d != std::floor(d)) throw std::runtime_error(what + " is not a whole number in range");
            field = T(d);
        }
    } else {
        if (!it->is_number()) throw std::runtime_error(what + " is not a number");
        const double d = it->template get<double>();
        if constexpr (std::is_same_v<T, float>) {
            // Tested before the cast because converting a double beyond the largest float is
            // undefined; 1e39 throws here, while 0.1 is just rounded to the nearest float.
            if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max()))
                throw std::runtime_error(what + " is out of range");
        }
        field = T(d);
    }
}
// Follows the same missing-or-null rule as Read, and assigns the field only once the text has
// parsed.
void ReadDate(const Json& j, const char* name, platform::DateTime& field) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return;
    if (!it->is_string()) throw std::runtime_error(std::string(name) + " is not a date");
    auto d = platform::DateTime::ParseIso(it->get<std::string>());
    if (!d) throw std::runtime_error(std::string(name) + " is not a date");
    field = *d;
}
// Fills a local record, so a throw at a later member never hands a half-read floor to the caller.
KitchenStats ReadKitchen(const Json& j) {
    if (!j.is_object()) throw std::runtime_error("a floor record is not an object");
    KitchenStats s;
    Read(j, "CurrentLevel", s.CurrentLevel);
    Read(j, "LevelUpPrice", s.LevelUpPrice);
    Read(j, "ChefWalkSpeed", s.ChefWalkSpeed);
    Read(j, "ChefPreparationTime", s.ChefPreparationTime);
    Read(j, "ChefPizzaPrice", s.ChefPizzaPrice);
    Read(j, "BossIsUnlocked", s.BossIsUnlocked);
    ReadDate(j, "SaveData", s.SaveData);
    return s;
}
}  // namespace

std::string ToJson(const KitchenStats& s) {
    return JsonObjectWriter()
        .Int("CurrentLevel", s.CurrentLevel)
        .Double("LevelUpPrice", s.LevelUpPrice)
        .Float("ChefWalkSpeed", s.ChefWalkSpeed)
        .Float("ChefPreparationTime", s.ChefPreparationTime)
        .Double("ChefPizzaPrice", s.ChefPizzaPrice)
        .Bool("BossIsUnlocked", s.BossIsUnlocked)
        .Date("SaveData", s.SaveData)
        .Finish();
}

// Takes the shared base, so elevator and delivery records both convert here. The names must match
// those in WorkerStatsFromJson, or a member would silently come back as its default.
std::string ToJson(const WorkerStats& s) {
    return JsonObjectWriter()
        .Int("CurrLevel", s.CurrLevel)
        .Double("BaseLevelUpPrice", s.BaseLevelUpPrice)
        .Float("MoveSpeed", s.MoveSpeed)
        .Double("LoadTime", s.LoadTime)
        .Double("MaxTakeable", s.MaxTakeable)
        .Bool("BossIsUnlocked", s.BossIsUnlocked)
        .Int("BossLevel", s.BossLevel)
        .Date("SaveData", s.SaveData)
        .Finish();
}

std::string ToJson(const KitchenMap& m) {
    JsonObjectWriter w;
    // Raw embeds the record as a nested object; ReadKitchen would refuse it as a quoted string.
    for (const auto& [index, stats] : m) w.Raw(std::to_string(index), ToJson(stats));
    return w.Finish();
}

KitchenStats KitchenStatsFromJson(const std::string& text) { return ReadKitchen(Json::parse(text)); }

WorkerStats WorkerStatsFromJson(const std::string& text) {
    const Json j = Json::parse(text);
    if (!j.is_object()) throw std::runtime_error("the record is not an object");
    WorkerStats s;
    Read(j, "CurrLevel", s.CurrLevel);
    Read(j, "BaseLevelUpPrice", s.BaseLevelUpPrice);
    Read(j, "MoveSpeed", s.MoveSpeed);
    Read(j, "LoadTime", s.LoadTime);
    Read(j, "MaxTakeable", s.MaxTakeable);
    Read(j, "BossIsUnlocked", s.BossIsUnlocked);
    Read(j, "BossLevel", s.BossLevel);
    ReadDate(j, "SaveData", s.SaveData);
    return s;
}

// All or nothing: one refused floor discards the whole map, and the first reason becomes the
// exception.
KitchenMap KitchenMapFromJson(const std::string& text) {
    std::vector<std::string> rejected;
    KitchenMap m = KitchenMapFromJson(text, rejected);
    if (!rejected.empty()) throw std::runtime_error(rejected.front());
    return m;
}

KitchenMap KitchenMapFromJson(const std::string& text, std::vector<std::string>& rejected) {
    const Json j = Json::parse(text);
    if (!j.is_object()) throw std::runtime_error("the floor map is not an object");
    KitchenMap m;
    // The ordered JSON type yields floors in stored order; a sorted one would put "10" before "2".
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        int index = -1;
        const auto res = std::from_chars(key.data(), key.data() + key.size(), index);
        // The entire key must be a number: "7a" stops early, "-1" is negative and "99999999999"
        // overflows int. "7" and "07" both pass as 7, so the result can hold an index twice and
        // callers must handle that.
        if (key.empty() || res.ec != std::errc() || res.ptr != key.data() + key.size() || index < 0) {
            rejected.push_back("floor key '" + key + "' is not a floor number");
            continue;
        }
        try {
            // The record is read before anything is appended, so a throw leaves the map as it was
            // and the loop goes on with the next floor.
            m.emplace_back(index, ReadKitchen(it.value()));
        } catch (const std::exception& e) {
            rejected.push_back("floor " + key + ": " + e.what());
        }
    }
    return m;
}

}  // namespace pizzeria
