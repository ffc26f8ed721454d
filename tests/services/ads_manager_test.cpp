/*
 * Drives the ad manager and the reward button against a scripted ad SDK, checking which requests
 * reach the SDK and what the game gets back. The world polls the SDK, so a show asked for in one
 * step is answered in a following frame, and tests look at the state before and after that frame.
 * Flags on the SDK decide whether loads and shows succeed and whether shows are answered at all
 * without the test's help. The spacing between interstitials is static in the manager and is reset
 * for each test.
 */
#include "services/ads_manager.h"

#include <gtest/gtest.h>

#include "frame/awake_manager.h"
#include "frame/update_manager.h"
#include "platform/net/scripted_ad_sdk.h"
#include "services/reward_ad.h"
#include "support/test_world.h"
#include "toolkit/magic_input_manager.h"

using namespace pizzeria;
using platform::net::AdsShowCompletionState;
using platform::net::ScriptedAdSdk;

namespace {
class AdsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AdsManager::ResetSpacing();
        sdk = std::make_shared<ScriptedAdSdk>();
        // Installed before the manager exists, so that the manager's start-up requests are
        // recorded on this object.
        platform::net::AdSdk::Install(sdk);
        env.world.AddPoller([] { platform::net::AdSdk::Current().Poll(); });
        input = env.world.CreateGameObject("MagicInputManager")->AddComponent<MagicInputManager>();
        input->MyAwake();
        auto* o = env.world.CreateGameObject("AdsManager");
        ads = o->AddComponent<AdsManager>();
        auto* u = env.world.CreateGameObject("UpdateManager");
        updates = u->AddComponent<UpdateManager>();
        updates->MyAwake();
        reward = env.world.CreateGameObject("RewardButton")->AddComponent<RewardAd>();
        reward->rewardEvent.push_back([this] { ++rewards; });
        // Gives the new components a frame to start and the poller a turn, so the tests begin
        // after the start-up requests.
        env.world.Frame(0.5f);
    }
    void TearDown() override {
        platform::net::AdSdk::Install(nullptr);
    }
    // Requests an interstitial at game time t; true when one was shown.
    bool InterstitialAt(double t, int* continued = nullptr) {
        // Advances by the difference, so t is an absolute game time and the calls within a test
        // must go forward: from 39 to 40 the world runs one second in steps of 0.05.
        env.world.Advance(t - Time::timeAsDouble(), 0.05f);
        const size_t before = sdk->Shown().size();
        ads->ShowInterstitialAd(continued ? Callback([continued] { ++*continued; }) : Callback{});
        return sdk->Shown().size() > before;
    }
    test::TestWorld env;
    std::shared_ptr<ScriptedAdSdk> sdk;
    AdsManager* ads = nullptr;
    UpdateManager* updates = nullptr;
    RewardAd* reward = nullptr;
    int rewards = 0;
    MagicInputManager* input = nullptr;
    // Reads the click input, which is expected to be off while a rewarded ad is up.
    bool InputOn() const { return input->Click()->enabled(); }
};
}  // namespace

TEST_F(AdsManagerTest, BringUpInitializesInProductionModeThenLoadsBothPlacements) {
    EXPECT_EQ(AdsManager::Instance.get(), ads);
    EXPECT_EQ(GameSeams::ads, ads);
    EXPECT_FALSE(sdk->testMode);
    EXPECT_EQ(sdk->gameId, AdsManager::_androidGameId);
    ASSERT_GE(sdk->requests().size(), 3u);
    EXPECT_EQ(sdk->requests()[0].kind, "initialize");
    EXPECT_EQ(sdk->requests()[1].placement, "Interstitial_Android");
    EXPECT_EQ(sdk->requests()[2].placement, "Rewarded_Android");
}

TEST_F(AdsManagerTest, InterstitialsKeepTheirSpacing) {
    int continued = 0;
    EXPECT_FALSE(InterstitialAt(39, &continued));  // the first 40 s are grace
    EXPECT_EQ(continued, 1);                       // and the continuation runs at once
    EXPECT_FALSE(InterstitialAt(40));
    ASSERT_TRUE(InterstitialAt(41, &continued));
    EXPECT_EQ(continued, 1);  // waits for the ad to end
    env.world.Frame(0.05f);
    EXPECT_EQ(continued, 2);
    // The wait is drawn anew within 70 to 120 s, so the test reads it instead of assuming it. With
    // t = 41 and s = 70, a request at 110.99 is refused and one at 111.1 is shown.
    const float t = AdsManager::lastInterestialAd, s = AdsManager::nextAdTime;
    EXPECT_GE(s, 70);
    EXPECT_LE(s, 120);
    EXPECT_FALSE(InterstitialAt(t + s - 0.01));
    EXPECT_EQ(AdsManager::lastInterestialAd, t);  // a refused request leaves the spacing alone
    EXPECT_TRUE(InterstitialAt(t + s + 0.1));
}

TEST_F(AdsManagerTest, AFailedInterstitialStillStampsTheSpacingAndContinues) {
    sdk->showFails = true;
    int continued = 0;
    ASSERT_TRUE(InterstitialAt(50, &continued));
    env.world.Frame(0.05f);
    EXPECT_EQ(continued, 1);
    EXPECT_FLOAT_EQ(AdsManager::lastInterestialAd, 50);
    // Ten seconds after the failed show, well inside the shortest wait of 70.
    EXPECT_FALSE(InterstitialAt(60));
}

TEST_F(AdsManagerTest, AnyLoadFailureRunsThePendingInterstitialContinuation) {
    // With shows left unanswered, only the load failure can run the continuation; it is even a
    // failure of the other placement.
    sdk->autoAnswerShows = false;
    int continued = 0;
    ASSERT_TRUE(InterstitialAt(50, &continued));
    sdk->FailLoad("Rewarded_Android");
    env.world.Frame(0.05f);
    EXPECT_EQ(continued, 1);
}

TEST_F(AdsManagerTest, ALoadFailureAsksAgainForThatPlacementOnlyAfterAGrowingWait) {
    // Failing loads again and again must not multiply the loads in flight, nor ask every frame: the waits
    // double from one second up to a minute, and a load that succeeds starts them over.
    sdk->loadSucceeds = false;
    sdk->FailLoad("Interstitial_Android");
    // Drops what was recorded so far, so that the loop sees just the loads asked for after the
    // failure.
    sdk->ClearRequests();
    std::vector<double> asked;
    for (double t = 0; t < 200; t += 0.05) {
        const size_t before = sdk->requests().size();
        env.world.Frame(0.05f);
        if (t > 100 && t < 100.1) ads->ShowInterstitialAd({});  // shows meanwhile ask for no loads of their own
        for (size_t i = before; i < sdk->requests().size(); ++i)
            if (sdk->requests()[i].kind == "load" && sdk->requests()[i].placement == "Interstitial_Android") asked.push_back(t);
    }
    // The first load comes 1 s after the failure; each later entry is the gap since the load
    // before. The seventh is due at 1 + 2 + 4 + 8 + 16 + 32 + 64 = 127 s, inside the 200 s run.
    // The tolerance of 0.11 covers two frames of 0.05 and rounding.
    const double waits[] = {1, 2, 4, 8, 16, 32, 64};
    ASSERT_GE(asked.size(), 7u);
    double last = asked[0];
    EXPECT_NEAR(last, 1, 0.11);
    for (size_t i = 1; i < 7; ++i) {
        EXPECT_NEAR(asked[i] - last, waits[i], 0.11) << i;
        last = asked[i];
    }
    sdk->loadSucceeds = true;
    // Longer than the longest wait, so at least one more load is asked for, succeeds, and puts the
    // delay back to 1.
    env.world.Advance(65, 0.05f);
    EXPECT_FLOAT_EQ(ads->retryDelay("Interstitial_Android"), 1);
}

TEST_F(AdsManagerTest, FailedShowsDoNotPileUpLoads) {
    sdk->loadSucceeds = false;
    sdk->showFails = true;
    // Twenty failing shows within one second of game time: if each asked for its own load, the
    // requests would pile up.
    for (int i = 0; i < 20; ++i) {
        ads->ShowRewardedAd([] {});
        env.world.Frame(0.05f);
    }
    sdk->ClearRequests();
    env.world.Frame(0.05f);
    // Each placement has at most one load in flight, failing and asked for again after a wait.
    EXPECT_LE(sdk->requests().size(), 2u);
}

TEST_F(AdsManagerTest, RewardedAdOutcomes) {
    struct Case {
        const char* name;
        bool fails;
        AdsShowCompletionState state;
        int rewards;
    } cases[] = {
        {"completed", false, AdsShowCompletionState::Completed, 1},
        {"skipped", false, AdsShowCompletionState::Skipped, 0},
        {"unknown", false, AdsShowCompletionState::Unknown, 0},
        {"show failure", true, AdsShowCompletionState::Completed, 0},
    };
    // Only a completed ad pays. The failing case keeps the state at Completed to show that the
    // failure decides, not the state. Input and updates go off as soon as the ad is asked for, and
    // must be on again one frame later.
    for (const auto& c : cases) {
        rewards = 0;
        sdk->showFails = c.fails;
        sdk->showState = c.state;
        reward->MagicShowRewardedAd(true);
        EXPECT_FALSE(InputOn()) << c.name;
        EXPECT_FALSE(updates->enabled()) << c.name;
        env.world.Frame(0.05f);
        EXPECT_EQ(rewards, c.rewards) << c.name;
        // Whatever the outcome, the game is not left frozen behind the ad.
        EXPECT_TRUE(InputOn()) << c.name;
        EXPECT_TRUE(updates->enabled()) << c.name;
    }
}

TEST_F(AdsManagerTest, ASecondCompletionGrantsNothingMore) {
    sdk->autoAnswerShows = false;
    reward->MagicShowRewardedAd(false);
    // Both completions arrive before the next frame, so the grant has to be used up by the first
    // of them.
    sdk->CompleteShow("Rewarded_Android", AdsShowCompletionState::Completed);
    sdk->CompleteShow("Rewarded_Android", AdsShowCompletionState::Completed);
    env.world.Frame(0.05f);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdsManagerTest, ASecondManagerDestroysItselfBeforeTouchingTheSdk) {
    // A marker value: had the second manager reset the spacing on its way out, 12 would be gone.
    AdsManager::lastInterestialAd = 12;
    sdk->ClearRequests();
    Ref<AdsManager> second = env.world.CreateGameObject("AdsManager2")->AddComponent<AdsManager>();
    env.world.Frame(0.05f);
    EXPECT_FALSE(second);  // removed with its object at the end of the frame
    EXPECT_EQ(AdsManager::Instance.get(), ads);
    EXPECT_TRUE(sdk->requests().empty());
    EXPECT_FLOAT_EQ(AdsManager::lastInterestialAd, 12);
}
