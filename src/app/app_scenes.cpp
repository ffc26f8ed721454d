/*
 * Ties the game's own parts to the platform for a run: scenes, online services, sounds and keys.
 * The scene hooks and menu art are installed before the scenes are registered, so that a menu
 * built later finds them. The other functions pass settings or callbacks on and keep no state
 * here.
 */
#include "app/app_scenes.h"

#include "audio/game_sounds.h"
#include "menu/system_language.h"
#include "platform/audio/audio_engine.h"
#include "platform/preference_store.h"
#include "platform/sdl/offscreen_target.h"
#include "platform/world.h"
#include "services/services_setup.h"
#include "toolkit/back_key.h"
#include "scenes/art/menu_dressing.h"
#include "scenes/field_focus.h"
#include "scenes/game_scene.h"
#include "scenes/menu_scene.h"
#include "scenes/services_wiring.h"

namespace pizzeria {

void RegisterAppScenes(platform::World& world) {
    InstallDeviceLanguage();
    // Every build of the menu is dressed, then gets its accounts, leaderboard, feedback and developer message.
    InstallMenuArt();
    InstallServiceSceneHooks();
    RegisterMenuScene(world);
    RegisterGameScene(world);
}

bool HasScene(const platform::World& world, const std::string& name) { return world.HasScene(name); }

std::string FirstScene(const platform::World& world) {
    return HasScene(world, "MainMenuScene") ? "MainMenuScene" : "GameScene";
}

std::unique_ptr<ServicesRuntime> InstallAppServices(platform::World& world, const AppOptions& options) {
    ServicesOptions so;
    so.dataDir = platform::DataDirectory(options.dataDir).string();
    so.servicesUrl = options.servicesUrl;
    so.titleId = options.titleId;
    so.offline = options.offline;
    // The decoder is handed in as a callback, so the services get pictures decoded without calling
    // SDL code themselves.
    so.decodeImage = [](const std::string& bytes) { return platform::sdl::DecodeImage(bytes.data(), bytes.size()); };
    return InstallServices(world, so);
}

void PrepareAppAudio(platform::audio::AudioEngine& audio) { GameSounds::Install(&audio); }

platform::sdl::KeyboardActions AppKeyboard() {
    // The callbacks are matched by position: text, erase, submit, back. Reordering the struct's
    // members would silently swap keys, since the last three have the same shape.
    return {[](const std::string& text) { FieldFocus::Type(text); }, [] { FieldFocus::Erase(); },
            [] { FieldFocus::Submit(); }, [] { BackKey::Press(); }};
}

}  // namespace pizzeria
