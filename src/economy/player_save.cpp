#include "economy/player_save.h"

#include <charconv>
#include <exception>

#include "platform/date_time.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/preference_store.h"

namespace pizzeria {
using platform::DateTime;
using platform::Log;
using platform::PlayerPrefs;

namespace {
bool ParseAmount(const std::string& text, double& out) {
    const char* b = text.data();
    const char* e = b + text.size();
    auto res = std::from_chars(b, e, out);
    return res.ec == std::errc() && res.ptr == e;
}

template <class Record>
void LoadRecord(const char* key, const std::function<void(Record, bool)>& onLoad) {
    const std::string text = PlayerPrefs::GetString(key, "");
    if (text.empty()) return onLoad(Record{}, false);
    Record r;
    try {
        static_cast<WorkerStats&>(r) = WorkerStatsFromJson(text);
    } catch (const std::exception& e) {
        KeepUnreadableAside(key, text, e.what());
        return onLoad(Record{}, false);
    }
    onLoad(r, true);
}
}  // namespace

std::string KeepUnreadableAside(const std::string& key, const std::string& text, const std::string& why) {
    std::string backup = key + ".unreadable";
    for (int n = 2; PlayerPrefs::HasKey(backup); ++n) backup = key + ".unreadable." + std::to_string(n);
    PlayerPrefs::SetString(backup, text);
    PlayerPrefs::DeleteKey(key);
    PlayerPrefs::Save();
    Log::Error("the saved '" + key + "' could not be read (" + why + "); it was kept under '" + backup +
               "' and the game goes on with fresh values");
    return backup;
}

void PlayerSave::LoadSave() {
    if (PlayerPrefs::GetInt("FirstPlay", 0) == 0) {
        IsFirstPlay = true;
        PlayerPrefs::SetInt("FirstPlay", 1);  // kept until the store's next flush
    } else {
        IsFirstPlay = false;
    }
}

void PlayerSave::LoadMoney(const std::function<void()>& onLoadAction) {
    const std::string text = PlayerPrefs::GetString(MONEY_KEY, "0");
    double value = 0;
    if (!ParseAmount(text, value)) {
        KeepUnreadableAside(MONEY_KEY, text, "not a number");
        value = 0;
    }
    money_ = value;
    if (onLoadAction) onLoadAction();
}

void PlayerSave::StoreMoney() {
    PlayerPrefs::SetString(MONEY_KEY, platform::GeneralNumberText(money_));
    PlayerPrefs::Save();
}

void PlayerSave::AddMoney(double pMoney) {
    money_ += pMoney;
    if (view) view->ShowPlayerMoney();
    StoreMoney();
    if (view) view->CheckLevelUpArrow();
    if (money_ >= GOLDEN_PIZZA_MARK && view) view->ShowGolenPizzaButton();
}

void PlayerSave::RemoveMoney(double pMoney) {
    money_ -= pMoney;
    if (view) view->ShowPlayerMoney();
    StoreMoney();
}

void PlayerSave::SaveKitckenManager(int pCurrIndex) {
    PlayerPrefs::SetInt(KITCHEN_MANAGER_INDEX_KEY, pCurrIndex);
    PlayerPrefs::Save();
}

void PlayerSave::LoadKitckenManager(const std::function<void(int)>& onLoadAction) {
    onLoadAction(PlayerPrefs::GetInt(KITCHEN_MANAGER_INDEX_KEY, 0));
}

KitchenMap PlayerSave::ReadKitchenMap() {
    const std::string text = PlayerPrefs::GetString(KITCHENS_SAVE_KEY, "");
    if (text.empty()) return {};
    try {
        return KitchenMapFromJson(text);
    } catch (const std::exception& e) {
        KeepUnreadableAside(KITCHENS_SAVE_KEY, text, e.what());
        return {};
    }
}

void PlayerSave::SaveKitcken(int pKitchenIndex, KitchenStats& pStatsToSave) {
    pStatsToSave.SaveData = DateTime::Now();
    KitchenMap map = ReadKitchenMap();
    bool replaced = false;
    for (auto& [index, stats] : map)
        if (index == pKitchenIndex) {
            stats = pStatsToSave;
            replaced = true;
        }
    if (!replaced) map.emplace_back(pKitchenIndex, pStatsToSave);
    PlayerPrefs::SetString(KITCHENS_SAVE_KEY, ToJson(map));
    PlayerPrefs::Save();
}

void PlayerSave::LoadKitcken(int pIndex, const std::function<void(KitchenStats, bool)>& onLoadAction) {
    for (const auto& [index, stats] : ReadKitchenMap())
        if (index == pIndex) return onLoadAction(stats, true);
    onLoadAction(KitchenStats{}, false);
}

void PlayerSave::SaveElevatorManagerStats(ElevatorManagerStats& pStatsToSave) {
    pStatsToSave.SaveData = DateTime::Now();
    PlayerPrefs::SetString(ELEVATOR_MANAGER_STATS_KEY, ToJson(pStatsToSave));
    PlayerPrefs::Save();
}

void PlayerSave::LoadElevatorManagerStats(const std::function<void(ElevatorManagerStats, bool)>& onLoadAction) {
    LoadRecord<ElevatorManagerStats>(ELEVATOR_MANAGER_STATS_KEY, onLoadAction);
}

void PlayerSave::SaveDeliveryStats(DeliveryStats& pStatsToSave) {
    pStatsToSave.SaveData = DateTime::Now();
    PlayerPrefs::SetString(DELIVERY_STATS_KEY, ToJson(pStatsToSave));
    PlayerPrefs::Save();
}

void PlayerSave::LoadDeliveryStats(const std::function<void(DeliveryStats, bool)>& onLoadAction) {
    LoadRecord<DeliveryStats>(DELIVERY_STATS_KEY, onLoadAction);
}

}  // namespace pizzeria
