#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "economy/records.h"
#include "platform/preference_store.h"

namespace pizzeria {

// What the wallet tells the interface after a change of money. The HUD implements it.
class IWalletView {
public:
    virtual ~IWalletView() = default;
    virtual void ShowPlayerMoney() = 0;       // the money display
    virtual void CheckLevelUpArrow() = 0;     // every level-up and hiring hint
    virtual void ShowGolenPizzaButton() = 0;  // the golden pizza offer
};

// The one class that reads and writes the game's progress keys. Loads complete synchronously: the callback
// runs inside the load.
class PlayerSave {
public:
    static constexpr const char* MONEY_KEY = "Money";
    static constexpr const char* KITCHEN_MANAGER_INDEX_KEY = "KitckensManagerIndex";
    static constexpr const char* KITCHENS_SAVE_KEY = "KitchensSave";
    static constexpr const char* ELEVATOR_MANAGER_STATS_KEY = "ElevatorManagerStats";
    static constexpr const char* DELIVERY_STATS_KEY = "DeliveryStats";
    static constexpr double GOLDEN_PIZZA_MARK = 5e10;

    // The stored amount. Read again whenever the store changed under the wallet (a reset, an import, another
    // run's store), so money never outlives the save it was read from.
    static double Money();
    static inline bool IsFirstPlay = false;
    static inline IWalletView* view = nullptr;

    static void LoadSave();
    static void LoadMoney(const std::function<void()>& onLoadAction);
    static void AddMoney(double pMoney);
    static void RemoveMoney(double pMoney);

    static void SaveKitckenManager(int pCurrIndex);
    // Calls back with the floor count to rebuild: the stored one, checked, or repaired from the stored
    // floors when it disagrees with them. A count found too short is stored again; nothing smaller is.
    static void LoadKitckenManager(const std::function<void(int)>& onLoadAction);
    static void SaveKitcken(int pKitchenIndex, KitchenStats& pStatsToSave);
    static void LoadKitcken(int pIndex, const std::function<void(KitchenStats, bool)>& onLoadAction);
    static void SaveElevatorManagerStats(ElevatorManagerStats& pStatsToSave);
    static void LoadElevatorManagerStats(const std::function<void(ElevatorManagerStats, bool)>& onLoadAction);
    static void SaveDeliveryStats(DeliveryStats& pStatsToSave);
    static void LoadDeliveryStats(const std::function<void(DeliveryStats, bool)>& onLoadAction);

    // Sets the wallet without storing it (test scenes and the headless runner's setup); it holds until the
    // stored amount changes.
    static void SetMoneyForTesting(double m);

private:
    struct FloorCache;
    static FloorCache& Floors();
    static void StoreMoney();
    static double ReadStoredMoney();
    static const KitchenMap& ReadKitchenMap();
    static inline double money_ = 0;
    static inline uint64_t moneyRevision_ = 0;  // the store revision money_ was checked against
    static inline std::optional<std::string> moneyText_;  // the stored text money_ stands for
};

// Keeps a stored value that cannot be trusted under a backup key ("<key>.unreadable", then ".2", ...) in its
// stored type, removes it from its own key and logs why, so the game can go on with the default without
// losing the player's data. Returns the backup key.
std::string KeepUnreadableAside(const std::string& key, const std::string& text, const std::string& why);
std::string KeepUnreadableAside(const std::string& key, const platform::PreferenceStore::Value& value,
                                const std::string& why);

}  // namespace pizzeria
