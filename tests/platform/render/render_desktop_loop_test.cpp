#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/audio_engine.h"
#include "platform/render/ui_rect.h"
#include "platform/sdl/desktop_loop.h"
#include "platform/widgets.h"
#include "platform/world.h"

#include <SDL2/SDL.h>

#include <vector>

using namespace platform;

namespace {
class FocusLog : public Component {
public:
    int lost = 0;
    void OnApplicationFocus(bool has) override { lost += has ? 0 : 1; }
};

class WheelLog : public Component {
public:
    std::vector<Vec2> clicks;
    void OnScroll(const PointerEvent& e) override { clicks.push_back(e.delta); }
};
}  // namespace

TEST(RenderDesktopLoop, ClosingTheWindowLosesFocusFirstThenQuits) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    World w;
    auto* log = w.CreateGameObject("log")->AddComponent<FocusLog>();
    sdl::DesktopOptions options;
    options.vsync = false;
    bool ready = false;
    options.onReady = [&](sdl::DesktopContext& c) {
        ready = true;
        c.audio.mixer().SetGroupLevel("Music", -80);
        c.RequestClose();
    };
    EXPECT_EQ(sdl::RunDesktopLoop(w, options), 0);
    EXPECT_TRUE(ready);
    EXPECT_EQ(log->lost, 1);
    EXPECT_FALSE(w.hasFocus());
    w.Frame(0.016f);  // the hooks the loop left behind are inert
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
}

TEST(RenderDesktopLoop, TheMouseWheelReachesWhatIsUnderThePointerTheWayItTurns) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    World w;
    // A panel over the whole window, as the leaderboard's list takes the wheel.
    GameObject* panel = w.CreateGameObject("Panel");
    auto* rect = panel->AddComponent<render::UiRect>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    panel->AddComponent<Image>();
    auto* log = panel->AddComponent<WheelLog>();
    sdl::DesktopOptions options;
    options.vsync = false;
    options.sound = false;
    options.onReady = [](sdl::DesktopContext& c) {
        auto wheel = [](int y, Uint32 direction) {
            SDL_Event e{};
            e.type = SDL_MOUSEWHEEL;
            e.wheel.y = y;
            e.wheel.direction = direction;
            SDL_PushEvent(&e);
        };
        wheel(-2, SDL_MOUSEWHEEL_NORMAL);   // two clicks towards the player
        wheel(-3, SDL_MOUSEWHEEL_FLIPPED);  // "natural" scrolling reports the other way round
        SDL_Event touch{};  // a wheel the touch screen makes up is not a wheel
        touch.type = SDL_MOUSEWHEEL;
        touch.wheel.which = SDL_TOUCH_MOUSEID;
        touch.wheel.y = 5;
        SDL_PushEvent(&touch);
        c.RequestClose();
    };
    EXPECT_EQ(sdl::RunDesktopLoop(w, options), 0);
    ASSERT_EQ(log->clicks.size(), 2u);
    EXPECT_EQ(log->clicks[0].y, -2);
    EXPECT_EQ(log->clicks[1].y, 3);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
}
