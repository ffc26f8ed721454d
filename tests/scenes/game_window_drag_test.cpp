// The game's tower in the desktop window's own loop (its events, picking and drawing): a drag the player
// begins as the window opens, the mouse pressed and moved before the first frame is drawn, moves the view in
// that first frame already.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "frame/game_seams.h"
#include "platform/sdl/desktop_loop.h"
#include "runner/headless_runner.h"
#include "support/push_mouse.h"
#include "toolkit/camera_movement.h"
#include "toolkit/pointer_device.h"

namespace pizzeria {
using test::PushMouse;

TEST(GameWindow, ADragBegunAsTheWindowOpensMovesTheViewInTheFirstFrame) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    GameSeams::Reset();
    {
        HeadlessRunner runner(HeadlessRunner::Options{});
        std::ostringstream out;
        std::string error;
        ASSERT_TRUE(runner.Execute("money 1e30", out, error)) << error;
        for (int i = 1; i < 12; ++i) ASSERT_TRUE(runner.Execute("buy-floor " + std::to_string(i), out, error)) << error;
        auto* cam = runner.world().FindObjectOfType<CameraMovement>();
        ASSERT_NE(cam, nullptr);
        cam->transform().SetPosition({0, cam->MinPosY(), cam->transform().position().z});
        const float before = cam->transform().position().y;
        platform::sdl::DesktopOptions options;
        options.vsync = false;
        options.sound = false;
        options.onReady = [](platform::sdl::DesktopContext& c) {
            PointerDevice::Attach(&c.pointer);
            // Down the middle of the window, as a hand pulls the tower down to climb it; then the window closes,
            // so only the first frame is drawn.
            PushMouse(SDL_MOUSEBUTTONDOWN, 270, 400);
            for (int y = 408; y <= 560; y += 8) PushMouse(SDL_MOUSEMOTION, 270, y);
            c.RequestClose();
        };
        EXPECT_EQ(platform::sdl::RunDesktopLoop(runner.world(), options), 0);
        PointerDevice::Attach(nullptr);
        // A frame's share of the finger's way, as any frame after it takes (not a first frame's sliver of time).
        EXPECT_GT(cam->transform().position().y, before + 1.0f) << "the view did not climb in the first frame";
    }
    GameSeams::Reset();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace pizzeria
