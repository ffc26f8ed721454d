/*
 * Runs the game in its window, or passes on to the screenshot code when a picture is asked for. It
 * locks the save, opens and checks it, builds the world around it, adds services and scenes, and
 * then stays in the desktop loop until that ends. The first scene loads only once the loop reports
 * its window ready.
 */
#include <cstdio>
#include <memory>

#include "app/app_main.h"
#include "app/app_scenes.h"
#include "app/screenshot.h"
#include "app/save_commands.h"
#include "platform/http.h"
#include "platform/instance_lock.h"
#include "platform/preference_store.h"
#include "platform/sdl/desktop_loop.h"
#include "platform/sdl/message_box.h"
#include "platform/world.h"
#include "services/services_setup.h"
#include "toolkit/pointer_device.h"

namespace pizzeria {

int RunDesktop(const AppOptions& options) {
    if (!options.screenshot.empty()) return TakeScreenshot(options);

    // One copy of the game per save: a second one says so in a box and leaves the save alone.
    const auto dataDir = platform::DataDirectory(options.dataDir);
    // Declared before the world, so it is destroyed after it: the save stays locked until the
    // world that holds its store is gone.
    platform::InstanceLock lock;
    if (!lock.Acquire(dataDir, 0)) {
        platform::sdl::ShowMessage("Pizzeria", lock.error());
        return 1;
    }
    platform::World::Options wo;
    wo.systemEntropyForUuids = true;
    wo.wallClock = std::make_unique<platform::SystemWallClock>();
    wo.preferences = std::make_unique<platform::PreferenceStore>(dataDir / "preferences.sqlite3");
    // The check needs the store while it is still here; the next line moves it into the world.
    if (auto code = CheckOpenedSave(*wo.preferences, dataDir)) return *code;
    platform::World world(std::move(wo));
    world.AddPoller([] { platform::HttpClient::Current().Poll(); });
    auto services = InstallAppServices(world, options);  // ends before the world does
    RegisterAppScenes(world);
    const std::string first = options.scene.empty() ? FirstScene(world) : options.scene;
    if (!HasScene(world, first)) {
        std::fprintf(stderr, "pizzeria: no scene named %s\n", first.c_str());
        return 2;
    }

    platform::sdl::DesktopOptions desktop;
    desktop.landscape = options.landscape;
    desktop.quitAfterSeconds = options.quitAfter;
    desktop.reportFrames = options.frameReport;
    desktop.dragSeconds = options.dragFor;
    // World and scene name are captured by reference, which holds because both outlive the loop
    // call below.
    desktop.onReady = [&world, &first](platform::sdl::DesktopContext& context) {
        PrepareAppAudio(context.audio);
        PointerDevice::Attach(&context.pointer);  // the input map reads the mouse and the primary touch
        world.LoadSceneNow(first);
    };
    desktop.keys = AppKeyboard();
    const int code = platform::sdl::RunDesktopLoop(world, desktop);
    // The pointer belongs to the loop's context, so it must not stay attached once the loop has
    // returned.
    PointerDevice::Attach(nullptr);
    return code;
}

}  // namespace pizzeria
