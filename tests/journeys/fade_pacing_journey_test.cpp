// A fading line takes the time its rule gives at the display's rate when frames are paced as the desktop
// window paces them (slower while nothing changes), in the menu and in the game scene alike.
#include <cmath>
#include <functional>

#include "journeys/menu_journey.h"
#include "platform/frame_pacer.h"
#include "platform/sdl/offscreen_target.h"
#include "toolkit/alpha_group_fade_out.h"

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

class FadePacing : public MenuJourney {
public:
    // Frames as the window's loop paces them, each drawn and presented offscreen, until `done` (at most ten
    // seconds); the real seconds since `since`.
    double PacedUntil(double since, const std::function<bool()>& done) {
        platform::FramePacer pacer(kRefresh);
        pacer.Framed(true, world().animating());
        while (!done() && world().time().realtime - since < 10) {
            world().Frame(float(pacer.pace()));
            pacer.Framed(target.device().Present(), world().animating());
        }
        return world().time().realtime - since;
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

}  // namespace
}  // namespace pizzeria::test
