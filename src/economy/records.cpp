#include "economy/records.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/json_text.h"

namespace pizzeria {
using platform::JsonObjectWriter;
using Json = nlohmann::ordered_json;

namespace {
template <class T>
void Read(const Json& j, const char* name, T& field) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) throw std::runtime_error(std::string(name) + " is not true or false");
        field = it->template get<bool>();
    } else {
        if (!it->is_number()) throw std::runtime_error(std::string(name) + " is not a number");
        field = it->template get<T>();
    }
}
void ReadDate(const Json& j, const char* name, platform::DateTime& field) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return;
    if (!it->is_string()) throw std::runtime_error(std::string(name) + " is not a date");
    auto d = platform::DateTime::ParseIso(it->get<std::string>());
    if (!d) throw std::runtime_error(std::string(name) + " is not a date");
    field = *d;
}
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

KitchenMap KitchenMapFromJson(const std::string& text) {
    const Json j = Json::parse(text);
    if (!j.is_object()) throw std::runtime_error("the floor map is not an object");
    KitchenMap m;
    for (auto it = j.begin(); it != j.end(); ++it) {
        size_t used = 0;
        const int index = std::stoi(it.key(), &used);
        if (used != it.key().size()) throw std::runtime_error("floor key '" + it.key() + "' is not a number");
        m.emplace_back(index, ReadKitchen(it.value()));
    }
    return m;
}

}  // namespace pizzeria
