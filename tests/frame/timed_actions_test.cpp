/*
 * Drives the timed actions that run on the UpdateManager's pass: a filling load bar, a boost
 * followed by its recharge, and a timer that counts up. The fixture wakes one dispatcher in a test
 * world; a test then starts an action, runs frames of a fixed length and reads back fill, texts
 * and visibility. The boost tests also check through um->len that a finished boost has left the
 * dispatcher's list.
 */
#include "frame/timed_actions.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

using namespace pizzeria;

namespace {
class TimedActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        um = env.world.CreateGameObject("UpdateManager")->AddComponent<UpdateManager>();
        // No AwakeManager is set up here, so MyAwake is called by hand; it makes this dispatcher
        // UpdateManager::Instance before an action starts.
        um->MyAwake();
    }
    test::TestWorld env;
    UpdateManager* um = nullptr;
};
}  // namespace

TEST_F(TimedActionsTest, LoadFillsOverItsDurationAndCallsBackOnceBeforeHiding) {
    auto* bar = env.world.CreateGameObject("bar");
    auto* load = bar->AddComponent<LoadAction>();
    load->imageFill = bar->AddComponent<Image>();
    // Hidden first, so that the check after StartLoad proves that starting shows the bar.
    bar->SetActive(false);
    int done = 0;
    bool shownInCallback = false;
    load->StartLoad(2.0f, [&] {
        ++done;
        shownInCallback = bar->activeSelf();
    });
    EXPECT_TRUE(bar->activeSelf());
    // Three frames of 0.5 s make 1.5 of 2 s, a fill of 0.75.
    env.world.Advance(1.5, 0.5f);
    EXPECT_FLOAT_EQ(load->imageFill->fillAmount(), 0.75f);
    EXPECT_EQ(done, 0);
    env.world.Frame(0.5f);  // summed time reaches 2 s
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(shownInCallback);
    EXPECT_FALSE(bar->activeSelf());
    env.world.Advance(2, 0.5f);
    EXPECT_EQ(done, 1);
}

TEST_F(TimedActionsTest, ZeroDurationFinishesOnTheFirstFrameAndPausedDispatcherHoldsTheLoad) {
    auto* load = env.world.CreateGameObject("bar")->AddComponent<LoadAction>();
    int done = 0;
    load->StartLoad(0, [&] { ++done; });
    env.world.Frame(0.016f);
    EXPECT_EQ(done, 1);
    // The same component starts again after finishing and must count from zero: after the next
    // frame currTime is 0.5, not 0.516.
    load->StartLoad(1, [&] { ++done; });
    env.world.Frame(0.5f);
    um->SetEnabled(false);
    // Ten seconds pass the load by while the dispatcher is off, so 0.5 s more after enabling
    // completes the 1 s.
    env.world.Advance(10, 0.5f);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(load->currTime, 0.5f);
    um->SetEnabled(true);
    env.world.Frame(0.5f);
    EXPECT_EQ(done, 2);
}

namespace {
// Builds the state before a boost: the button shows, the ad button and the countdown are hidden.
struct BoostFixture {
    GameObject* button;
    GameObject* ad;
    Text* text;
    BoostAction* boost;
    explicit BoostFixture(World& w) {
        auto* o = w.CreateGameObject("boost");
        boost = o->AddComponent<BoostAction>();
        button = w.CreateGameObject("button", o);
        ad = w.CreateGameObject("ad", o);
        text = w.CreateGameObject("time", o)->AddComponent<Text>();
        boost->boostButtonObj = button;
        boost->adButtonObj = ad;
        boost->timeText = text;
        ad->SetActive(false);
        text->gameObject().SetActive(false);
    }
};
}  // namespace

TEST_F(TimedActionsTest, BoostCountdownThenRechargeCountdown) {
    BoostFixture f(env.world);
    int finished = 0;
    f.boost->StartBoost([&] { ++finished; });
    EXPECT_FALSE(f.button->activeSelf());
    EXPECT_TRUE(f.text->gameObject().activeSelf());

    struct Step {
        double advanceTo;  // seconds since the boost started, in quarter-second frames
        const char* text;
        int finished;
        bool ad;
    };
    double t = 0;
    // The boost's text is 30 less the whole seconds passed: at 29.75 s, 30 - 29 gives "0:01". The
    // recharge's is 299 less the whole seconds: 59 s in gives 240, "4:00", and 60 s in gives 239,
    // "3:59". It therefore reads "0:00" through the last second.
    const Step steps[] = {
        {0.25, "0:30", 0, false}, {1.0, "0:29", 0, false},   {29.75, "0:01", 0, false}, {30.0, "0:00", 1, true},
        {30.25, "4:59", 1, true}, {30 + 59, "4:00", 1, true}, {30 + 60, "3:59", 1, true}, {30 + 119, "3:00", 1, true},
        {30 + 120, "2:59", 1, true}, {30 + 299, "0:00", 1, true},
    };
    for (const Step& s : steps) {
        // Advance takes a span while the steps hold absolute times. Quarter seconds add up exactly
        // in binary, so a frame ends right on a boundary such as 30.0.
        env.world.Advance(s.advanceTo - t, 0.25f);
        t = s.advanceTo;
        EXPECT_EQ(f.text->text, s.text) << "at " << t;
        EXPECT_EQ(finished, s.finished) << "at " << t;
        EXPECT_EQ(f.ad->activeSelf(), s.ad) << "at " << t;
    }
    env.world.Advance(1.25, 0.25f);  // more than 300 s of recharge
    EXPECT_TRUE(f.button->activeSelf());
    EXPECT_FALSE(f.text->gameObject().activeSelf());
    EXPECT_FALSE(f.ad->activeSelf());
    EXPECT_EQ(um->len, 0);
}

TEST_F(TimedActionsTest, RestoreDuringRechargeMakesTheBoostAvailableAtOnce) {
    BoostFixture f(env.world);
    f.boost->StartBoost([] {});
    // 30 s of boost and 10 s of recharge, far short of the 300 s the recharge takes by itself.
    env.world.Advance(40, 0.5f);
    ASSERT_TRUE(f.ad->activeSelf());
    f.boost->RestoreBoost();
    EXPECT_TRUE(f.button->activeSelf());
    EXPECT_FALSE(f.ad->activeSelf());
    EXPECT_FALSE(f.text->gameObject().activeSelf());
    EXPECT_EQ(um->len, 0);
}

TEST_F(TimedActionsTest, MagicTimerPausesAndResumesFromItsValue) {
    auto* o = env.world.CreateGameObject("timer");
    auto* timer = o->AddComponent<MagicTimer>();
    timer->timerText = o->AddComponent<Text>();
    timer->StartMe();
    env.world.Advance(42, 0.5f);
    EXPECT_EQ(timer->timerText->text, "00:42");
    timer->PuaseTimer();
    env.world.Advance(100, 0.5f);
    EXPECT_EQ(timer->timerText->text, "00:42");
    timer->ResumeTimer();
    // 42 + 23 is 65 s, without the 100 s paused. GetElapsedSeconds gives the 5 s within the
    // minute, GetElapsedMinutes the whole time as a fraction.
    env.world.Advance(23, 0.5f);
    EXPECT_EQ(timer->timerText->text, "01:05");
    EXPECT_FLOAT_EQ(timer->GetElapsedSeconds(), 5.0f);
    EXPECT_NEAR(timer->GetElapsedMinutes(), 65.0f / 60.0f, 1e-5);
}
