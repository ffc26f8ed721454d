/*
 * Plays the start of a new game through taps, checking what the player sees together with what the
 * store holds. One test fixes the starting state, one follows a single pizza from chef to pile,
 * elevator, delivery and money, and one times a whole chef cycle. RunUntil advances the game until
 * its condition holds, so the checks after it read the scene at the moment a stage ends.
 */
#include "frame/timed_actions.h"
#include "production/chef.h"
#include "production/pizza_for_delivery.h"
#include "scenes/game_scene.h"
#include "scenarios/game_scene_fixture.h"

namespace pizzeria::test {
namespace {

TEST_F(GameSceneTest, NewGameHasTheFirstFloorAndFloorOneForSale) {
    StartGame();
    EXPECT_TRUE(Exists("Floor 0"));
    EXPECT_TRUE(Exists("Floor 1"));
    EXPECT_FALSE(Exists("Floor 2"));
    EXPECT_FALSE(Exists("Floor 0/Cover"));
    EXPECT_TRUE(Shown("Floor 0/Chef"));
    EXPECT_TRUE(Shown("Floor 0/LevelUpButton"));
    EXPECT_EQ(TextOf("Floor 0/Level"), "LEVEL\n1");
    EXPECT_EQ(TextOf("Floor 1/Cover/Price"), "$1K");
    EXPECT_FALSE(Shown("Floor 1/Chef"));
    EXPECT_FALSE(Shown("Floor 1/ChefBoss"));
    EXPECT_FLOAT_EQ(Floor(1)->transform().position().y, GameSceneLayout::firstFloorY + 2.3f);
    // The count covers owned floors, so floor 1, present but only on offer, does not raise it to
    // 2.
    EXPECT_EQ(prefs().GetInt("KitckensManagerIndex"), 1);
    // Only the first floor is saved; the elevator and delivery records wait for their first change.
    const std::string floors = prefs().GetString("KitchensSave");
    // The search text is the beginning of floor 0's record, so fields after ChefWalkSpeed can
    // change without breaking this check.
    EXPECT_NE(floors.find("\"0\":{\"CurrentLevel\":1,\"LevelUpPrice\":11.6,\"ChefWalkSpeed\":0.8"), std::string::npos)
        << floors;
    EXPECT_EQ(floors.find("\"1\":"), std::string::npos);
    EXPECT_FALSE(prefs().HasKey("ElevatorManagerStats"));
    EXPECT_FALSE(prefs().HasKey("DeliveryStats"));
    EXPECT_EQ(TextOf("ElevatorManager/Level"), "LEVEL\n1");
    EXPECT_EQ(TextOf("DeliveryManager/Level"), "LEVEL\n1");
    ASSERT_TRUE(Elevator::Self);
    EXPECT_EQ(Elevator::Self->kitchens.size(), 1u);
}

TEST_F(GameSceneTest, RoadOfOnePizzaFromATapOnTheChefToTheMoney) {
    StartGame();
    Tap("Floor 0/Chef");
    EXPECT_TRUE(Shown("Floor 0/Chef/LoadBar"));
    EXPECT_FALSE(Shown("Floor 0/Chef/zZz"));
    EXPECT_EQ(Get<Animator>("Floor 0/Chef")->lastTrigger(), "Prepare");

    // By the formula in the cycle test, preparing takes 5 seconds and one walk 3.4 / 0.8 = 4.25,
    // so the pizza lands after about 9.25, inside the limit of 12.
    ASSERT_TRUE(RunUntil([&] { return Shown("Floor 0/Pile"); }, 12));
    EXPECT_EQ(TextOf("Floor 0/Pile/Text"), "20");
    EXPECT_TRUE(Shown("Elevator/Hint"));  // no manager: the player is invited to tap the elevator
    EXPECT_EQ(Get<Animator>("Floor 0/Chef")->lastTrigger(), "Walk");

    Tap("Elevator");
    EXPECT_FALSE(Shown("Elevator/Hint"));
    EXPECT_FALSE(Shown("Elevator/zZz"));
    ASSERT_TRUE(RunUntil([&] { return Shown("PizzaForDelivery"); }, 20));
    EXPECT_EQ(TextOf("PizzaForDelivery/Text"), "20");
    EXPECT_FALSE(Shown("Floor 0/Pile"));
    EXPECT_TRUE(Shown("Elevator/zZz"));
    EXPECT_TRUE(Shown("DeliveryMan/Hint"));

    Tap("DeliveryMan");
    // A new game's wallet is empty, so an amount above zero marks the sale of this pizza.
    ASSERT_TRUE(RunUntil([&] { return PlayerSave::Money() > 0; }, 20));
    EXPECT_EQ(PlayerSave::Money(), 20);
    EXPECT_EQ(prefs().GetString("Money"), "20");
    EXPECT_FALSE(Shown("PizzaForDelivery"));
    auto* client = Get<Animator>("Client");
    EXPECT_EQ(client->lastTrigger(), "WalkPizza");
    Run(1.6);  // the walk-off ends with its animation event: a client walks in
    EXPECT_EQ(client->lastTrigger(), "Walk");

    ASSERT_TRUE(RunUntil([&] { return Shown("DeliveryMan/zZz"); }, 10));
    EXPECT_FALSE(Shown("DeliveryMan/Hint"));
    EXPECT_NEAR(Obj("DeliveryMan")->transform().position().y, 0.244f, 1e-6);
    ASSERT_TRUE(RunUntil([&] { return Shown("Floor 0/Chef/zZz"); }, 10));
}

TEST_F(GameSceneTest, ManualChefCycleLastsAboutThirteenAndAHalfSeconds) {
    StartGame();
    auto* chef = Get<Chef>("Floor 0/Chef");
    Tap("Floor 0/Chef");
    Tap("Floor 0/Chef");  // a second tap during the cycle does nothing
    const double start = Time::timeAsDouble();
    ASSERT_TRUE(RunUntil([&] { return !chef->alreadyClicked; }, 20));
    // Preparing plus two walks gives 5 + 4.25 * 2 = 13.5; the tolerance leaves room for the cycle
    // ending on a frame.
    EXPECT_NEAR(Time::timeAsDouble() - start, 5 + 3.4 / 0.8 * 2, 0.1);
    // A pizza is worth 20 here, so 40 would mean that the second tap had produced one too.
    EXPECT_EQ(Floor(0)->totalPizzaValue, 20);  // one pizza only
    EXPECT_TRUE(Shown("Floor 0/Chef/zZz"));
    EXPECT_EQ(chef->anim->lastTrigger(), "Idle");
    EXPECT_GE(chef->transform().position().x, 2.0f);
}

}  // namespace
}  // namespace pizzeria::test
