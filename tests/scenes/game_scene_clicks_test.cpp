/*
 * Plays the dressed game scene through clicks on named objects and checks what each click changed
 * in the game's state. Most tests first grant money by a script command, click through the
 * GameSceneClicks fixture, play half a second where a window has to open or close, then read the
 * floors, managers or windows. The last test instead draws the world to a PNG and inspects the
 * decoded picture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "economy/player_save.h"
#include "frame/timed_actions.h"
#include "management_ui/game_ui_manager.h"
#include "management_ui/level_up_windows.h"
#include "platform/sdl/offscreen_target.h"
#include "production/chef.h"
#include "production/delivery_boss.h"
#include "production/delivery_manager.h"
#include "production/elevator_boss.h"
#include "production/elevator_manager.h"
#include "production/kitchen.h"
#include "scenes/dressed_game_scene.h"

namespace pizzeria {
namespace {
using namespace platform;

TEST_F(GameSceneClicks, TappingTheChefStartsAPizza) {
    Click("Floor 0/Chef");
    // The trigger is read straight after the click, with no time played in between, so the tap
    // itself must have set it.
    EXPECT_EQ(runner->Floors()[0]->myChef->anim->lastTrigger(), "Prepare");
}

TEST_F(GameSceneClicks, TheBuyButtonBuysTheNextFloor) {
    Execute("money 1e6");
    // Read after the grant, so the comparison below sees only what the purchase took.
    const double before = PlayerSave::Money();
    Click("Floor 1/Cover/BuyButton");
    EXPECT_LT(PlayerSave::Money(), before);
    EXPECT_TRUE(IsShown(&runner->Floors()[1]->myChef->gameObject()));
}

TEST_F(GameSceneClicks, ElevatorWindowOpensBuysTenLevelsAndCloses) {
    Execute("money 1e9");
    EXPECT_FALSE(WindowShown("ElevatorWindow"));
    Click("ElevatorManager/Level");
    runner->Advance(0.5);
    EXPECT_TRUE(WindowShown("ElevatorWindow"));
    Click("ElevatorWindow/X10");
    Click("ElevatorWindow/LevelUp");
    // A new game's elevator stands at level 1, so a single purchase with X10 chosen gives 1 + 10 =
    // 11.
    EXPECT_EQ(ElevatorManager::Instance->GetCurrStats().CurrLevel, 11);
    Click("ElevatorWindow/Max");
    EXPECT_TRUE(IsShown(&GameUIManager::Instance->elevatorWindow->maxMulText->gameObject()));
    Click("ElevatorWindow/Close");
    runner->Advance(0.5);
    EXPECT_FALSE(WindowShown("ElevatorWindow"));
    // Closed, the window no longer stands between the finger and the tower.
    EXPECT_NE(pointer.Pick(world(), {270, 480}), Obj("ElevatorWindow"));
}

TEST_F(GameSceneClicks, KitchenWindowFromTheFloorsLevelButton) {
    Execute("money 1e9");
    Click("Floor 0/LevelUpButton");
    runner->Advance(0.5);
    EXPECT_TRUE(WindowShown("KitckenWindow"));
    Click("KitckenWindow/X50");
    Click("KitckenWindow/LevelUp");
    // Same sum as for the elevator: level 1 plus the fifty bought at once is 51.
    EXPECT_EQ(runner->Floors()[0]->currentStats.CurrentLevel, 51);
    Click("KitckenWindow/Close");
    runner->Advance(0.5);
    EXPECT_FALSE(WindowShown("KitckenWindow"));
}

TEST_F(GameSceneClicks, HiringAManagerAndStartingItsBoost) {
    Execute("money 1e9");
    Click("ElevatorBoss");
    runner->Advance(0.5);
    EXPECT_TRUE(WindowShown("HiringWindow"));
    Click("HiringWindow/Hire");
    // Checked before any time is played: the hire counts from the click, while the window gets
    // another half second to go away.
    EXPECT_TRUE(ElevatorManager::Instance->elevatorBoss->isUnlocked);
    runner->Advance(0.5);
    EXPECT_FALSE(WindowShown("HiringWindow"));
    Click("ElevatorBoss/BoostCanvas/BoostButton");
    EXPECT_TRUE(ElevatorManager::Instance->elevatorBoss->boost->boostStarted);
}

// The money would cover the hire, so a manager still locked at the end is due to Cancel and not to
// an empty purse.
TEST_F(GameSceneClicks, CancelLeavesTheManagerUnhired) {
    Execute("money 1e9");
    Click("DeliveryBoss");
    runner->Advance(0.5);
    Click("HiringWindow/Cancel");
    runner->Advance(0.5);
    EXPECT_FALSE(WindowShown("HiringWindow"));
    EXPECT_FALSE(DeliveryManager::Instance->deliveryBoss->isUnlocked);
}

TEST_F(GameSceneClicks, TappingTheElevatorAndTheDeliveryMan) {
    Execute("tap chef 0");
    // Leaves the chef time to finish the pizza before the elevator is called.
    Execute("wait 20");
    Click("Elevator");
    runner->Advance(0.5);
    EXPECT_GT(world().Find("Elevator")->transform().position().y, 3.2f);
}

TEST_F(GameSceneClicks, ScreenshotOfANewGameHasThePortraitSize) {
    // Named by the process: other runs of the suite may take the same picture at the same time.
    const auto path = std::filesystem::temp_directory_path() / ("pizzeria_new_game_test-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(sdl::RenderWorldToPng(world(), 540, 960, path.string()));
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The bytes are already in memory, so the file goes before the expectations and a failing one
    // leaves nothing behind.
    std::filesystem::remove(path);
    const render::PixelImage img = sdl::DecodeImage(bytes.data(), bytes.size());
    EXPECT_EQ(img.width, 540);
    EXPECT_EQ(img.height, 960);
    // The sky at the top and the road near the bottom are not one flat colour.
    EXPECT_NE(img.At(20, 300), img.At(20, 780));
}

}  // namespace
}  // namespace pizzeria
