#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/date_time.h"

namespace pizzeria {

// The stored record of one kitchen floor.
struct KitchenStats {
    int32_t CurrentLevel = 0;
    double LevelUpPrice = 0;
    float ChefWalkSpeed = 0;        // scene units per second
    float ChefPreparationTime = 0;  // seconds per pizza
    double ChefPizzaPrice = 0;
    bool BossIsUnlocked = false;
    platform::DateTime SaveData;
    friend bool operator==(const KitchenStats&, const KitchenStats&) = default;
};

// The elevator's and the delivery's records share one shape. LoadTime is a loading rate (value per second).
struct WorkerStats {
    int32_t CurrLevel = 0;
    double BaseLevelUpPrice = 0;
    float MoveSpeed = 0;
    double LoadTime = 0;
    double MaxTakeable = 0;
    bool BossIsUnlocked = false;
    uint8_t BossLevel = 0;
    platform::DateTime SaveData;
    friend bool operator==(const WorkerStats&, const WorkerStats&) = default;
};
struct ElevatorManagerStats : WorkerStats {};
struct DeliveryStats : WorkerStats {};

// The floors in the order they were first saved.
using KitchenMap = std::vector<std::pair<int, KitchenStats>>;

// Stored JSON forms. The readers throw std::exception on text that is not of the expected shape; members
// that are missing keep their zero values.
std::string ToJson(const KitchenStats& s);
std::string ToJson(const WorkerStats& s);
std::string ToJson(const KitchenMap& m);
KitchenStats KitchenStatsFromJson(const std::string& text);
WorkerStats WorkerStatsFromJson(const std::string& text);
KitchenMap KitchenMapFromJson(const std::string& text);
// The same, keeping the floors that read and listing why each other one did not; throws only when the text
// is not a JSON object.
KitchenMap KitchenMapFromJson(const std::string& text, std::vector<std::string>& rejected);

}  // namespace pizzeria
