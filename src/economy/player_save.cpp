#include "economy/player_save.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "economy/checked_read.h"
#include "economy/save_backups.h"
#include "economy/save_checks.h"
#include "economy/statistics.h"
#include "platform/date_time.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/world.h"

namespace pizzeria {
using platform::DateTime;
using platform::Log;
using platform::PlayerPrefs;
using platform::PreferenceStore;
using Value = PreferenceStore::Value;

namespace {
PreferenceStore* CurrentStore() {
    platform::World* w = platform::World::Current();
    return w ? &w->preferences() : nullptr;
}

std::optional<std::string> StoredText(const PreferenceStore& store, const char* key) {
    const Value* v = store.Find(key);
    const auto* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? std::optional<std::string>(*s) : std::nullopt;
}

// A stored text (a record's), empty when there is none; a value of another type is kept aside. What the
// text holds is checked by its reader.
std::string ReadText(const char* key) {
    return ReadChecked<std::string>(key, std::string(), "text", [](const std::string&) -> std::optional<std::string> {
        return std::nullopt;
    });
}

template <class Record>
void LoadRecord(const char* key, const std::function<void(Record, bool)>& onLoad) {
    const std::string text = ReadText(key);
    if (text.empty()) return onLoad(Record{}, false);
    Record r;
    try {
        static_cast<WorkerStats&>(r) = WorkerStatsFromJson(text);
    } catch (const std::exception& e) {
        KeepUnreadableAside(key, text, e.what());
        return onLoad(Record{}, false);
    }
    if (auto why = SaveChecks::Worker(r)) {
        KeepUnreadableAside(key, text, *why);
        return onLoad(Record{}, false);
    }
    onLoad(r, true);
}

// Amounts past the largest double (prices of the highest floors and levels) are stored as the largest
// double: still out of reach, and still a number the loader reads back.
double Storable(double v) { return std::isnan(v) ? 0 : std::clamp(v, -DBL_MAX, DBL_MAX); }
void MakeStorable(KitchenStats& s) {
    s.LevelUpPrice = Storable(s.LevelUpPrice);
    s.ChefPizzaPrice = Storable(s.ChefPizzaPrice);
}
void MakeStorable(WorkerStats& s) {
    s.BaseLevelUpPrice = Storable(s.BaseLevelUpPrice);
    s.LoadTime = Storable(s.LoadTime);
    s.MaxTakeable = Storable(s.MaxTakeable);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += (all.empty() ? "" : "; ") + l;
    return all;
}
}  // namespace

// The floors as last read or written, valid while the store's revision is the one it was taken at.
struct PlayerSave::FloorCache {
    bool valid = false;
    uint64_t revision = 0;
    std::optional<std::string> text;
    KitchenMap map;
    std::unordered_map<int, size_t> at;  // floor index -> position in map

    void Index() {
        at.clear();
        for (size_t i = 0; i < map.size(); ++i) at[map[i].first] = i;
    }
};

PlayerSave::FloorCache& PlayerSave::Floors() {
    static FloorCache cache;
    return cache;
}

std::string KeepUnreadableAside(const std::string& key, const Value& value, const std::string& why) {
    PreferenceStore* store = CurrentStore();
    if (!store) return {};
    std::string backup = key + ".unreadable";
    for (int n = 2; store->HasKey(backup); ++n) backup = key + ".unreadable." + std::to_string(n);
    store->Set(backup, value);
    store->DeleteKey(key);
    store->Flush();
    Log::Error("the saved '" + key + "' could not be used (" + why + "); it was kept under '" + backup +
               "' and the game goes on with its default");
    return backup;
}

std::string KeepUnreadableAside(const std::string& key, const std::string& text, const std::string& why) {
    return KeepUnreadableAside(key, Value(text), why);
}

void PlayerSave::LoadSave() {
    if (PlayerPrefs::GetInt("FirstPlay", 0) == 0) {
        IsFirstPlay = true;
        PlayerPrefs::SetInt("FirstPlay", 1);  // kept until the store's next flush
    } else {
        IsFirstPlay = false;
    }
    SaveBackups::DailyIfDue();
}

double PlayerSave::ReadStoredMoney() {
    PreferenceStore* store = CurrentStore();
    if (!store) return money_;
    double amount = 0;  // set only by a stored text that passes the check
    ReadChecked<std::string>(MONEY_KEY, std::string(), "text",
                             [&](const std::string& text) { return SaveChecks::MoneyText(text, amount); });
    money_ = amount;
    moneyText_ = StoredText(*store, MONEY_KEY);
    moneyRevision_ = store->revision();
    return money_;
}

double PlayerSave::Money() {
    PreferenceStore* store = CurrentStore();
    if (!store || store->revision() == moneyRevision_) return money_;
    const Value* v = store->Find(MONEY_KEY);
    const auto* text = v ? std::get_if<std::string>(v) : nullptr;
    const bool unchanged = v ? text && moneyText_ && *text == *moneyText_ : !moneyText_;
    if (!unchanged) return ReadStoredMoney();
    moneyRevision_ = store->revision();  // other keys changed; the amount did not
    return money_;
}

void PlayerSave::SetMoneyForTesting(double m) {
    money_ = m;
    if (PreferenceStore* store = CurrentStore()) {
        moneyText_ = StoredText(*store, MONEY_KEY);
        moneyRevision_ = store->revision();
    }
}

void PlayerSave::LoadMoney(const std::function<void()>& onLoadAction) {
    ReadStoredMoney();
    if (onLoadAction) onLoadAction();
}

void PlayerSave::StoreMoney() {
    PreferenceStore* store = CurrentStore();
    if (!store) return;
    const std::string text = platform::GeneralNumberText(money_);
    store->SetString(MONEY_KEY, text);
    moneyText_ = text;
    moneyRevision_ = store->revision();
    store->Flush();
    SaveBackups::DailyIfDue();
}

void PlayerSave::AddMoney(double pMoney) {
    if (!std::isfinite(pMoney)) {
        Log::Error("an earning of " + platform::GeneralNumberText(pMoney) + " was refused: it is not an amount");
        return;
    }
    money_ = std::min(Money() + pMoney, SaveChecks::MAX_MONEY);
    if (view) view->ShowPlayerMoney();
    Statistics::Earned(pMoney);  // committed with the money
    StoreMoney();
    if (view) view->CheckLevelUpArrow();
    if (money_ >= GOLDEN_PIZZA_MARK && view) view->ShowGolenPizzaButton();
}

void PlayerSave::RemoveMoney(double pMoney) {
    if (!std::isfinite(pMoney)) {
        Log::Error("a payment of " + platform::GeneralNumberText(pMoney) + " was refused: it is not an amount");
        return;
    }
    money_ = std::min(Money() - pMoney, SaveChecks::MAX_MONEY);
    if (view) view->ShowPlayerMoney();
    StoreMoney();
}

void PlayerSave::SaveKitckenManager(int pCurrIndex) {
    PlayerPrefs::SetInt(KITCHEN_MANAGER_INDEX_KEY, pCurrIndex);
    PlayerPrefs::Save();
}

void PlayerSave::LoadKitckenManager(const std::function<void(int)>& onLoadAction) {
    const int stored = ReadChecked<int>(KITCHEN_MANAGER_INDEX_KEY, 0, "an int", SaveChecks::FloorCount);
    int top = -1;  // the highest floor stored
    for (const auto& entry : ReadKitchenMap()) top = std::max(top, entry.first);
    if (top < 0) return onLoadAction(stored);
    // Floors 0..top are owned and the floor above them is for sale, so the count is at least top + 1. A
    // count short of that (a start cut off half-way by an older version) is stored again; a longer one keeps
    // its floors for sale.
    int count = stored;
    if (top + 1 > stored) {
        if (stored > 0)
            Log::Warning("the stored floor count " + std::to_string(stored) + " was short of the stored floors; it is " +
                         std::to_string(top + 1) + " again");
        count = top + 1;
        SaveKitckenManager(count);
    }
    onLoadAction(count);
}

namespace {
// The entries of a stored floor map that did not make it into `kept`, as a map of their own in their stored
// form; the whole text when it is not a map. Each entry is read alone, as the whole map was read.
std::string RefusedFloors(const std::string& text, const KitchenMap& kept) {
    using Json = nlohmann::ordered_json;
    const Json doc = Json::parse(text, nullptr, false);
    if (!doc.is_object()) return text;
    Json refused = Json::object();
    std::vector<int> claimed;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        Json one = Json::object();
        one[it.key()] = it.value();
        std::vector<std::string> why;
        KitchenMap read;
        try {
            read = KitchenMapFromJson(one.dump(), why);
        } catch (const std::exception&) {
        }
        const bool ok = why.empty() && read.size() == 1 &&
                        std::find(claimed.begin(), claimed.end(), read[0].first) == claimed.end() &&
                        std::any_of(kept.begin(), kept.end(), [&](const auto& k) {
                            return k.first == read[0].first && ToJson(k.second) == ToJson(read[0].second);
                        });
        if (ok) claimed.push_back(read[0].first);
        else refused[it.key()] = it.value();
    }
    return refused.dump(-1, ' ', false, Json::error_handler_t::replace);
}
}  // namespace

const KitchenMap& PlayerSave::ReadKitchenMap() {
    FloorCache& cache = Floors();
    PreferenceStore* store = CurrentStore();
    if (!store) {
        static const KitchenMap none;
        return none;
    }
    if (cache.valid && cache.revision == store->revision()) return cache.map;
    const std::optional<std::string> now = StoredText(*store, KITCHENS_SAVE_KEY);
    if (cache.valid && now && now == cache.text) {
        cache.revision = store->revision();
        return cache.map;
    }
    cache.map.clear();
    const std::string text = ReadText(KITCHENS_SAVE_KEY);
    if (!text.empty()) {
        std::vector<std::string> rejected;
        KitchenMap read;
        try {
            read = KitchenMapFromJson(text, rejected);
        } catch (const std::exception& e) {
            rejected.assign(1, e.what());
        }
        for (auto& entry : read) {
            const std::string name = "floor " + std::to_string(entry.first);
            const bool twice = std::any_of(cache.map.begin(), cache.map.end(),
                                           [&](const auto& kept) { return kept.first == entry.first; });
            if (entry.first > SaveChecks::MAX_FLOOR_COUNT) rejected.push_back(name + " is past the last floor");
            else if (twice) rejected.push_back(name + " is stored twice");
            else if (auto why = SaveChecks::Floor(entry.second)) rejected.push_back(name + ": " + *why);
            else cache.map.push_back(entry);
        }
        if (!rejected.empty()) {
            // Only the floors refused are kept aside (the whole text when it is no map at all); the floors that
            // read stay in play, and a floor refused goes on sale.
            KeepUnreadableAside(KITCHENS_SAVE_KEY, RefusedFloors(text, cache.map), Joined(rejected));
            if (!cache.map.empty()) {
                store->SetString(KITCHENS_SAVE_KEY, ToJson(cache.map));
                store->Flush();
            }
        }
    }
    cache.Index();
    cache.text = StoredText(*store, KITCHENS_SAVE_KEY);
    cache.revision = store->revision();
    cache.valid = true;
    return cache.map;
}

void PlayerSave::SaveKitcken(int pKitchenIndex, KitchenStats& pStatsToSave) {
    pStatsToSave.SaveData = DateTime::Now();
    MakeStorable(pStatsToSave);
    KitchenMap map = ReadKitchenMap();
    FloorCache& cache = Floors();
    auto at = cache.at.find(pKitchenIndex);
    if (at != cache.at.end()) map[at->second].second = pStatsToSave;
    else map.emplace_back(pKitchenIndex, pStatsToSave);
    std::string text = ToJson(map);
    PreferenceStore* store = CurrentStore();
    if (!store) return;
    store->SetString(KITCHENS_SAVE_KEY, text);
    cache.map = std::move(map);
    cache.Index();
    cache.text = std::move(text);
    cache.revision = store->revision();
    store->Flush();
}

void PlayerSave::LoadKitcken(int pIndex, const std::function<void(KitchenStats, bool)>& onLoadAction) {
    const KitchenMap& map = ReadKitchenMap();
    const FloorCache& cache = Floors();
    auto at = cache.at.find(pIndex);
    if (at != cache.at.end()) return onLoadAction(map[at->second].second, true);
    onLoadAction(KitchenStats{}, false);
}

void PlayerSave::SaveElevatorManagerStats(ElevatorManagerStats& pStatsToSave) {
    pStatsToSave.SaveData = DateTime::Now();
    MakeStorable(pStatsToSave);
    PlayerPrefs::SetString(ELEVATOR_MANAGER_STATS_KEY, ToJson(pStatsToSave));
    PlayerPrefs::Save();
}

void PlayerSave::LoadElevatorManagerStats(const std::function<void(ElevatorManagerStats, bool)>& onLoadAction) {
    LoadRecord<ElevatorManagerStats>(ELEVATOR_MANAGER_STATS_KEY, onLoadAction);
}

void PlayerSave::SaveDeliveryStats(DeliveryStats& pStatsToSave) {
    pStatsToSave.SaveData = DateTime::Now();
    MakeStorable(pStatsToSave);
    PlayerPrefs::SetString(DELIVERY_STATS_KEY, ToJson(pStatsToSave));
    PlayerPrefs::Save();
}

void PlayerSave::LoadDeliveryStats(const std::function<void(DeliveryStats, bool)>& onLoadAction) {
    LoadRecord<DeliveryStats>(DELIVERY_STATS_KEY, onLoadAction);
}

}  // namespace pizzeria
