/*
 * Checks how the building grows: buying floors, the values each new floor gets from the
 * progression, and the extra chefs that levels bring. The scene tests start a game, often on a
 * prepared save, act through taps or direct calls, then read floors, texts and saved keys; one
 * test calls the progression step alone, without a scene.
 */
#include "game/game_manager.h"
#include "production/chef.h"
#include "production/chef_boss.h"
#include "production/kitcken_manager.h"
#include "production/locked_kitcken.h"
#include "scenarios/game_scene_fixture.h"

namespace pizzeria::test {
namespace {

TEST_F(GameSceneTest, BuyingFloorOnePutsFloorTwoOnSaleAndSurvivesARestart) {
    StartGame();
    GiveMoney(999);
    Tap("Floor 1/Cover/BuyButton");  // too little money: nothing happens
    EXPECT_TRUE(Exists("Floor 1/Cover"));
    EXPECT_FALSE(Exists("Floor 2"));

    // GiveMoney sets the balance rather than adding to it: the price of 1000 leaves exactly 0
    // below, where adding to the earlier 999 would leave 999.
    GiveMoney(1000);
    Tap("Floor 1/Cover/BuyButton");
    EXPECT_EQ(PlayerSave::Money(), 0);
    EXPECT_FALSE(Exists("Floor 1/Cover"));
    EXPECT_TRUE(Shown("Floor 1/Chef"));
    EXPECT_TRUE(Shown("Floor 1/LevelUpButton"));
    EXPECT_EQ(TextOf("Floor 2/Cover/Price"), "$30K");
    // The saved index counts the floors created after floor 0, including the one for sale, so it
    // is 2 while the elevator serves only the two owned floors.
    EXPECT_EQ(prefs().GetInt("KitckensManagerIndex"), 2);
    EXPECT_EQ(Elevator::Self->kitchens.size(), 2u);
    // A copy, not a reference, so the check after the restart compares with the record from before
    // it.
    const KitchenStats bought = Floor(1)->currentStats;

    Restart();
    EXPECT_FALSE(Exists("Floor 1/Cover"));
    EXPECT_TRUE(Shown("Floor 1/Chef"));
    EXPECT_EQ(Floor(1)->currentStats, bought);
    EXPECT_EQ(TextOf("Floor 2/Cover/Price"), "$30K");
    EXPECT_FALSE(Exists("Floor 3"));
    ASSERT_EQ(Elevator::Self->kitchens.size(), 2u);
    EXPECT_EQ(Elevator::Self->kitchens[1], Floor(1));
    // Two floors were created after the first: the shaft and the roof grew twice.
    EXPECT_FLOAT_EQ(Obj("Shaft")->transform().localScale.y, 1 + 2 * 0.55f);
    // Three floors of height 2.3 stand under the roof: 0, 1 and the unsold 2.
    EXPECT_FLOAT_EQ(Obj("Roof")->transform().position().y, GameSceneLayout::firstFloorY + 3 * 2.3f);
    EXPECT_FLOAT_EQ(Floor(2)->transform().position().y, GameSceneLayout::firstFloorY + 2 * 2.3f);
}

// One expected row of the progression. Each value is the row above times that step's multiplier:
// the pizza price goes 20 x 50 = 1000, then x 10 = 1e4, the walking speed 0.8 x 1.02 = 0.816 and
// the preparation time 5 x 0.995 = 4.975.
struct FloorValues {
    int index;
    const char* buyPriceText;  // the cover's price as the player sees it
    double levelUpPrice;
    double pizzaPrice;
    float walkSpeed;
    float preparationTime;
    double hiringPrice;
};

TEST_F(GameSceneTest, FloorValuesFollowTheProgressionForFloorsZeroToSix) {
    const FloorValues table[] = {
        {0, nullptr, 11.6, 20, 0.8f, 5.0f, 100},
        {1, "$1K", 1160, 1000, 0.816f, 4.975f, 3000},
        {2, "$30K", 34800, 1e4, 0.83232f, 4.950125f, 20000},
        {3, "$12M", 1.392e7, 1e6, 0.8489664f, 4.925374f, 1e5},
        {4, "$240M", 2.784e8, 1e7, 0.8659457f, 4.900748f, 2.4e5},
        {5, "$2.4B", 5.568e9, 1e8, 0.8832646f, 4.876244f, 5.76e5},
        {6, "$24B", 1.1136e11, 1e9, 0.9009299f, 4.851863f, 1.3824e6},
    };
    // A save that created six floors after the first: the progression is replayed for each.
    StartGameOn([] { PlayerSave::SaveKitckenManager(6); });
    for (const auto& row : table) {
        SCOPED_TRACE(row.index);
        Kitchen* k = Floor(row.index);
        ASSERT_NE(k, nullptr);
        // Floor 0 is owned from the start and has no price to read.
        if (row.buyPriceText) {
            EXPECT_EQ(TextOf("Floor " + std::to_string(row.index) + "/Cover/Price"), row.buyPriceText);
        }
        EXPECT_DOUBLE_EQ(k->currentStats.LevelUpPrice, row.levelUpPrice);
        EXPECT_DOUBLE_EQ(k->currentStats.ChefPizzaPrice, row.pizzaPrice);
        EXPECT_FLOAT_EQ(k->currentStats.ChefWalkSpeed, row.walkSpeed);
        EXPECT_FLOAT_EQ(k->currentStats.ChefPreparationTime, row.preparationTime);
        // The tolerance is relative because the multiplier 6.666667 is rounded: 3000 times it is
        // 20000.001, not 20000.
        EXPECT_NEAR(k->myChefBoss->hiringPrice, row.hiringPrice, row.hiringPrice * 1e-6);
        EXPECT_EQ(k->currentStats.CurrentLevel, 1);
    }
    EXPECT_FALSE(Exists("Floor 7"));
}

TEST_F(GameSceneTest, GoldenPizzasRaiseEveryFloorsPizzaValueCompounded) {
    StartGameOn([] { PlayerPrefs::SetInt("GoldenPizza", 1); });
    // The float 0.055 is widened, not written as a double, to carry the same rounding as the value
    // under test.
    const double bonus = double(0.055f);
    const double first = 20 + double(0.055f * 20.0f);  // the bonus on the base value is a float product
    EXPECT_DOUBLE_EQ(Floor(0)->currentStats.ChefPizzaPrice, first);
    EXPECT_NEAR(Floor(0)->currentStats.ChefPizzaPrice, 21.1, 1e-6);
    EXPECT_EQ(GameManager::GetStringPrice(Floor(0)->currentStats.ChefPizzaPrice), "21.1");  // shown as the player sees it
    // Floor 1 takes floor 0's already raised price times 50 and raises it again: about 21.1 x 50 x
    // 1.055 = 1113, against 1000 without golden pizzas.
    EXPECT_DOUBLE_EQ(Floor(1)->currentStats.ChefPizzaPrice, first * 50 * (1 + bonus));
}

TEST(KitckenManagerProgression, CapsSpeedAtFloorTwentyThreeAndKeepsTheLastMultipliers) {
    KitckenManagerStats s;
    std::vector<float> pizza{50, 10, 100, 10}, buy{1, 30, 400, 20, 10}, level{100, 30, 400, 20},
        hiring{30, 6.666667f, 5, 2.4f};
    int cappedAt = 0;
    for (int i = 1; i <= 30; ++i) {
        // Each call works on the lists themselves and uses up a front entry until one is left,
        // which then serves all later floors. That is why each list holds one value after the
        // loop.
        KitckenManager::IncrementStats(s, pizza, buy, level, hiring, 0);
        // Keeps only the first floor at the cap. Floor 22 walks at about 1.237 and floor 23 would
        // reach 1.262, so 23 is the first held at 1.25.
        if (!cappedAt && s.chefWalkSpeed == 1.25f) cappedAt = i;
    }
    EXPECT_EQ(cappedAt, 23);
    EXPECT_EQ(pizza, std::vector<float>{10});
    EXPECT_EQ(buy, std::vector<float>{10});
    EXPECT_EQ(level, std::vector<float>{20});
    EXPECT_EQ(hiring, std::vector<float>{2.4f});
    EXPECT_GT(s.chefPreparationTime, 1.0f);
}

// Levels bought one purchase at a time, and the extra chefs each purchase leaves on the floor.
struct ChefGrant {
    int toLevel;
    int chefs;  // extra chefs on the floor afterwards
};

TEST_F(GameSceneTest, ExtraChefsComePerFullHundredLevelsGainedUpToThree) {
    StartGame();
    Kitchen* k = Floor(0);
    // The count starts at level 1 and restarts from the level reached whenever a chef is granted:
    // 100 is only 99 levels up, 101 is the full hundred. After the grant at 250, 349 falls one
    // short and 350 grants again.
    const ChefGrant steps[] = {{100, 0}, {101, 1}, {250, 2}, {349, 2}, {350, 3}, {999, 3}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.toLevel);
        // Only the level changes, so the floor's walking speed stays 0.8 and the chefs' speeds
        // below can be worked out from it.
        KitchenStats next = k->currentStats;
        next.CurrentLevel = step.toLevel;
        k->LevelUpStats(next);
        // The list includes the floor's own chef, hence the minus one.
        EXPECT_EQ(int(k->myChefBoss->myChefs.size()) - 1, step.chefs);
    }
    EXPECT_EQ(k->chefCount, 4);  // the refused grant is still counted
    EXPECT_EQ(TextOf("Floor 0/Level"), "LEVEL\n999");
    ASSERT_TRUE(Exists("Floor 0/Chef 2") && Exists("Floor 0/Chef 3") && Exists("Floor 0/Chef 4"));
    EXPECT_FALSE(Exists("Floor 0/Chef 5"));
    // Each extra chef is 10 % faster than the one before, from the floor's speed when it came.
    EXPECT_FLOAT_EQ(Get<Chef>("Floor 0/Chef 2")->defaultWalkSpeed, 0.8f * 1.1f);
    EXPECT_FLOAT_EQ(Get<Chef>("Floor 0/Chef 3")->defaultWalkSpeed, 0.8f * 1.2f);
    EXPECT_FLOAT_EQ(Get<Chef>("Floor 0/Chef 4")->defaultWalkSpeed, 0.8f * 1.3f);
    const float x2 = Obj("Floor 0/Chef 2")->transform().position().x;
    EXPECT_GE(x2, 2.0f - 1.0f);
    EXPECT_LE(x2, 2.0f - 0.3f);
}

TEST_F(GameSceneTest, SavedFloorsLoadWithOneExtraChefPerHundredLevels) {
    // Loading counts whole hundreds of the saved level, not the purchases that led there: 99 gives
    // none, 250 gives two and 999 would give nine but stops at three.
    const std::pair<int, int> cases[] = {{99, 0}, {250, 2}, {999, 3}};
    for (auto [level, chefs] : cases) {
        SCOPED_TRACE(level);
        StartGameOn([level = level] {
            KitchenStats s = FloorRecord(level, 20, 5, false);
            PlayerSave::SaveKitcken(0, s);
        });
        EXPECT_EQ(int(Floor(0)->myChefBoss->myChefs.size()) - 1, chefs);
        // Later grants count from the loaded level, so the hundreds already paid out in chefs are
        // not granted twice.
        EXPECT_EQ(Floor(0)->prevLevel, level);
    }
}

}  // namespace
}  // namespace pizzeria::test
