/*
 * Checks what the boost ad button does to the elevator manager's recharge when an ad is watched
 * and when it fails to show. The fixture installs a scripted SDK, and IntoTheRecharge must run
 * before each tap, because the ad button shows only once the boost has ended.
 */
#include <gtest/gtest.h>

#include "frame/update_manager.h"
#include "platform/net/scripted_ad_sdk.h"
#include "production/elevator_boss.h"
#include "production/elevator_manager.h"
#include "scenarios/game_scene_fixture.h"

using namespace pizzeria;

namespace {
class BoostAdTest : public test::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        sdk = std::make_shared<platform::net::ScriptedAdSdk>();
        platform::net::AdSdk::Install(sdk);
    }
    void TearDown() override {
        platform::net::AdSdk::Install(nullptr);
        GameSceneTest::TearDown();
    }
    // Hires the elevator manager, boosts, and waits into the recharge, where the ad button shows.
    void IntoTheRecharge() {
        StartGame();
        // Looks the SDK up at each poll instead of capturing one, so the poller follows whichever
        // is installed.
        world().AddPoller([] { platform::net::AdSdk::Current().Poll(); });
        GiveMoney(400);
        ElevatorManager::Instance->elevatorBoss->UnlockButton();
        ElevatorManager::Instance->elevatorBoss->StartBoostButton();
        // Long enough for the boost to run out and the recharge to begin; the assert below
        // confirms it.
        Run(31);
        ASSERT_TRUE(Shown("ElevatorBoss/BoostCanvas/AdButton"));
    }
    std::shared_ptr<platform::net::ScriptedAdSdk> sdk;
};
}  // namespace

TEST_F(BoostAdTest, AWatchedAdMakesTheBoostAvailableAgain) {
    IntoTheRecharge();
    Tap("ElevatorBoss/BoostCanvas/AdButton");
    RunUntil([&] { return Shown("ElevatorBoss/BoostCanvas/BoostButton"); }, 1);
    EXPECT_TRUE(Shown("ElevatorBoss/BoostCanvas/BoostButton"));
    EXPECT_FALSE(Shown("ElevatorBoss/BoostCanvas/AdButton"));
    EXPECT_TRUE(UpdateManager::Instance->enabled());
}

TEST_F(BoostAdTest, AnAdThatFailsLeavesTheRechargeAndTheGameRunning) {
    IntoTheRecharge();
    // Must be set before the tap that asks for the ad.
    sdk->showFails = true;
    Tap("ElevatorBoss/BoostCanvas/AdButton");
    Run(1);
    EXPECT_FALSE(Shown("ElevatorBoss/BoostCanvas/BoostButton"));
    EXPECT_TRUE(Shown("ElevatorBoss/BoostCanvas/AdButton"));
    EXPECT_TRUE(UpdateManager::Instance->enabled());  // not frozen behind an ad that never came
}
