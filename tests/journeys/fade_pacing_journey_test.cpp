// What animates takes the time its rule gives at the display's rate when frames are paced as the desktop
// window paces them (slower while nothing changes): a fading line in the menu and in the game scene, and the
// view's glide up to the next offer at any display rate.
#include <cmath>
#include <functional>
#include <sstream>

#include "journeys/menu_journey.h"
#include "platform/frame_pacer.h"
#include "platform/sdl/offscreen_target.h"
#include "runner/headless_runner.h"
#include "frame/timed_actions.h"
#include "production/chef.h"
#include "scenes/art/feedback_art.h"
#include "toolkit/alpha_group_fade_out.h"
#include "toolkit/camera_movement.h"

namespace pizzeria::test {
namespace {

constexpr double kRefresh = 1.0 / 60;

// The fade at the display's rate: the hold, then steps a frame's time each, every step's wait a whole number
// of refreshes, until the alpha is gone.
double FadeAtDisplayRate() {
    const double steps = std::ceil(1 / (AlphaGroupFadeOut::kFadeRate * kRefresh));
    const double stepWait = std::ceil(AlphaGroupFadeOut::kStepSeconds / kRefresh - 1e-9) * kRefresh;
    return AlphaGroupFadeOut::kHoldSeconds + steps * stepWait;
}

// Frames of `world` as the desktop window's loop paces them on a display refreshing every `refresh`
// seconds (FrameBeat; drawing takes no time), each drawn and presented offscreen, until `done` (at most ten
// seconds); the real seconds since `since`.
double PacedUntil(platform::World& world, platform::sdl::OffscreenTarget& target, double refresh, double since,
                  const std::function<bool()>& done) {
    platform::FrameBeat beat(refresh);
    beat.Shown(0, true, world.animating());
    double start = beat.NextStart();
    while (!done() && world.time().realtime - since < 10) {
        const double at = beat.ShowAt(start);
        world.Frame(float(at - start));
        beat.Shown(at, target.device().Present(), world.animating());
        start = std::max(at, beat.NextStart());
    }
    return world.time().realtime - since;
}

class FadePacing : public MenuJourney {
public:
    double PacedUntil(double since, const std::function<bool()>& done) {
        return test::PacedUntil(world(), target, kRefresh, since, done);
    }
    void Draw() {
        platform::render::TextMetrics::SetActive(&target.device().metrics());
        renderer = std::make_unique<platform::render::SceneRenderer>(target.device());
        renderer->Attach(world());
    }
    void TearDown() override {
        world().SetRenderer(nullptr);
        renderer.reset();
        platform::render::TextMetrics::SetActive(nullptr);
        MenuJourney::TearDown();
    }

    platform::sdl::OffscreenTarget target{540, 960};
    std::unique_ptr<platform::render::SceneRenderer> renderer;
};

TEST_F(FadePacing, TheMenusErrorLineFadesInItsOwnTime) {
    OpenMenu();
    EXPECT_FALSE(world().animating());  // the menu at rest lets the window slow down
    Tap("Canvas/LogInButton");
    Wait(0.5);
    Draw();
    const std::string line = "Canvas/AccountWindow/Panel/ErrorText";
    const double tapped = world().time().realtime + MenuScriptPlayer::kFrame;  // the press lands on the next frame
    Tap("Canvas/AccountWindow/Panel/LogIn/LogInButton");  // every field empty
    ASSERT_TRUE(Shown(line));
    EXPECT_EQ(TextOf(line), "Please fill all fields");
    const double took = PacedUntil(tapped, [&] { return !Shown(line); });
    EXPECT_NEAR(took, FadeAtDisplayRate(), 0.1 * FadeAtDisplayRate());
    EXPECT_FALSE(world().animating());
}

TEST_F(FadePacing, ALineInTheGameSceneFadesInItsOwnTime) {
    OpenMenu();
    world().LoadSceneNow("GameScene");
    Wait(1);
    Draw();
    GameObject* o = world().CreateGameObject("FadingLine");
    auto* fade = o->AddComponent<AlphaGroupFadeOut>();
    fade->txt = o->AddComponent<Text>();
    fade->group = o->AddComponent<CanvasGroup>();
    const double shown = world().time().realtime;
    fade->SetText("The field is empty");
    const double took = PacedUntil(shown, [&] { return !o->activeInHierarchy(); });
    EXPECT_NEAR(took, FadeAtDisplayRate(), 0.1 * FadeAtDisplayRate());
}

// The glide that brings the next floor's offer into view once a floor is bought takes the same time whether
// the display refreshes 30, 60 or 144 times a second.
TEST(GlidePacing, TheViewGlidesUpToTheNextOfferInTheSameTimeAtAnyDisplayRate) {
    auto play = [](HeadlessRunner& runner, const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out;
        std::string error;
        EXPECT_TRUE(runner.Run(in, out, error)) << error;
    };
    std::vector<double> took;
    for (const double hz : {60.0, 30.0, 144.0}) {
        SCOPED_TRACE(hz);
        HeadlessRunner runner({});
        play(runner, "restart\nmoney 1e6\nwait 1\n");
        platform::sdl::OffscreenTarget target(540, 960);
        platform::render::TextMetrics::SetActive(&target.device().metrics());
        platform::render::SceneRenderer renderer(target.device());
        renderer.Attach(runner.world());
        auto* cam = runner.world().FindObjectOfType<CameraMovement>();
        ASSERT_NE(cam, nullptr);
        const float before = cam->transform().position().y;
        play(runner, "buy-floor 1\n");  // pressed as a finger presses it, and one frame
        ASSERT_TRUE(runner.world().animating()) << "the glide holds the display's rate";
        const double bought = runner.world().time().realtime;
        took.push_back(PacedUntil(runner.world(), target, 1 / hz, bought, [&] { return !runner.world().animating(); }));
        EXPECT_GT(cam->transform().position().y, before + 1);
        runner.world().SetRenderer(nullptr);
        platform::render::TextMetrics::SetActive(nullptr);
    }
    EXPECT_GT(took[0], 0.2);
    EXPECT_LT(took[0], 1.5);
    EXPECT_NEAR(took[1], took[0], 2.0 / 30);
    EXPECT_NEAR(took[2], took[0], 2.0 / 60);
}

// A chef's bar filling, and the "+$" that rises where a pizza was sold, keep the display's rate while they
// move: every refresh shows a frame, none waits longer as frames that change nothing would.
TEST(BarAndPopPacing, AFillingBarAndARisingPopKeepTheDisplaysRate) {
    HeadlessRunner runner({});
    auto play = [&](const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out;
        std::string error;
        EXPECT_TRUE(runner.Run(in, out, error)) << error;
    };
    play("restart\nwait 1\n");
    platform::sdl::OffscreenTarget target(540, 960);
    platform::render::TextMetrics::SetActive(&target.device().metrics());
    platform::render::SceneRenderer renderer(target.device());
    renderer.Attach(runner.world());
    auto paceWhile = [&](const std::function<void()>& start, const std::function<bool()>& moving) {
        // Quiet first: the window slows down.
        PacedUntil(runner.world(), target, kRefresh, runner.world().time().realtime, [&, n = 0]() mutable { return ++n > 30; });
        start();
        platform::FrameBeat beat(kRefresh);
        double t = 0, slowest = 0;
        int frames = 0;
        while (moving() && frames < 1200) {
            const double at = beat.ShowAt(t);
            runner.world().Frame(float(at - t));
            beat.Shown(at, target.device().Present(), runner.world().animating());
            slowest = std::max(slowest, beat.pacer().pace());
            t = std::max(at, beat.NextStart());
            ++frames;
        }
        EXPECT_GT(frames, 20);
        EXPECT_LT(frames, 1200);
        EXPECT_EQ(slowest, kRefresh) << "a frame waited longer than the display's refresh";
    };
    Chef* chef = runner.world().FindObjectOfType<Chef>();
    ASSERT_TRUE(chef && chef->loadAction);
    SCOPED_TRACE("the chef's bar");
    paceWhile([&] { play("tap chef 0\n"); }, [&] { return chef->loadAction->gameObject().activeInHierarchy(); });
    SCOPED_TRACE("the pop");
    paceWhile([&] { art::SpawnMoneyPop(runner.world(), {0, 1, 0}, 20); },
              [&] { return runner.world().FindObjectOfType<art::MoneyPop>() != nullptr; });
    runner.world().SetRenderer(nullptr);
    platform::render::TextMetrics::SetActive(nullptr);
}

}  // namespace
}  // namespace pizzeria::test
