/*
 * Checks what the player reads and presses on top of the running scene: the money text, the hints,
 * the hiring offer and the level-up windows. The cases set an amount of money, open a window by a
 * tap or by its button method, and compare texts, animator triggers and the money left. Amounts
 * are chosen just below, at or just above a price, because the rules under test turn on what the
 * player can afford. Windows and managers are reached through their Instance pointers, which are
 * usable only once the scene has started.
 */
#include <gtest/gtest.h>

#include "frame/game_seams.h"
#include "management_ui/game_ui_manager.h"
#include "management_ui/level_up_windows.h"
#include "production/chef_boss.h"
#include "production/delivery_boss.h"
#include "production/delivery_manager.h"
#include "production/elevator_boss.h"
#include "production/elevator_manager.h"
#include "scenarios/game_scene_fixture.h"

using namespace pizzeria;
using test::GameSceneTest;

namespace {
// Instance is looked up on each call instead of being kept, because StartGame and Restart destroy
// the old scene and build another.
class HudTest : public GameSceneTest {
protected:
    GameUIManager& Hud() { return *GameUIManager::Instance; }
    HiringWindow& Hiring() { return *HiringWindow::Instance; }
};
}  // namespace

TEST_F(HudTest, MoneyTextAndHintsFollowEveryEarning) {
    StartGame();
    EXPECT_EQ(TextOf("HUD/Money"), "$0");
    EXPECT_FALSE(Shown("ElevatorWindowHint"));
    EXPECT_FALSE(Shown("Floor 0/LevelUpHint"));
    // GiveMoney first sets the money to 0, so each call states the new total and not an addition
    // to the old one.
    GiveMoney(1234.5);
    EXPECT_EQ(TextOf("HUD/Money"), "$1.23K");
    EXPECT_TRUE(Shown("ElevatorWindowHint"));  // 300
    EXPECT_TRUE(Shown("DeliveryWindowHint"));  // 480
    EXPECT_TRUE(Shown("Floor 0/LevelUpHint"));
    EXPECT_TRUE(Shown("ElevatorBoss/Hint"));
    EXPECT_TRUE(Shown("DeliveryBoss/Hint"));
    EXPECT_TRUE(Shown("Floor 0/ChefBoss/Hint"));
    EXPECT_FALSE(Shown("Floor 1/LevelUpHint"));  // still for sale
    // The hints must also go out when money falls: 399 is one short of the 400 for the elevator
    // manager but still covers the 300 for a level.
    GiveMoney(399);
    EXPECT_FALSE(Shown("ElevatorBoss/Hint"));
    EXPECT_TRUE(Shown("ElevatorWindowHint"));
    EXPECT_FALSE(Shown("HUD/GoldenPizza"));
    GiveMoney(5e10);
    EXPECT_TRUE(Shown("HUD/GoldenPizza"));
}

TEST_F(HudTest, GoldenPizzaBadgeAndTheSignUpButtonOfALoggedInPlayer) {
    StartGame();
    EXPECT_FALSE(Shown("HUD/GoldenPizzaBox"));
    EXPECT_TRUE(Exists("HUD/SignUp"));
    struct LoggedIn : IAccountService {
        bool IsLogged() override { return true; }
    } account;
    // The account has to be in place before the scene starts, since that is when the sign-up
    // button is kept or dropped. It is cleared right after the start because it points to a local
    // object.
    GameSeams::accounts = &account;
    StartGameOn([] { PlayerPrefs::SetInt("GoldenPizza", 3); });
    GameSeams::accounts = nullptr;
    EXPECT_TRUE(Shown("HUD/GoldenPizzaBox"));
    EXPECT_EQ(TextOf("HUD/GoldenPizzaBox/Count"), "x3");
    EXPECT_FALSE(Exists("HUD/SignUp"));
}

TEST_F(HudTest, HiringWindowKeepsTheFirstOfferAndTheManagerDecidesOnTheMoney) {
    StartGame();
    GiveMoney(399);
    Tap("ElevatorBoss");
    // The offer opens although the money is one short; the price is weighed only when the player
    // confirms.
    EXPECT_TRUE(Hiring().isOpen);
    EXPECT_EQ(Hiring().roleText->text, "ELEVATOR MANAGER");
    EXPECT_EQ(Hiring().descriptionText->text, "automate elevator's\nworking process");
    EXPECT_EQ(Hiring().hiringPriceText->text, "$400");
    Tap("DeliveryBoss");  // ignored while an offer is open
    EXPECT_EQ(Hiring().roleText->text, "ELEVATOR MANAGER");
    Hiring().HireButton();  // 399 does not cover it: the window closes, nothing is bought
    EXPECT_FALSE(Hiring().isOpen);
    EXPECT_EQ(Hiring().anim->lastTrigger(), "Close");
    EXPECT_FALSE(ElevatorManager::Instance->elevatorBoss->isUnlocked);
    EXPECT_EQ(PlayerSave::Money(), 399);

    Tap("DeliveryBoss");
    EXPECT_EQ(Hiring().roleText->text, "DELIVERY MANAGER");
    Hiring().CloseButton();
    EXPECT_FALSE(Hiring().isOpen);
    // Exactly the price is enough, and 400 - 400 leaves 0.
    GiveMoney(400);
    Tap("DeliveryBoss");
    Hiring().HireButton();
    EXPECT_TRUE(DeliveryManager::Instance->deliveryBoss->isUnlocked);
    EXPECT_EQ(PlayerSave::Money(), 0);
    EXPECT_EQ(TextOf("HUD/Money"), "$0");
}

TEST_F(HudTest, KitchenWindowClosesWhenTheLevelAfterTheNextIsOutOfReachTheElevatorWindowDoesNot) {
    StartGame();
    KitckenWindow& kitchen = *Hud().kitckenWindow;
    // Floor 0 costs 11.6, then 11.6 × 1.15: leave money between the new price and 1.15 times it.
    const double next = 11.6 + 11.6 * double(0.15f);
    // The next price is 11.6 × 1.15 = 13.34. After paying 11.6 about 14.67 is left, which covers
    // 13.34 but not the 15.34 of the level after it.
    GiveMoney(11.6 + next * 1.1);
    Floor(0)->OpenLevelUpWindowButton();
    EXPECT_TRUE(kitchen.isOpen());
    EXPECT_EQ(kitchen.currentLevelText->text, "LEVEL 1");
    kitchen.LevelUpButton();
    EXPECT_GE(PlayerSave::Money(), next);  // one more level would be affordable
    EXPECT_FALSE(kitchen.isOpen());
    EXPECT_EQ(kitchen.anim->lastTrigger(), "Close");
    EXPECT_EQ(Floor(0)->currentStats.CurrentLevel, 2);
    EXPECT_EQ(TextOf("Floor 0/Level"), "LEVEL\n2");

    ElevatorWindow& elevator = *Hud().elevatorWindow;
    // The odd digits come from 300 + 300 × 0.2 with 0.2 held in single precision. After the
    // purchase 396 is left, enough for 360 but not for 1.2 times that, 432; in the same position
    // the kitchen window closed, while this one must stay open.
    GiveMoney(300 + 360.0000008940697 * 1.1);
    elevator.OpenButton();
    elevator.LevelUpButton();
    EXPECT_EQ(elevator.gameObject().GetComponent<Animator>()->lastTrigger(), "Open");
    EXPECT_EQ(elevator.currLevelText->text, "LEVEL 2");
    EXPECT_EQ(TextOf("ElevatorManager/Level"), "LEVEL\n2");
    EXPECT_EQ(elevator.levelUpPriceText->text, "360");
}

TEST_F(HudTest, MaximumButtonAndUnaffordablePurchase) {
    StartGame();
    ElevatorWindow& w = *Hud().elevatorWindow;
    GiveMoney(1000);
    w.OpenButton();
    // 300 + 360 = 660 fits into 1000, and a third level at 432 would bring it to 1092, so the
    // maximum is two levels.
    w.SetMaxButton();
    EXPECT_EQ(w.maxMulText->text, "x2");
    EXPECT_TRUE(w.maxMulText->gameObject().activeSelf());
    EXPECT_EQ(w.levelUpPriceText->text, "660");
    GiveMoney(100);
    // Not even one level is affordable now, yet the multiplier does not go below x1.
    w.SetMaxButton();
    EXPECT_EQ(w.maxMulText->text, "x1");
    w.LevelUpButton();  // 300 is out of reach: nothing happens
    EXPECT_EQ(PlayerSave::Money(), 100);
    EXPECT_EQ(ElevatorManager::Instance->elevator->GetCurrStats().CurrLevel, 1);
    w.SetMulButton(10);
    EXPECT_FALSE(w.maxMulText->gameObject().activeSelf());
}

TEST_F(HudTest, AManagerHiredWhileTheKitchenWindowIsOpenStaysHiredAfterItsPurchase) {
    StartGame();
    GiveMoney(1000);
    Floor(0)->OpenLevelUpWindowButton();  // the window copies the record: no manager yet
    // Ten levels in one purchase take the floor from level 1 to 11.
    Hud().kitckenWindow->SetMulButton(10);
    Tap("Floor 0/ChefBoss");
    Hiring().HireButton();
    ASSERT_TRUE(Floor(0)->currentStats.BossIsUnlocked);
    const double afterHire = PlayerSave::Money();
    // Read before the purchase, because buying changes the price the window holds.
    const double price = Hud().kitckenWindow->priceToPay;
    // The window's copy still says that no manager is hired. Writing that copy back whole would
    // undo the hire, so the purchase has to keep the floor's present flag.
    Hud().kitckenWindow->LevelUpButton();
    EXPECT_EQ(Floor(0)->currentStats.CurrentLevel, 11);
    EXPECT_TRUE(Floor(0)->currentStats.BossIsUnlocked);
    EXPECT_DOUBLE_EQ(PlayerSave::Money(), afterHire - price);
    // The restart shows that the stored record kept the hire too, not just the one in memory.
    Restart();
    EXPECT_EQ(Floor(0)->currentStats.CurrentLevel, 11);
    EXPECT_TRUE(Floor(0)->currentStats.BossIsUnlocked);
    EXPECT_TRUE(Floor(0)->myChefBoss->isUnlocked);
}
