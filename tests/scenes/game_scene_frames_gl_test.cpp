// The game scene drawn frame after frame into a window shows the pixels of each frame drawn whole, from
// nothing: through an accelerated renderer (SDL's OpenGL one, which Mesa draws on the processor where there is
// no GPU) against the same renderer, needing a display (an X server such as Xvfb) and skipped without one; and
// through the software renderer into a window's own pixels (the interface blended straight into them) against
// the same, on SDL's display-less video driver. At rest, while the view scrolls and flings,
// as it comes to rest, and with a window open.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "frame/game_seams.h"
#include "platform/render/scene_renderer.h"
#include "platform/sdl/font_locator.h"
#include "platform/sdl/offscreen_target.h"
#include "platform/sdl/sdl_render_device.h"
#include "runner/headless_runner.h"
#include "support/automated_tower.h"
#include "support/picture_patches.h"
#include "support/view_steps.h"
#include "toolkit/camera_movement.h"

namespace pizzeria {
namespace {
using namespace platform;

// A hidden window drawn by SDL's OpenGL renderer; not ok() when there is no display or no such renderer.
class GlWindow {
public:
    GlWindow() {
        window_ = SDL_CreateWindow("frames", 0, 0, 540, 960, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (!window_) return;
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        SDL_RendererInfo info{};
        if (renderer_ && (SDL_GetRendererInfo(renderer_, &info) != 0 || std::string(info.name) != "opengl")) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
    }
    ~GlWindow() {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }
    bool ok() const { return renderer_ != nullptr; }
    SDL_Renderer* renderer() const { return renderer_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// Builds the tower, then moves the view and opens a window step by step, drawing each frame through `device`
// and handing it to `compare` now and then (with the world and the frame's number).
void PlayFrames(sdl::SdlRenderDevice& device, const std::function<void(World&, int)>& compare) {
    HeadlessRunner runner(HeadlessRunner::Options{});
    BuildAutomatedTower(runner);
    render::TextMetrics::SetActive(&device.metrics());
    render::SceneRenderer renderer(device);
    struct Step {
        std::string command;
        float unitsPerFrame;  // the view moved before each frame
        int frames;
    };
    const Step steps[] = {{"", 0, 10},  {"scroll -6", 0, 10}, {"", -1.13f, 20}, {"", 3.07f, 12}, {"", -3.07f, 12},
                          {"", 0, 25},  {"", 1.13f, 10},      {"open elevator", 0, 20}, {"", -1.13f, 10},
                          {"close elevator", 0, 25}};
    auto* cam = runner.world().FindObjectOfType<CameraMovement>();
    ASSERT_NE(cam, nullptr);
    int frame = 0;
    for (const Step& step : steps) {
        if (!step.command.empty()) Exec(runner, step.command);
        for (int i = 0; i < step.frames; ++i, ++frame) {
            MoveView(*cam, step.unitsPerFrame);
            runner.world().Frame(1.0f / 60);
            renderer.Render(runner.world());
            if (i % 4 == 3) compare(runner.world(), frame);
            device.Present();
        }
        compare(runner.world(), frame);
    }
    render::TextMetrics::SetActive(nullptr);
}

// Compares a frame with the one expected; PIZZERIA_TEST_PICTURES=DIR keeps both pictures of one that differs.
void ExpectSame(const render::PixelImage& drawn, const render::PixelImage& expected, int frame, const std::string& name) {
    int at = 0;
    const int patches = DifferentPatches(drawn, expected, at);
    EXPECT_EQ(patches, 0) << name << " frame " << frame << ", first at pixel (" << at % 540 << ", " << at / 540 << ")";
    if (patches > 0 && std::getenv("PIZZERIA_TEST_PICTURES")) {
        const std::string dir = std::getenv("PIZZERIA_TEST_PICTURES");
        sdl::SavePng(drawn, dir + "/" + name + "_kept_" + std::to_string(frame) + ".png");
        sdl::SavePng(expected, dir + "/" + name + "_whole_" + std::to_string(frame) + ".png");
    }
}
}  // namespace

TEST(GameSceneFramesOpenGl, DrawingOnlyWhatShowsGivesThePixelsOfDrawingEverything) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
    GameSeams::Reset();
    {
        GlWindow kept, whole;
        if (!kept.ok() || !whole.ok()) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            GTEST_SKIP() << "no OpenGL renderer: " << SDL_GetError();
        }
        auto fonts = std::make_shared<sdl::FontCache>(sdl::LocateFont());
        sdl::SdlRenderDevice device(kept.renderer(), fonts);
        PlayFrames(device, [&](World& world, int frame) {
            render::RenderSettings everything;
            everything.cullBranches = false;
            sdl::SdlRenderDevice fresh(whole.renderer(), fonts);
            render::SceneRenderer(fresh, everything).Render(world);
            ExpectSame(device.ReadFrame(), fresh.ReadFrame(), frame, "gl");
        });
    }
    GameSeams::Reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(GameSceneFramesWindow, TheSoftwareRendererOnAWindowsOwnPixelsGivesThePixelsOfDrawingEverything) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
    GameSeams::Reset();
    {
        SDL_Window* windows[2] = {SDL_CreateWindow("kept", 0, 0, 540, 960, 0), SDL_CreateWindow("whole", 0, 0, 540, 960, 0)};
        ASSERT_TRUE(windows[0] && windows[1]) << SDL_GetError();
        SDL_Renderer* kept = SDL_CreateRenderer(windows[0], -1, SDL_RENDERER_SOFTWARE);
        SDL_Renderer* whole = SDL_CreateRenderer(windows[1], -1, SDL_RENDERER_SOFTWARE);
        ASSERT_TRUE(kept && whole) << SDL_GetError();
        {
            auto fonts = std::make_shared<sdl::FontCache>(sdl::LocateFont());
            sdl::SdlRenderDevice device(kept, fonts);
            PlayFrames(device, [&](World& world, int frame) {
                render::RenderSettings everything;
                everything.cullBranches = false;
                sdl::SdlRenderDevice fresh(whole, fonts);
                render::SceneRenderer(fresh, everything).Render(world);
                ExpectSame(device.ReadFrame(), fresh.ReadFrame(), frame, "window");
            });
        }
        SDL_DestroyRenderer(kept);
        SDL_DestroyRenderer(whole);
        for (SDL_Window* w : windows) SDL_DestroyWindow(w);
    }
    GameSeams::Reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace pizzeria
