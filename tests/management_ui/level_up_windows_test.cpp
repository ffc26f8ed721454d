/*
 * Checks the figures of a level-up before it is paid for: the raised stats, the price and the
 * largest count the money buys. The tests call static functions on plain stats structs, so they
 * build no scene and no window. Preview returns the new stats and writes the total price to its
 * last argument, so each price is checked before the next call overwrites it.
 */
#include "management_ui/level_up_windows.h"

#include <gtest/gtest.h>

#include "game/game_manager.h"

using namespace pizzeria;

namespace {
WorkerStats Elevator() {
    WorkerStats s;
    s.CurrLevel = 1;
    s.BaseLevelUpPrice = 300;
    s.MoveSpeed = 1.0f;
    s.LoadTime = 125;
    s.MaxTakeable = 600;
    return s;
}
WorkerStats Delivery() {
    WorkerStats s;
    s.CurrLevel = 1;
    s.BaseLevelUpPrice = 480;
    s.MoveSpeed = 1.25f;
    s.LoadTime = 250;
    s.MaxTakeable = 1000;
    return s;
}
}  // namespace

TEST(WorkerLevelUpPreviewTest, FiguresOfOneAndThreeLevels) {
    double price = 0;
    WorkerStats one = WorkerLevelUpWindow::Preview(Elevator(), 1, price);
    EXPECT_EQ(GameManager::GetStringPrice(price), "300");
    // These figures fit a growth by 1.3 held as a float, which is slightly less than 1.3, with the
    // decimals cut and not rounded: 125 becomes 162.49999 and reads 162.49.
    EXPECT_EQ(GameManager::GetStringPrice(one.LoadTime) + " s", "162.49 s");
    EXPECT_EQ(GameManager::GetStringPrice(one.MaxTakeable), "779.99");
    EXPECT_EQ(TwoDecimals(one.MoveSpeed), "1.01");
    EXPECT_EQ(one.BaseLevelUpPrice, 360.0000008940697);
    EXPECT_EQ(one.CurrLevel, 2);

    WorkerStats three = WorkerLevelUpWindow::Preview(Elevator(), 3, price);
    // Each level costs 1.2 times the one before: 300 + 360 + 432 = 1092, and a fourth would cost
    // 518.4. The long tail comes from 0.2f widened to double.
    EXPECT_EQ(price, 1092.0000030398369);
    EXPECT_EQ(GameManager::GetStringPrice(price), "1.09K");
    EXPECT_NEAR(three.BaseLevelUpPrice, 518.4, 1e-5);

    WorkerStats d = WorkerLevelUpWindow::Preview(Delivery(), 1, price);
    EXPECT_EQ(GameManager::GetStringPrice(price), "480");
    EXPECT_EQ(GameManager::GetStringPrice(d.LoadTime) + " s", "324.99 s");
    EXPECT_EQ(GameManager::GetStringPrice(d.MaxTakeable), "1.29K");
    EXPECT_EQ(TwoDecimals(d.MoveSpeed), "1.27");
}

TEST(WorkerLevelUpPreviewTest, SpeedReachesItsCeilingAfterTheGivenLevels) {
    struct Case {
        WorkerStats start;
        int levelsToCeiling;
    };
    for (const Case& c : {Case{Elevator(), 109}, Case{Delivery(), 94}}) {
        WorkerStats s = c.start;
        double price;
        // Takes all levels but the last, so the speed must still be below 5 here and reach it
        // exactly on the next step.
        for (int i = 1; i < c.levelsToCeiling; ++i) s = WorkerLevelUpWindow::Preview(s, 1, price);
        EXPECT_LT(s.MoveSpeed, 5.0f);
        s = WorkerLevelUpWindow::Preview(s, 1, price);
        EXPECT_EQ(s.MoveSpeed, 5.0f);
        EXPECT_EQ(TwoDecimals(WorkerLevelUpWindow::Preview(s, 10, price).MoveSpeed), "5.00");
    }
}

TEST(WorkerLevelUpPreviewTest, MaximumCountIsTheLargestAffordableAndAtLeastOne) {
    struct Case {
        double money;
        int count;
    };
    // Two levels cost a hair over 660, so exactly 660 buys one. With 100 or 0 the count stays 1,
    // although even that is not affordable.
    for (const Case& c : {Case{1000, 2}, Case{660, 1}, Case{660.0000008940697, 2}, Case{100, 1}, Case{0, 1}, Case{1092.0000030398369, 3}})
        EXPECT_EQ(WorkerLevelUpWindow::MaxAffordable(300, double(0.2f), c.money), c.count) << c.money;
    double price;
    WorkerLevelUpWindow::Preview(Elevator(), 2, price);
    EXPECT_EQ(price, 660.0000008940697);
}

TEST(KitchenLevelUpPreviewTest, LimitsAndChefCounts) {
    KitchenStats s;
    s.CurrentLevel = 1;
    s.LevelUpPrice = 11.6;
    s.ChefPreparationTime = 0.51f;
    s.ChefWalkSpeed = 1.99f;
    s.ChefPizzaPrice = 20;
    double price;
    for (int n : {1, 5, 50}) {
        KitchenStats next = KitckenWindow::Preview(s, n, price);
        EXPECT_EQ(TwoDecimals(next.ChefPreparationTime), "0.50") << n;
        EXPECT_EQ(TwoDecimals(next.ChefWalkSpeed), "2.00") << n;
    }
    KitchenStats one = KitckenWindow::Preview(s, 1, price);
    EXPECT_EQ(price, 11.6);
    EXPECT_EQ(one.LevelUpPrice, 11.6 + 11.6 * double(0.15f));
    EXPECT_EQ(one.ChefPizzaPrice, 20 * 1.0750000476837158);
    struct Count {
        int level, shown;
    };
    // A chef joins at levels 100, 200 and 300, and the count then stays at 4.
    for (const Count& c : {Count{1, 1}, Count{99, 1}, Count{100, 2}, Count{199, 2}, Count{200, 3}, Count{299, 3},
                           Count{300, 4}, Count{5000, 4}})
        EXPECT_EQ(KitckenWindow::ChefCount(c.level), c.shown) << c.level;
}
