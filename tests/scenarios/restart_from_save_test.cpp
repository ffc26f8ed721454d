/*
 * Plays a fixed series of moves and restarts the game from its own save after each of them. A
 * snapshot taken just before the restart must equal one taken just after it, so progress that
 * lives only in memory shows up as a difference. The moves build on one another: a floor is bought
 * before its manager is hired, and the game restored in one round is the one the next round plays
 * on.
 */
#include <functional>
#include <vector>

#include "production/chef_boss.h"
#include "production/delivery_boss.h"
#include "production/delivery_man.h"
#include "production/elevator_boss.h"
#include "production/elevator_manager.h"
#include "production/delivery_manager.h"
#include "production/offline_earnings_manager.h"
#include "scenarios/game_scene_fixture.h"

namespace pizzeria::test {
namespace {

// What a restart must bring back: the floors, their records and chefs, the managers and the two records.
struct Snapshot {
    std::vector<KitchenStats> floors;
    // A floor counts as bought when its cover is gone; the floor on sale still has one.
    std::vector<bool> bought;
    std::vector<size_t> chefs;
    std::vector<bool> chefManagers;
    bool elevatorManager = false, deliveryManager = false, offlineUnlocked = false;
    ElevatorManagerStats elevator;
    DeliveryStats delivery;
    double money = 0;
    // The default comparison takes in every member, doubles exactly, so a field added here is
    // checked without further work.
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(GameSceneTest& t) {
    Snapshot s;
    // Floors are numbered without gaps, so the first missing name ends the walk. The floor still
    // on sale is included.
    for (int i = 0; FindSceneObject(t.world(), "Floor " + std::to_string(i)); ++i) {
        Kitchen* k = t.Floor(i);
        s.floors.push_back(k->currentStats);
        s.bought.push_back(!t.Exists("Floor " + std::to_string(i) + "/Cover"));
        s.chefs.push_back(k->myChefBoss->myChefs.size());
        s.chefManagers.push_back(k->myChefBoss->isUnlocked);
    }
    s.elevatorManager = t.Get<ElevatorBoss>("ElevatorBoss")->isUnlocked;
    s.deliveryManager = t.Get<DeliveryBoss>("DeliveryBoss")->isUnlocked;
    s.offlineUnlocked = t.Get<OfflineEarningsManager>("OfflineEarnings")->isUnlocked;
    s.elevator = ElevatorManager::Instance->GetCurrStats();
    s.delivery = DeliveryManager::Instance->GetCurrStats();
    s.money = PlayerSave::Money();
    return s;
}

// Hands the floor a finished record, past the window and its price, so that many levels can be
// gained in one move.
void LevelUp(Kitchen* k, int levels) {
    KitchenStats next = k->currentStats;
    next.CurrentLevel += levels;
    next.LevelUpPrice *= 1.5;
    next.ChefPizzaPrice *= 2;
    k->LevelUpStats(next);
}

TEST_F(GameSceneTest, ARestartAtAnyMomentRebuildsTheSameGame) {
    StartGame();
    GiveMoney(1e6);
    // The moves look up their objects by name when they run; a pointer caught here would be dead
    // after the first restart.
    const std::vector<std::function<void()>> moves = {
        [&] { Tap("Floor 0/Chef"); },
        [&] { Tap("Floor 1/Cover/BuyButton"); },
        [&] { Get<ElevatorBoss>("ElevatorBoss")->UnlockButton(); },
        [&] { LevelUp(Floor(0), 120); },
        [&] { Get<ChefBoss>("Floor 1/ChefBoss")->UnlockButton(); },
        [&] { Tap("Floor 2/Cover/BuyButton"); },
        [&] {
            ElevatorManagerStats e = ElevatorManager::Instance->GetCurrStats();
            e.CurrLevel += 3, e.MaxTakeable *= 2;
            // Saved and then given to the running manager, so that store and scene hold the same
            // record when the restart comes.
            PlayerSave::SaveElevatorManagerStats(e);
            ElevatorManager::Instance->SetLevelUpStats(e);
        },
        [&] { Get<DeliveryBoss>("DeliveryBoss")->UnlockButton(); },
        [&] { LevelUp(Floor(1), 250); },
    };
    for (size_t i = 0; i < moves.size(); ++i) {
        SCOPED_TRACE(i);
        moves[i]();
        Run(7.3);  // mid-cycle: chefs walking, the elevator loading, the delivery man riding
        const Snapshot before = Take(*this);
        Restart();
        const Snapshot after = Take(*this);
        EXPECT_TRUE(before == after);
        // The comparison above reports only true or false; these three show which part differs.
        EXPECT_EQ(before.floors.size(), after.floors.size());
        EXPECT_EQ(before.chefs, after.chefs);
        EXPECT_EQ(before.money, after.money);
    }
    // Floors 0, 1 and 2 are owned by now, and the next one on sale makes four.
    EXPECT_EQ(Take(*this).floors.size(), 4u);
    EXPECT_TRUE(Take(*this).offlineUnlocked);
}

}  // namespace
}  // namespace pizzeria::test
