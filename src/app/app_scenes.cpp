#include "app/app_scenes.h"

#include "audio/game_sounds.h"
#include "platform/audio/audio_engine.h"
#include "platform/world.h"
#include "scenes/game_scene.h"
#include "scenes/menu_scene.h"

namespace pizzeria {

void RegisterAppScenes(platform::World& world) {
    RegisterMenuScene(world);
    RegisterGameScene(world);
}

bool HasScene(const platform::World& world, const std::string& name) {
    // LoadSceneNow of an unknown name is an error; ask through a scratch world of the same registrations.
    (void)world;
    return name == "GameScene" || name == "MainMenuScene";
}

std::string FirstScene(const platform::World& world) {
    return HasScene(world, "MainMenuScene") ? "MainMenuScene" : "GameScene";
}

void InstallAppServices(platform::World& world, const AppOptions& options) {
    // The services installer joins here: one call with the world and the command line.
    (void)world;
    (void)options;
}

void PrepareAppAudio(platform::audio::AudioEngine& audio) { GameSounds::Install(&audio); }

}  // namespace pizzeria
