#include <cstdio>
#include <memory>

#include "app/app_main.h"
#include "app/app_scenes.h"
#include "app/screenshot.h"
#include "platform/http.h"
#include "platform/preference_store.h"
#include "platform/sdl/desktop_loop.h"
#include "platform/world.h"
#include "toolkit/pointer_device.h"

namespace pizzeria {

int RunDesktop(const AppOptions& options) {
    if (!options.screenshot.empty()) return TakeScreenshot(options);

    platform::World::Options wo;
    wo.systemEntropyForUuids = true;
    wo.wallClock = std::make_unique<platform::SystemWallClock>();
    wo.preferences = std::make_unique<platform::PreferenceStore>(platform::DataDirectory(options.dataDir) /
                                                                 "preferences.sqlite3");
    platform::World world(std::move(wo));
    world.AddPoller([] { platform::HttpClient::Current().Poll(); });
    InstallAppServices(world, options);
    RegisterAppScenes(world);

    platform::sdl::DesktopOptions desktop;
    desktop.landscape = options.landscape;
    desktop.onReady = [&world](platform::sdl::DesktopContext& context) {
        PrepareAppAudio(context.audio);
        PointerDevice::Attach(&context.pointer);  // the input map reads the mouse and the primary touch
        world.LoadSceneNow(FirstScene(world));
    };
    const int code = platform::sdl::RunDesktopLoop(world, desktop);
    PointerDevice::Attach(nullptr);
    return code;
}

}  // namespace pizzeria
