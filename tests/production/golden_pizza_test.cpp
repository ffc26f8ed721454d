/*
 * Checks two components in a test world: accepting the golden pizza clears the preferences, raises
 * the pizza count and leads to the menu, and RandomMoney draws its amount whenever it is shown.
 */
#include "production/golden_pizza.h"

#include <gtest/gtest.h>

#include <set>

#include "support/test_world.h"

using namespace pizzeria;

TEST(GoldenPizzaTest, AcceptWipesEverythingButTheCountAndGoesToTheMenu) {
    test::TestWorld env;
    bool menuBuilt = false;
    env.world.RegisterScene("MainMenuScene", 0, [&](World&) { menuBuilt = true; });
    auto* offer = env.world.CreateGameObject("GoldenPizza")->AddComponent<GoldenPizza>();
    for (const char* key : {"Money", "KitchensSave", "ElevatorManagerStats", "DeliveryStats", "LastOnline", "PlayerID",
                            "TTPID", "FeedbackID"})
        PlayerPrefs::SetString(key, "x");
    for (const char* key : {"KitckensManagerIndex", "FirstPlay", "Lang", "Review", "Version", "Feedback"})
        PlayerPrefs::SetInt(key, 1);
    PlayerPrefs::SetFloat("Music", -80);
    PlayerPrefs::SetFloat("SFX", -80);

    offer->AcceptButton();
    // Of all the keys set above only one value is left, and the count read next is that value.
    EXPECT_EQ(env.prefs().values().size(), 1u);
    EXPECT_EQ(GoldenPizza::GetPizzaCount(), 1);
    // The menu is built during a frame, not inside AcceptButton.
    env.world.Frame(0.1f);
    EXPECT_TRUE(menuBuilt);

    // A new offer is needed because the scene change removed the first object. The count has to go
    // on from 1 to 2, so the wipe must carry it over.
    auto* again = env.world.CreateGameObject("GoldenPizza")->AddComponent<GoldenPizza>();
    PlayerPrefs::SetString("Money", "6e10");
    again->AcceptButton();
    EXPECT_EQ(GoldenPizza::GetPizzaCount(), 2);
    EXPECT_FALSE(PlayerPrefs::HasKey("Money"));
}

TEST(RandomMoneyTest, DrawsAMultipleOfItsMultiplierEachTimeItIsShown) {
    test::TestWorld env;
    auto* o = env.world.CreateGameObject("Bonus");
    // Hidden before the component is added, so that the loop's SetActive calls are what trigger
    // the draws.
    o->SetActive(false);
    auto* bonus = o->AddComponent<RandomMoney>();
    bonus->moneyText = o->AddComponent<Text>();
    bonus->minAmount = 1;
    bonus->maxAmount = 10;
    bonus->multiplier = 100;
    int given = 0;
    bonus->giveMoneyEvent.push_back([&](int a) { given = a; });
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        o->SetActive(true);
        EXPECT_EQ(bonus->moneyText->text, std::to_string(bonus->amount));
        EXPECT_EQ(bonus->amount % 100, 0);
        seen.insert(bonus->amount);
        o->SetActive(false);
    }
    // The upper limit is left out: 1 to 9 times 100, never 1000. With even draws, 200 rounds miss
    // one of the nine values about once in two billion runs.
    EXPECT_EQ(seen, (std::set<int>{100, 200, 300, 400, 500, 600, 700, 800, 900}));
    bonus->GiveMoney();
    EXPECT_EQ(given, bonus->amount);
}
