#pragma once
#include <memory>
#include <string>

#include "app/app_options.h"
#include "platform/sdl/keyboard_actions.h"

namespace platform {
class World;
namespace audio {
class AudioEngine;
}
}  // namespace platform

namespace pizzeria {

class ServicesRuntime;

// The scenes the game ships with, under their names and build indices.
void RegisterAppScenes(platform::World& world);
// The scene the window opens on: the menu, or the game while there is no menu scene.
std::string FirstScene(const platform::World& world);
// Whether a scene of that name is registered in the world.
bool HasScene(const platform::World& world, const std::string& name);
// The online services (accounts, leaderboard, forms, remote configuration, ads) for this run; they stay
// installed while the returned runtime lives.
std::unique_ptr<ServicesRuntime> InstallAppServices(platform::World& world, const AppOptions& options);
// The keyboard in the game: text and Backspace into the focused entry, Enter sends its form, Escape is the
// back key.
platform::sdl::KeyboardActions AppKeyboard();
// The game's sounds, synthesized into the engine once it is open.
void PrepareAppAudio(platform::audio::AudioEngine& audio);

}  // namespace pizzeria
