// The web page's entry point: the same game assembled with the browser's twins (fetch, IndexedDB under the
// save, animation frames, Web Audio, new tabs, Web Locks). The page's script (web/pizzeria.html) mounts the save
// folder from IndexedDB and asks for the save's lock before this runs, and passes the query's settings as flags.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "app/app_options.h"
#include "app/app_scenes.h"
#include "app/save_commands.h"
#include "app/web_save_files.h"
#include "app/web_text_entry.h"
#include "menu/text_translations.h"
#include "platform/input/pointer_input.h"
#include "platform/instance_lock.h"
#include "platform/preference_store.h"
#include "platform/render/camera.h"
#include "platform/render/ui_rect.h"
#include "platform/widgets.h"
#include "platform/web/save_mirror.h"
#include "platform/web/web_links.h"
#include "platform/web/web_loop.h"
#include "platform/world.h"
#include "services/services_setup.h"
#include "toolkit/pointer_device.h"

namespace {
constexpr const char* kSaveFolder = "/save";  // IndexedDB behind it

struct WebGame {
    std::unique_ptr<platform::World> world;
    std::unique_ptr<pizzeria::ServicesRuntime> services;
    uint64_t syncedCommits = 0;
};
WebGame* game = nullptr;

void ShowPageMessage(const std::string& text) {
    std::fprintf(stderr, "pizzeria: %s\n", text.c_str());
    EM_ASM({ if (Module.pizzeriaMessage) Module.pizzeriaMessage(UTF8ToString($0)); }, text.c_str());
}

// Writes the save folder back to IndexedDB (the page queues a write asked for while one is under way).
void SyncSave() { EM_ASM({ if (Module.pizzeriaSync) Module.pizzeriaSync(); }); }

// After a commit: the page's synchronous copy first (a tab closed now keeps it), then the files to IndexedDB.
void SyncAfterCommits() {
    if (!game) return;
    const uint64_t commits = game->world->preferences().commits();
    if (commits == game->syncedCommits) return;
    game->syncedCommits = commits;
    // The keys, then on a line of its own what outlives a reset (JSON text holds no line break).
    const auto& store = game->world->preferences();
    const std::string copy =
        platform::web::MirrorText(store.values()) + "\n" + platform::web::MirrorText(store.lastingValues());
    EM_ASM({ if (Module.pizzeriaKeepCopy) Module.pizzeriaKeepCopy(UTF8ToString($0)); }, copy.c_str());
    SyncSave();
}

// A copy kept after the save last reached IndexedDB (its tab was closed first) replaces the older save.
void TakeNewerCopy(platform::PreferenceStore& store) {
    char* text = reinterpret_cast<char*>(EM_ASM_INT({
        const copy = Module.pizzeriaNewerCopy ? Module.pizzeriaNewerCopy() : null;
        return copy === null ? 0 : stringToNewUTF8(copy);
    }));
    if (!text) return;
    const std::string copy = text;
    std::free(text);
    const std::size_t line = copy.find('\n');
    auto values = platform::web::ReadMirror(copy.substr(0, line));
    auto lasting = line == std::string::npos ? std::optional<platform::PreferenceStore::Values>()
                                             : platform::web::ReadMirror(copy.substr(line + 1));
    if (values && (line == std::string::npos || lasting)) {
        store.ReplaceAll(std::move(*values));
        if (lasting) store.ReplaceLasting(std::move(*lasting));
        if (store.Flush()) std::fprintf(stderr, "pizzeria: the last progress of a closed tab was brought back\n");
    } else {
        std::fprintf(stderr, "pizzeria: the page's copy of the save is unreadable and was left unused\n");
    }
}
}  // namespace

extern "C" {
// Called by the page when it is hidden or goes away (visibilitychange, pagehide): the game loses focus and
// stores what it keeps then, and the save goes to IndexedDB at once.
EMSCRIPTEN_KEEPALIVE void pizzeria_web_page_hidden() {
    platform::web::PageHidden();
    SyncAfterCommits();
    SyncSave();
}
EMSCRIPTEN_KEEPALIVE void pizzeria_web_page_shown() { platform::web::PageShown(); }

// What the page shows of a named object, as JSON, for the browser tests: whether it is there and shown, the
// canvas pixel at its middle (an interface element laid out for this canvas, or a world object through the
// scene's camera), for an interface element what the game's own picking finds at that pixel now (a window
// still opening has its buttons elsewhere, an open one covers what is under it), and its text when it is a
// label. The tests touch that pixel as a finger would.
EMSCRIPTEN_KEEPALIVE const char* pizzeria_web_probe(const char* name) {
    static std::string answer;
    nlohmann::json j;
    j["scene"] = game ? game->world->activeScene().name : "";
    platform::GameObject* found = nullptr;
    if (game)
        for (const auto& o : game->world->objects())
            if (o->name() == name && !o->IsDestroyed() && (!found || o->activeInHierarchy())) found = o.get();
    j["found"] = found != nullptr;
    if (found) {
        j["shown"] = found->activeInHierarchy();
        auto* renderer = platform::web::PageRenderer();
        if (auto* ui = found->GetComponent<platform::render::UiRect>(); ui && renderer) {
            const auto f = platform::render::ResolveUiFrame(*ui);
            const platform::Vec2 c = f.ToScreenUnits(f.localRect.center());
            const float k = renderer->uiScale();
            j["x"] = c.x * k;
            j["y"] = renderer->device().pixelSize().y - c.y * k;
            if (auto* pointer = platform::web::PagePointer()) {
                const platform::GameObject* hit = pointer->Pick(*game->world, {j["x"].get<float>(), j["y"].get<float>()});
                j["hit"] = hit ? hit->name() : "";
            }
        } else if (auto* camera = platform::render::Camera::main()) {
            const platform::Vec2 p = camera->WorldToScreenPoint(found->transform().position());
            j["x"] = p.x;
            j["y"] = p.y;
        }
        if (auto* text = found->GetComponent<platform::Text>()) j["text"] = text->text;
    }
    answer = j.dump();
    return answer.c_str();
}

// The mean work of the frames since the last call, in microseconds, for the benchmarks.
EMSCRIPTEN_KEEPALIVE double pizzeria_web_frame_work() { return platform::web::TakeMeanFrameMicroseconds(); }

// A stored value of the save as text ("" when the key is absent), for the browser tests.
EMSCRIPTEN_KEEPALIVE const char* pizzeria_web_stored(const char* key) {
    static std::string answer;
    answer.clear();
    if (!game) return answer.c_str();
    if (const auto* v = game->world->preferences().Find(key)) {
        if (const auto* s = std::get_if<std::string>(v)) answer = *s;
        else if (const auto* i = std::get_if<int>(v)) answer = std::to_string(*i);
        else if (const auto* f = std::get_if<float>(v)) answer = std::to_string(*f);
    }
    return answer.c_str();
}
}

int Start(int argc, char** argv) {
    pizzeria::AppOptions options;
    if (auto exitCode = pizzeria::ParseAppOptions(argc, argv, options)) return *exitCode;
    // One tab per save, as one desktop copy per save: the page asked for the save's lock before this ran.
    if (!EM_ASM_INT({ return Module.pizzeriaLockHeld ? 1 : 0; })) {
        ShowPageMessage(platform::InstanceLock::RunningMessage(kSaveFolder));
        return 1;
    }
    // No embedded services in a page: online only when the page is given an address.
    if (options.servicesUrl.empty()) options.offline = true;

    platform::World::Options wo;
    wo.systemEntropyForUuids = true;
    wo.wallClock = std::make_unique<platform::SystemWallClock>();
    wo.preferences = std::make_unique<platform::PreferenceStore>(std::string(kSaveFolder) + "/preferences.sqlite3");
    if (auto code = pizzeria::CheckOpenedSave(*wo.preferences, kSaveFolder)) {
        ShowPageMessage("the save cannot be opened");
        return *code;
    }
    TakeNewerCopy(*wo.preferences);
    game = new WebGame();  // lives as long as the page
    game->world = std::make_unique<platform::World>(std::move(wo));
    platform::World& world = *game->world;
    game->syncedCommits = world.preferences().commits();
    SyncSave();
    options.dataDir = kSaveFolder;
    game->services = pizzeria::InstallAppServices(world, options);
    pizzeria::SaveFiles::Install(pizzeria::web::MakeBrowserSaveFiles());  // downloads and the file picker
    pizzeria::RegisterAppScenes(world);
    const std::string first = options.scene.empty() ? pizzeria::FirstScene(world) : options.scene;
    if (!pizzeria::HasScene(world, first)) {
        ShowPageMessage("no scene named " + first);
        return 2;
    }

    platform::web::WebOptions web;
    web.onReady = [&world, first](platform::sdl::DesktopContext& context) {
        pizzeria::PrepareAppAudio(context.audio);
        pizzeria::PointerDevice::Attach(&context.pointer);
        world.LoadSceneNow(first);
    };
    web.keys = pizzeria::AppKeyboard();
    platform::web::SetLinkLabel([] { return pizzeria::LanguageTables::Text("open_link", "Open the page"); });
    web.afterFrame = [] {
        pizzeria::web::DeliverChosenSaveFile();
        pizzeria::MirrorFocusedEntry(*game->world);
        SyncAfterCommits();
    };
    if (!platform::web::StartWebLoop(world, std::move(web))) {
        ShowPageMessage("this browser cannot draw the game");
        return 1;
    }
    EM_ASM({ if (Module.pizzeriaStarted) Module.pizzeriaStarted(); });
    return 0;
}

int main(int argc, char** argv) {
    try {
        return Start(argc, argv);
    } catch (const std::exception& e) {
        ShowPageMessage(std::string("the game could not start: ") + e.what());
        return 1;
    }
}
