#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/audio_engine.h"
#include "platform/sdl/desktop_loop.h"
#include "platform/world.h"

using namespace platform;

namespace {
class FocusLog : public Component {
public:
    int lost = 0;
    void OnApplicationFocus(bool has) override { lost += has ? 0 : 1; }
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
