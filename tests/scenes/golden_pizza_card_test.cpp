#include <gtest/gtest.h>

#include "economy/player_save.h"
#include "management_ui/golden_pizza_card.h"
#include "production/golden_pizza.h"
#include "production/kitcken_manager.h"
#include "scenes/art/ui_art.h"
#include "scenes/dressed_game_scene.h"

namespace pizzeria {
namespace {

using GoldenPizzaCardJourney = GameSceneClicks;

// The offer asks first: a tap opens the card, which says what the golden pizza keeps and what starts over;
// cancelling changes nothing, and only the card's accept button starts over.
TEST_F(GoldenPizzaCardJourney, TapTheOfferCancelTapAgainAccept) {
    Execute("money 1e6");
    Execute("buy-floor 1");
    Execute("money 6e10");
    // What the game stores, but the stamp the once-a-second clock keeps writing.
    auto stored = [&] {
        auto values = world().preferences().values();
        values.erase("LastOnline");
        return values;
    };
    const auto before = stored();
    const double money = PlayerSave::Money();

    Click("HUD/GoldenPizza");
    runner->Advance(0.5);
    ASSERT_TRUE(WindowShown("GoldenPizzaCard"));
    EXPECT_EQ(Obj("GoldenPizzaCard/Count")->GetComponent<Text>()->text, "x0  \xe2\x86\x92  x1");
    EXPECT_EQ(Obj("GoldenPizzaCard/Bonus")->GetComponent<Text>()->text, "+0 %  \xe2\x86\x92  +5.5 %");
    EXPECT_EQ(Obj("GoldenPizzaCard/KeptLabel")->GetComponent<Text>()->text, "You keep your golden pizzas");
    Click("GoldenPizzaCard/Cancel");
    runner->Advance(0.5);
    EXPECT_FALSE(WindowShown("GoldenPizzaCard"));
    EXPECT_EQ(stored(), before);  // nothing changed
    EXPECT_EQ(PlayerSave::Money(), money);
    EXPECT_EQ(runner->Floors().size(), 3u);

    Click("HUD/GoldenPizza");
    runner->Advance(0.5);
    Click("GoldenPizzaCard/Accept");
    runner->Advance(0.5);
    EXPECT_EQ(world().preferences().values().size(), 1u);  // everything but the count is gone
    EXPECT_EQ(GoldenPizza::GetPizzaCount(), 1);
    EXPECT_EQ(world().activeScene().name, "MainMenuScene");
}

// The bonus the card shows, as the kitchens apply it: 5.5 % a golden pizza, in single precision.
TEST(GoldenPizzaCardTest, BonusPercentOfACount) {
    const std::pair<int, const char*> cases[] = {{0, "0 %"}, {1, "5.5 %"}, {2, "11 %"}, {3, "16.5 %"}, {10, "55 %"}};
    for (const auto& [count, shown] : cases) EXPECT_EQ(GoldenPizzaCard::BonusPercent(count), shown) << count;
}

}  // namespace
}  // namespace pizzeria
