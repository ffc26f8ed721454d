#include "app/screenshot.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/app_scenes.h"
#include "app/menu_screenshot.h"
#include "platform/net/house_ad_sdk.h"
#include "platform/preference_store.h"
#include "platform/render/camera.h"
#include "platform/sdl/offscreen_target.h"
#include "runner/headless_runner.h"
#include "platform/render/ui_rect.h"
#include "scenes/art/game_scene_art.h"
#include "scenes/art/ui_art.h"

namespace pizzeria {
namespace {
constexpr int kShortSide = 540, kLongSide = 960;

// The camera sizes itself from the pixels of the last frame; give it the screenshot's before drawing.
void FitCamera(int width, int height) {
    auto* cam = platform::render::Camera::main();
    if (!cam) return;
    cam->pixelWidth = float(width);
    cam->pixelHeight = float(height);
    if (auto* fit = cam->gameObject().GetComponent<CameraFit>()) fit->Update();
}

// Windows fit themselves to the interface's size, which the renderer sets; set it first for this picture.
void FitWindows(platform::World& world, int width, int height) {
    const platform::render::RenderSettings settings;
    const float k = platform::render::UiScaleFor({float(width), float(height)}, settings.uiReference, settings.uiMatch);
    platform::render::UiRect::screenUnits = {float(width) / k, float(height) / k};
    for (const auto& o : world.objects())
        if (auto* motion = o->GetComponent<art::WindowMotion>()) motion->Apply();
}

// The menu on a fresh install, with the game's scenes registered, after the taps of the script.
int MenuScreenshot(const AppOptions& options, int width, int height) {
    platform::World::Options wo;
    wo.seed = options.seed;
    wo.preferences = std::make_unique<platform::PreferenceStore>();
    platform::World world(std::move(wo));
    RegisterAppScenes(world);
    world.LoadSceneNow("MainMenuScene");
    world.Frame(1.0f / 60);
    if (!options.script.empty()) {
        std::ifstream in(options.script);
        if (!in) {
            std::fprintf(stderr, "pizzeria: cannot read the script %s\n", options.script.c_str());
            return 2;
        }
        std::string error;
        if (!PlayTapScript(world, in, width, height, error)) {
            std::fprintf(stderr, "pizzeria: %s\n", error.c_str());
            return 1;
        }
    }
    if (options.after > 0) world.Advance(options.after, 1.0f / 60);
    FitCamera(width, height);
    FitWindows(world, width, height);
    return platform::sdl::RenderWorldToPng(world, width, height, options.screenshot) ? 0 : 1;
}
}  // namespace

int TakeScreenshot(const AppOptions& options) {
    const int width = options.landscape ? kLongSide : kShortSide, height = options.landscape ? kShortSide : kLongSide;
    if (options.scene == "MainMenuScene") return MenuScreenshot(options, width, height);
    if (options.scene != "GameScene") {
        std::fprintf(stderr, "pizzeria: no scene named %s\n", options.scene.c_str());
        return 2;
    }
    // House ads only, so that the script's ad commands show in the picture; nothing else reaches the network.
    struct HouseAds {
        std::shared_ptr<platform::net::HouseAdSdk> sdk = std::make_shared<platform::net::HouseAdSdk>();
        HouseAds() { platform::net::AdSdk::Install(sdk); }
        ~HouseAds() { platform::net::AdSdk::Install(nullptr); }
    } houseAds;
    HeadlessRunner::Options ro;
    ro.seed = options.seed;
    HeadlessRunner runner(ro);
    if (!options.script.empty()) {
        std::ifstream in(options.script);
        if (!in) {
            std::fprintf(stderr, "pizzeria: cannot read the script %s\n", options.script.c_str());
            return 2;
        }
        std::ostringstream out;
        std::string error;
        if (!runner.Run(in, out, error)) {
            std::fprintf(stderr, "pizzeria: %s\n", error.c_str());
            return 1;
        }
    }
    if (options.after > 0) runner.Advance(options.after);
    FitCamera(width, height);
    FitWindows(runner.world(), width, height);
    houseAds.sdk->FitToScreen();
    return platform::sdl::RenderWorldToPng(runner.world(), width, height, options.screenshot) ? 0 : 1;
}

}  // namespace pizzeria
