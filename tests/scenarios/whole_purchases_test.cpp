// Every player action that changes several stored keys is one commit of the store, and loading a saved game
// writes nothing but repairs.
#include <gtest/gtest.h>

#include "economy/records.h"
#include "management_ui/game_ui_manager.h"
#include "management_ui/level_up_windows.h"
#include "production/chef_boss.h"
#include "production/delivery_boss.h"
#include "production/delivery_manager.h"
#include "production/elevator_boss.h"
#include "production/elevator_manager.h"
#include "production/golden_pizza.h"
#include "production/locked_kitcken.h"
#include "scenarios/game_scene_fixture.h"

using namespace pizzeria;
using pizzeria::test::GameSceneTest;

namespace {
// A missing key reads as an empty map. Entries are reached by position, not by floor number, so
// [1] below means floor 1 only while the floors are stored in order.
KitchenMap StoredFloors(platform::PreferenceStore& p) { return KitchenMapFromJson(p.GetString("KitchensSave", "{}")); }
WorkerStats Stored(platform::PreferenceStore& p, const char* key) { return WorkerStatsFromJson(p.GetString(key, "{}")); }
double StoredMoney(platform::PreferenceStore& p) { return std::stod(p.GetString("Money", "0")); }
}  // namespace

// The actions run in order on one game and share one wallet, so an expected balance includes the
// purchases before it; moving or removing one changes the sums that follow.
TEST_F(GameSceneTest, EveryPurchaseIsOneCommitHoldingTheMoneyAndTheGoods) {
    StartGame();
    struct Action {
        const char* what;
        std::function<void()> act;
        std::function<void()> expectStored;  // what the single commit must hold
    };
    // The lambdas capture this pointer by reference, so they see the value assigned further down,
    // before the loop runs them.
    GameUIManager* ui = nullptr;
    const Action actions[] = {
        {"buy floor 1", [&] { Floor(1)->lockKitchen->UnlockButton(); },
         [&] {
             // Floors 0 and 1 are stored; a floor that is merely for sale has no record.
             EXPECT_EQ(StoredFloors(prefs()).size(), 2u);
             EXPECT_EQ(prefs().GetInt("KitckensManagerIndex"), 2);
             EXPECT_DOUBLE_EQ(StoredMoney(prefs()), 1e6 - 1000);
         }},
        {"hire the chef manager of floor 0", [&] { Floor(0)->myChefBoss->UnlockButton(); },
         [&] {
             EXPECT_TRUE(StoredFloors(prefs())[0].second.BossIsUnlocked);
             EXPECT_DOUBLE_EQ(StoredMoney(prefs()), 1e6 - 1000 - 100);
         }},
        {"hire the elevator manager", [&] { ElevatorManager::Instance->elevatorBoss->UnlockButton(); },
         [&] {
             EXPECT_TRUE(Stored(prefs(), "ElevatorManagerStats").BossIsUnlocked);
             // 1000 for the floor, 100 for the chef's manager and 400 here make 1500; the delivery
             // manager costs another 400, hence 1900 below.
             EXPECT_DOUBLE_EQ(StoredMoney(prefs()), 1e6 - 1500);
         }},
        {"hire the delivery manager", [&] { DeliveryManager::Instance->deliveryBoss->UnlockButton(); },
         [&] {
             EXPECT_TRUE(Stored(prefs(), "DeliveryStats").BossIsUnlocked);
             EXPECT_DOUBLE_EQ(StoredMoney(prefs()), 1e6 - 1900);
         }},
        {"five elevator levels",
         [&] {
             ui->elevatorWindow->OpenButton();
             ui->elevatorWindow->SetMulButton(5);
             ui->elevatorWindow->LevelUpButton();
         },
         [&] {
             // Level 1 plus five is 6. The price of the levels is not worked out here: the stored
             // money has to match the wallet, and the loop checks that the wallet fell.
             EXPECT_EQ(Stored(prefs(), "ElevatorManagerStats").CurrLevel, 6);
             EXPECT_DOUBLE_EQ(StoredMoney(prefs()), PlayerSave::Money());
         }},
        {"ten levels of floor 1",
         [&] {
             Floor(1)->OpenLevelUpWindowButton();
             ui->kitckenWindow->SetMulButton(10);
             ui->kitckenWindow->LevelUpButton();
         },
         [&] {
             EXPECT_EQ(StoredFloors(prefs())[1].second.CurrentLevel, 11);
             EXPECT_DOUBLE_EQ(StoredMoney(prefs()), PlayerSave::Money());
         }},
    };
    GiveMoney(1e6);
    ui = GameUIManager::Instance.get();
    ASSERT_NE(ui, nullptr);
    for (const Action& a : actions) {
        SCOPED_TRACE(a.what);
        const double before = PlayerSave::Money();
        // Read after GiveMoney, so only the commits of the action itself are counted.
        const uint64_t commits = prefs().commits();
        a.act();
        EXPECT_LT(PlayerSave::Money(), before) << "nothing was bought";
        // With two commits there would be a moment when the save holds the payment without the
        // goods, or the goods unpaid.
        EXPECT_EQ(prefs().commits(), commits + 1);
        a.expectStored();
    }
}

TEST_F(GameSceneTest, TheGoldenPizzaResetIsOneCommit) {
    StartGame();
    GiveMoney(6e10);
    auto* offer = world().FindObjectOfType<GoldenPizza>();
    ASSERT_NE(offer, nullptr);
    const uint64_t commits = prefs().commits();
    offer->AcceptButton();
    EXPECT_EQ(prefs().commits(), commits + 1);
    // Only the GoldenPizza key survives, so floors, workers and Money are all gone from the store.
    EXPECT_EQ(prefs().values().size(), 1u);
    EXPECT_EQ(prefs().GetInt("GoldenPizza"), 1);
    EXPECT_EQ(PlayerSave::Money(), 0);  // the wallet follows the wiped save at once
}

TEST_F(GameSceneTest, ASavedGameLoadsWithoutWritingAndAShortCountIsRepairedFromTheFloors) {
    StartGame();
    GiveMoney(1e6);
    Floor(1)->lockKitchen->UnlockButton();
    Floor(2)->lockKitchen->UnlockButton();
    ASSERT_EQ(prefs().GetInt("KitckensManagerIndex"), 3);
    // A copy, independent of the store that the next game writes to.
    auto saved = prefs().values();
    StartGame(&saved);
    // A key absent on both sides compares as two default values and passes, which covers worker
    // records that were not saved because nothing changed them.
    for (const char* key : {"Money", "KitckensManagerIndex", "KitchensSave", "ElevatorManagerStats", "DeliveryStats"})
        EXPECT_EQ(prefs().values().count(key) ? prefs().values().at(key) : platform::PreferenceStore::Value(),
                  saved.count(key) ? saved.at(key) : platform::PreferenceStore::Value())
            << key << ": loading a saved game changes no progress key";
    ASSERT_NE(Floor(3), nullptr);
    EXPECT_TRUE(Floor(3)->lockKitchen != nullptr) << "floor 3 is for sale";

    // A start cut off by an older version left the count at 1: floors 1 and 2 are still stored.
    saved["KitckensManagerIndex"] = 1;
    // The records of three floors are intact and only the count is wrong, so this start has to get
    // 3 from the records.
    StartGame(&saved);
    EXPECT_EQ(prefs().GetInt("KitckensManagerIndex"), 3);
    ASSERT_NE(Floor(3), nullptr);
    EXPECT_TRUE(Floor(3)->lockKitchen != nullptr);
    EXPECT_EQ(Floor(2)->currentStats.CurrentLevel, 1);
    GiveMoney(1e9);
    // Three owned floors plus this one make 4, and floor 4 appears as the next offer.
    Floor(3)->lockKitchen->UnlockButton();
    EXPECT_EQ(prefs().GetInt("KitckensManagerIndex"), 4) << "buying goes on after the repair";
    ASSERT_NE(Floor(4), nullptr);
}
