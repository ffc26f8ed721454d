/*
 * Runs script text through a headless runner while a house ad SDK is installed, and checks when an
 * ad overlay opens, when it closes and how a watched ad reaches the dump. Every Run call in a test
 * continues the same session, so the waits add up and an overlay opened by one script is still
 * there for the next.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/net/house_ad_sdk.h"
#include "runner/headless_runner.h"
#include "services/ads_manager.h"

namespace pizzeria {
namespace {

class RunnerAds : public ::testing::Test {
protected:
    void SetUp() override { platform::net::AdSdk::Install(sdk); }
    void TearDown() override {
        // The runner goes first, so its world is not torn down after the SDK has been uninstalled.
        runner.reset();
        platform::net::AdSdk::Install(nullptr);
    }
    void Run(const std::string& script) {
        std::istringstream in(script);
        std::string error;
        ASSERT_TRUE(runner->Run(in, out, error)) << error;
    }
    std::shared_ptr<platform::net::HouseAdSdk> sdk = std::make_shared<platform::net::HouseAdSdk>();
    std::unique_ptr<HeadlessRunner> runner = std::make_unique<HeadlessRunner>(HeadlessRunner::Options{});
    std::ostringstream out;
};

TEST_F(RunnerAds, AnInterstitialShowsOnlyOnceTheGraceIsOver) {
    Run("ad interstitial\n");
    EXPECT_EQ(sdk->overlay(), nullptr);
    Run("wait 41\nad interstitial\n");
    EXPECT_NE(sdk->overlay(), nullptr);
}

TEST_F(RunnerAds, ARewardedAdWatchedToTheEndIsCountedInTheDump) {
    Run("ad rewarded\n");
    EXPECT_NE(sdk->overlay(), nullptr);
    Run("wait 16\ndump\n");
    EXPECT_EQ(sdk->overlay(), nullptr);
    // The -1 stands for a missing counter, so its absence cannot pass for a count.
    EXPECT_EQ(runner->Dump().value("ads", nlohmann::ordered_json{}).value("rewards", -1), 1);
}

TEST_F(RunnerAds, AnUnknownAdIsAnError) {
    std::string error;
    EXPECT_FALSE(runner->Execute("ad banner", out, error));
    EXPECT_NE(error.find("interstitial"), std::string::npos);
}

}  // namespace
}  // namespace pizzeria
