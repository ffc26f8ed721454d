/*
 * Drives the pizza chain of the real game scene with taps and simulated frames: the elevator
 * carries floor piles down to the delivery stock, and the delivery man turns that stock into
 * money. The cases put pizza straight into a floor or the stock, so no chef has to cook first. The
 * longer ones poll with RunUntil until a visible object or a flag marks the end of a stage, then
 * check the component fields together with the shortened texts on screen. Time limits are game
 * seconds on the fake clock, not real ones.
 */
#include "frame/timed_actions.h"
#include "production/delivery_man.h"
#include "production/elevator.h"
#include "production/pizza_for_delivery.h"
#include "scenarios/game_scene_fixture.h"

namespace pizzeria::test {
namespace {


TEST_F(GameSceneTest, ElevatorTakesUpToItsCapacityPerFloorAndLeavesTheRestForLater) {
    StartGameOn([] {
        for (int i = 0; i < 3; ++i) {
            // No floor has its manager, so the piles hold just what the test puts in them.
            KitchenStats s = FloorRecord(1, 20, 5, false);
            PlayerSave::SaveKitcken(i, s);
        }
        PlayerSave::SaveKitckenManager(3);
    });
    ASSERT_EQ(Elevator::Self->kitchens.size(), 3u);
    Floor(0)->PizzaReady(500);
    Floor(1)->PizzaReady(900);
    Floor(2)->PizzaReady(200);
    EXPECT_TRUE(Shown("Elevator/Hint"));

    Tap("Elevator");
    // The stock stays hidden until its first deposit, so its appearance marks the end of the trip.
    ASSERT_TRUE(RunUntil([&] { return Shown("PizzaForDelivery"); }, 60));
    // 500 at the first floor, 600 (its full capacity, not the 100 left) at the second, then back down.
    EXPECT_EQ(Get<PizzaForDelivery>("PizzaForDelivery")->totalPizzaValue, 1100);
    EXPECT_EQ(TextOf("PizzaForDelivery/Text"), "1.1K");
    EXPECT_FALSE(Floor(0)->IsPizzaReady());
    EXPECT_FALSE(Shown("Floor 0/Pile"));
    // 900 less the 600 taken leaves 300, so this pile must stay both ready and visible.
    EXPECT_TRUE(Floor(1)->IsPizzaReady());
    EXPECT_EQ(Floor(1)->totalPizzaValue, 300);
    EXPECT_EQ(TextOf("Floor 1/Pile/Text"), "300");
    EXPECT_TRUE(Shown("Floor 1/Pile"));
    EXPECT_EQ(Floor(2)->totalPizzaValue, 200);  // not visited on this trip
    EXPECT_TRUE(Shown("Elevator/Hint"));        // floors still have pizza: tap again
    EXPECT_LE(Obj("Elevator")->transform().position().y, 3.2f);

    Tap("Elevator");
    // Floor 2 is emptied while the elevator is still up, so the wait also needs the click flag to
    // clear. This trip adds 300 + 200 to the 1100 already there.
    ASSERT_TRUE(RunUntil([&] { return !Floor(2)->IsPizzaReady() && !Elevator::Self->alreadyClicked; }, 60));
    EXPECT_EQ(Get<PizzaForDelivery>("PizzaForDelivery")->totalPizzaValue, 1600);
    EXPECT_FALSE(Shown("Elevator/Hint"));
}

TEST_F(GameSceneTest, ElevatorTapWithNoReadyFloorStartsNothing) {
    StartGame();
    Tap("Elevator");
    // A refused tap must leave the flag clear, or the tap that follows the first pizza would be
    // lost.
    EXPECT_FALSE(Elevator::Self->alreadyClicked);
    EXPECT_TRUE(Shown("Elevator/zZz"));
    Floor(0)->PizzaReady(20);
    EXPECT_TRUE(Shown("Elevator/Hint"));
    Tap("Elevator");
    EXPECT_TRUE(Elevator::Self->alreadyClicked);
}

TEST_F(GameSceneTest, DeliveryOfAStockOf2500TakesItsCapacityAndLeavesTheRest) {
    StartGame();
    auto* stock = Get<PizzaForDelivery>("PizzaForDelivery");
    auto* man = Get<DeliveryMan>("DeliveryMan");
    Tap("DeliveryMan");  // an empty stock: nothing happens
    EXPECT_FALSE(man->alreadyClicked);

    stock->DepositPizza(2500);
    EXPECT_TRUE(Shown("DeliveryMan/Hint"));
    Tap("DeliveryMan");
    ASSERT_TRUE(RunUntil([&] { return Shown("DeliveryMan/LoadBar"); }, 5));
    // The load leaves the stock when loading starts, not when it ends: 2500 - 1000 = 1500.
    EXPECT_EQ(stock->totalPizzaValue, 1500);
    EXPECT_TRUE(stock->PizzaIsReady);
    EXPECT_EQ(TextOf("PizzaForDelivery/Text"), "1.5K");
    EXPECT_EQ(TextOf("DeliveryMan/Value/Text"), "1K");
    // Loading 1000 at 250 a second takes 4 s.
    const double loadStart = Time::timeAsDouble();
    ASSERT_TRUE(RunUntil([&] { return !Shown("DeliveryMan/LoadBar"); }, 10));
    // The tolerance of 0.05 s is three frames, since the bar can only change on a frame.
    EXPECT_NEAR(Time::timeAsDouble() - loadStart, 4.0, 0.05);
    EXPECT_TRUE(Shown("PizzaForDelivery"));  // value left: the stock stays
    EXPECT_TRUE(Shown("DeliveryMan/Value"));

    ASSERT_TRUE(RunUntil([&] { return PlayerSave::Money() > 0; }, 10));
    EXPECT_EQ(PlayerSave::Money(), 1000);
    EXPECT_GE(man->transform().position().x, 4.75f);
    EXPECT_FALSE(Shown("DeliveryMan/Value"));
    // The money arrives while he is still out; he is free for another tap only once this flag
    // clears.
    ASSERT_TRUE(RunUntil([&] { return !man->alreadyClicked; }, 10));
    EXPECT_TRUE(Shown("DeliveryMan/Hint"));  // no manager: the rest waits for a tap
    EXPECT_TRUE(Shown("DeliveryMan/zZz"));
}

TEST_F(GameSceneTest, DeliveryStockEmptiedExactlyIsHiddenOnlyAfterLoadingUnlessMoreArrived) {
    for (bool depositWhileLoading : {false, true}) {
        SCOPED_TRACE(depositWhileLoading);
        StartGame();
        auto* stock = Get<PizzaForDelivery>("PizzaForDelivery");
        stock->DepositPizza(1000);
        Tap("DeliveryMan");
        ASSERT_TRUE(RunUntil([&] { return Shown("DeliveryMan/LoadBar"); }, 5));
        // The ready flag drops at once, but the pile and its old text stay until the loading is
        // over.
        EXPECT_FALSE(stock->PizzaIsReady);
        EXPECT_EQ(TextOf("PizzaForDelivery/Text"), "1K");
        EXPECT_TRUE(Shown("PizzaForDelivery"));
        if (depositWhileLoading) stock->DepositPizza(300);
        ASSERT_TRUE(RunUntil([&] { return !Shown("DeliveryMan/LoadBar"); }, 10));
        // With no deposit the emptied stock hides here; the 300 that came in meanwhile must keep
        // it on screen.
        EXPECT_EQ(Shown("PizzaForDelivery"), depositWhileLoading);
    }
}

}  // namespace
}  // namespace pizzeria::test
