#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/audio_engine.h"
#include "platform/render/ui_rect.h"
#include "platform/sdl/desktop_loop.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "support/push_mouse.h"

#include <SDL2/SDL.h>

#include <vector>

using namespace platform;
using pizzeria::test::PushMouse;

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

class DragLog : public Component {
public:
    std::vector<PointerEvent> drags;
    int downs = 0, ups = 0;
    void OnPointerDown(const PointerEvent&) override { ++downs; }
    void OnDrag(const PointerEvent& e) override { drags.push_back(e); }
    void OnPointerUp(const PointerEvent&) override { ++ups; }
};

// A panel over the whole window (as the leaderboard's list takes the wheel) with a log of what reaches it.
template <class Log>
Log* WholeWindowPanel(World& w) {
    GameObject* panel = w.CreateGameObject("Panel");
    auto* rect = panel->AddComponent<render::UiRect>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    panel->AddComponent<Image>();
    return panel->AddComponent<Log>();
}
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
    auto* log = WholeWindowPanel<WheelLog>(w);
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

// A mouse reporting several times a frame: the reports of one frame reach what is dragged as one drag, the
// whole way to the last place; a press and a release between them keep their places among the moves.
TEST(RenderDesktopLoop, AMouseReportingFasterThanFramesDragsOnceAFrameTheWholeWay) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    World w;
    auto* log = WholeWindowPanel<DragLog>(w);
    sdl::DesktopOptions options;
    options.vsync = false;
    options.sound = false;
    options.onReady = [](sdl::DesktopContext& c) {
        // All in the queue before the first frame, as a 1000 Hz mouse fills it while a frame is drawn.
        PushMouse(SDL_MOUSEBUTTONDOWN, 100, 300);
        for (int y = 295; y >= 250; y -= 5) PushMouse(SDL_MOUSEMOTION, 100, y);
        PushMouse(SDL_MOUSEBUTTONUP, 100, 250);
        PushMouse(SDL_MOUSEMOTION, 100, 240);  // moved on after the release: no drag
        PushMouse(SDL_MOUSEMOTION, 100, 230);
        PushMouse(SDL_MOUSEBUTTONDOWN, 100, 230);
        PushMouse(SDL_MOUSEMOTION, 100, 240);
        PushMouse(SDL_MOUSEMOTION, 100, 260);
        c.RequestClose();
    };
    EXPECT_EQ(sdl::RunDesktopLoop(w, options), 0);
    EXPECT_EQ(log->downs, 2);
    EXPECT_EQ(log->ups, 1);
    ASSERT_EQ(log->drags.size(), 2u);
    EXPECT_EQ(log->drags[0].screenPosition.y, 250);
    EXPECT_EQ(log->drags[0].delta.y, 50);  // up the window is up for the interface
    EXPECT_EQ(log->drags[1].screenPosition.y, 260);
    EXPECT_EQ(log->drags[1].delta.y, -30);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
}
