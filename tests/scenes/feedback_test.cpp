#include <gtest/gtest.h>

#include "economy/player_save.h"
#include "management_ui/game_ui_manager.h"
#include "management_ui/level_up_windows.h"
#include "production/elevator_boss.h"
#include "production/elevator_manager.h"
#include "production/kitchen.h"
#include "scenes/art/feedback_art.h"
#include "scenes/art/marker_art.h"
#include "scenes/dressed_game_scene.h"
#include "toolkit/camera_movement.h"

namespace pizzeria {
namespace {

// What a player sees answer their taps, through the dressed scene and the real picking.
class Feedback : public GameSceneClicks {
public:
    template <class T>
    std::vector<T*> All() {
        std::vector<T*> found;
        for (const auto& o : world().objects())
            if (auto* t = o->GetComponent<T>(); t && !o->IsDestroyed()) found.push_back(t);
        return found;
    }
    // The interface objects shown, by name: a tap that buys nothing adds none.
    std::vector<std::string> ShownInterface() {
        std::vector<std::string> shown;
        for (const auto& o : world().objects())
            if (!o->IsDestroyed() && o->name().rfind("Overlay/", 0) == 0 && IsShown(o.get())) shown.push_back(o->name());
        return shown;
    }
    // Plays until the delivery man has been paid at the client.
    bool RunUntilPaid() {
        for (int i = 0; i < 600; ++i) {
            if (PlayerSave::Money() > 0) return true;
            runner->Advance(1.0 / 30);
        }
        return false;
    }
};

TEST_F(Feedback, ASaleRisesAsPlusItsValueFromTheDeliveryInsideTheView) {
    Execute("tap chef 0");
    Execute("wait 14");
    Execute("tap elevator");
    Execute("wait 7");
    Execute("tap delivery");
    ASSERT_TRUE(RunUntilPaid());
    auto pops = All<art::MoneyPop>();
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops[0]->text, "+$20");
    const Vec2 at = renderer.ViewOf(world()).WorldToScreen(
        {pops[0]->transform().position().x, pops[0]->transform().position().y});
    EXPECT_GT(at.x, 0);
    EXPECT_LT(at.x, device.pixelSize().x);
    const float startY = pops[0]->transform().position().y;
    runner->Advance(0.7);
    EXPECT_GT(pops[0]->transform().position().y, startY);  // rising
    runner->Advance(1.0);
    EXPECT_TRUE(All<art::MoneyPop>().empty());  // and gone
}

TEST_F(Feedback, BuyingAFloorBurstsAndBringsTheNextOfferOutFromUnderTheMoneyPlate) {
    Execute("money 1500");
    Click("Floor 1/Cover/BuyButton");
    EXPECT_FALSE(runner->Floors()[1]->lockKitchen);
    EXPECT_EQ(All<art::BurstArt>().size(), 1u);
    runner->Advance(1.5);
    EXPECT_TRUE(All<art::BurstArt>().empty());
    // The next floor's buy button is where a finger can reach it: nothing of the interface lies over it.
    GameObject* next = Obj("Floor 2/Cover/BuyButton");
    const Vec2 p = PixelOf(next);
    EXPECT_EQ(renderer.PickUi(world(), p), nullptr);
    EXPECT_EQ(pointer.Pick(world(), p), next);
    EXPECT_GT(p.y, 0.1f * device.pixelSize().y);
}

TEST_F(Feedback, ButtonsTheMoneyDoesNotCoverLookDisabledAndSayNothing) {
    // The floor for sale.
    auto* buy = Obj("Floor 1/Cover/BuyButton")->GetComponent<art::WorldButtonArt>();
    EXPECT_FALSE(buy->interactable());
    auto before = ShownInterface();
    Click("Floor 1/Cover/BuyButton");
    EXPECT_EQ(ShownInterface(), before);
    EXPECT_TRUE(runner->Floors()[1]->lockKitchen);  // nothing bought
    Execute("money 1000");
    EXPECT_TRUE(buy->interactable());

    // The hiring dialog: the window still closes, nothing is hired.
    Execute("money 399");
    Click("ElevatorBoss");
    runner->Advance(0.5);
    auto* hire = Obj("HiringWindow/Hire")->GetComponent<art::ButtonArt>();
    EXPECT_FALSE(hire->interactable());
    Click("HiringWindow/Hire");
    runner->Advance(0.5);
    EXPECT_FALSE(HiringWindow::Instance->isOpen);
    EXPECT_FALSE(ElevatorManager::Instance->elevatorBoss->isUnlocked);
    EXPECT_EQ(PlayerSave::Money(), 399);

    // A level-up window.
    Execute("money 100");
    Click("ElevatorManager/Level");
    runner->Advance(0.5);
    auto* levelUp = Obj("ElevatorWindow/LevelUp")->GetComponent<art::ButtonArt>();
    EXPECT_FALSE(levelUp->interactable());
    before = ShownInterface();
    Click("ElevatorWindow/LevelUp");
    EXPECT_EQ(ShownInterface(), before);
    EXPECT_EQ(ElevatorManager::Instance->GetCurrStats().CurrLevel, 1);
    EXPECT_EQ(PlayerSave::Money(), 100);
    Execute("money 300");
    EXPECT_TRUE(levelUp->interactable());
}

TEST_F(Feedback, AHandPointsAtTheFirstChefOfABrandNewGameUntilItsFirstTap) {
    GameObject* hand = Obj("Floor 0/Chef/Hint");
    GameObject* line = Obj("Floor 0/Chef/TapLine");  // the same in words
    EXPECT_TRUE(IsShown(hand));
    EXPECT_TRUE(IsShown(line));
    EXPECT_EQ(line->GetComponent<Text>()->text, "Tap the chef to cook");
    Click("Floor 0/Chef");
    EXPECT_FALSE(IsShown(hand));
    EXPECT_FALSE(IsShown(line));
    Execute("wait 20");  // the chef is asleep again: the hand stays away
    EXPECT_FALSE(IsShown(hand));
    Execute("restart");  // the same game, no longer brand new
    EXPECT_FALSE(IsShown(Obj("Floor 0/Chef/Hint")));
}

}  // namespace
}  // namespace pizzeria
