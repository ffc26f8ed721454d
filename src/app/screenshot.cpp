#include "app/screenshot.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/app_scenes.h"
#include "app/menu_screenshot.h"
#include "menu/system_language.h"
#include "platform/instance_lock.h"
#include "platform/net/house_ad_sdk.h"
#include "platform/net/url_opener.h"
#include "platform/preference_store.h"
#include "platform/render/camera.h"
#include "platform/sdl/font_cache.h"
#include "platform/sdl/font_locator.h"
#include "platform/sdl/offscreen_target.h"
#include "services/services_setup.h"
#include "runner/headless_runner.h"
#include "platform/render/ui_rect.h"
#include "scenes/art/game_scene_art.h"
#include "scenes/art/screen_shape_layout.h"
#include "scenes/art/ui_art.h"
#include "services/house_ad_tips.h"
#include "toolkit/camera_movement.h"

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
    if (auto* movement = cam->gameObject().GetComponent<CameraMovement>()) movement->Clamp();
}

// Windows fit themselves to the interface's size, which the renderer sets; set it first for this picture.
void FitWindows(platform::World& world, int width, int height) {
    const platform::render::RenderSettings settings;
    const float k = platform::render::UiScaleFor({float(width), float(height)}, settings.uiReference, settings.uiMatch);
    platform::render::UiRect::screenUnits = {float(width) / k, float(height) / k};
    for (const auto& o : world.objects()) {
        if (auto* motion = o->GetComponent<art::WindowMotion>()) motion->Apply();
        if (auto* layout = o->GetComponent<art::ScreenShapeLayout>()) layout->Update();  // a tall or a wide place
    }
}

// Texts are measured with the real font from the first frame on, as in the game's window, so labels that
// shrink to fit their plates are drawn as a player sees them.
struct RealFontMetrics {
    std::shared_ptr<platform::sdl::FontCache> fonts = std::make_shared<platform::sdl::FontCache>(platform::sdl::LocateFont());
    RealFontMetrics() { platform::render::TextMetrics::SetActive(fonts.get()); }
    ~RealFontMetrics() { platform::render::TextMetrics::SetActive(nullptr); }
};

// Where the embedded services keep their database for one picture: --data-dir when given (so accounts made
// by one script are there for the next), else a scratch folder removed afterwards (a fresh install).
struct ServicesFolder {
    std::filesystem::path path;
    bool scratch = false;
    explicit ServicesFolder(const std::string& dataDir) {
        scratch = dataDir.empty();
        path = scratch ? std::filesystem::temp_directory_path() / ("pizzeria-screenshot-" + std::to_string(::getpid()))
                       : std::filesystem::path(dataDir);
        std::error_code ignored;
        std::filesystem::create_directories(path, ignored);
    }
    ~ServicesFolder() {
        std::error_code ignored;
        if (scratch) std::filesystem::remove_all(path, ignored);
    }
};

// The menu of a fresh install (or of the game saved in --data-dir), with the game's scenes and the online
// services as the game runs them (the embedded server unless --services or --offline says otherwise), after
// the steps of the script.
int MenuScreenshot(const AppOptions& options, int width, int height) {
    RealFontMetrics font;
    ServicesFolder folder(options.dataDir);
    platform::World::Options wo;
    wo.seed = options.seed;
    // A fresh install, or the saved game of --data-dir (so a picture can show a game played before).
    wo.preferences = options.dataDir.empty() ? std::make_unique<platform::PreferenceStore>()
                                             : std::make_unique<platform::PreferenceStore>(folder.path / "preferences.sqlite3");
    platform::World world(std::move(wo));
    AppOptions so = options;
    so.dataDir = folder.path.string();
    auto services = InstallAppServices(world, so);  // ends before the world does
    platform::net::UrlOpener::Install(nullptr);       // a picture never opens the browser
    RegisterAppScenes(world);
    world.LoadSceneNow("MainMenuScene");
    MenuScriptPlayer player(world, width, height, [&services] { return services->Busy(); });
    player.Wait(1.0 / 60);
    if (!options.script.empty()) {
        std::ifstream in(options.script);
        if (!in) {
            std::fprintf(stderr, "pizzeria: cannot read the script %s\n", options.script.c_str());
            return 2;
        }
        std::string error;
        if (!player.Run(in, error)) {
            std::fprintf(stderr, "pizzeria: %s: %s\n", options.script.c_str(), error.c_str());
            return 1;
        }
    }
    if (options.after > 0) player.Wait(options.after);
    FitCamera(width, height);
    FitWindows(world, width, height);
    return platform::sdl::RenderWorldToPng(world, width, height, options.screenshot) ? 0 : 1;
}
}  // namespace

int TakeScreenshot(const AppOptions& options) {
    int width = options.landscape ? kLongSide : kShortSide, height = options.landscape ? kShortSide : kLongSide;
    if (options.width > 0 && options.height > 0) width = options.width, height = options.height;
    // A picture of a saved game plays on that save: like any copy of the game, one at a time.
    platform::InstanceLock lock;
    if (!options.dataDir.empty() && !lock.Acquire(options.dataDir, options.waitForSave)) {
        std::fprintf(stderr, "pizzeria: %s (waited %g s for it to end)\n", lock.error().c_str(), options.waitForSave);
        return 1;
    }
    if (options.scene == "MainMenuScene") return MenuScreenshot(options, width, height);
    if (options.scene != "GameScene") {
        std::fprintf(stderr, "pizzeria: no scene named %s\n", options.scene.c_str());
        return 2;
    }
    RealFontMetrics font;  // labels that fit themselves measure as in the window
    InstallDeviceLanguage();  // as in the window: the saved language, else the locale's
    // House ads only, so that the script's ad commands show in the picture; nothing else reaches the network.
    struct HouseAds {
        std::shared_ptr<platform::net::HouseAdSdk> sdk = std::make_shared<platform::net::HouseAdSdk>(HouseAdTipSettings());
        HouseAds() { platform::net::AdSdk::Install(sdk); }
        ~HouseAds() { platform::net::AdSdk::Install(nullptr); }
    } houseAds;
    HeadlessRunner::Options ro;
    ro.seed = options.seed;
    if (!options.dataDir.empty()) ro.saveFile = (std::filesystem::path(options.dataDir) / "preferences.sqlite3").string();
    HeadlessRunner runner(ro);
    FitCamera(width, height);  // the script plays in the picture's shape (its scrolls, the camera's range)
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
