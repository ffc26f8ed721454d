#pragma once
#include <string>
#include <vector>

namespace platform::audio {
class AudioEngine;
class Mixer;
}

namespace pizzeria {

// Every sound of the game, synthesized at start-up and registered by name with the mixer.
class GameSounds {
public:
    static inline const std::string Click = "click";
    static inline const std::string SellPizza = "sell_pizza";
    static inline const std::string ChefPrepare = "chef_prepare";
    static inline const std::string ElevatorMove = "elevator_move";
    static inline const std::string ScooterEngine = "scooter_engine";
    static inline const std::string MenuMusic = "menu_music";
    static inline const std::string GameMusic = "game_music";

    static std::vector<std::string> Names();
    static void Register(platform::audio::Mixer& mixer);
    // The same, the clips made on the mixer's own thread (a sound asked for early starts when it is made).
    static void RegisterLater(platform::audio::Mixer& mixer);
    // Registers the clips (made later, off the game's start) and makes the engine's mixer the one the sound
    // settings drive; nullptr detaches.
    static void Install(platform::audio::AudioEngine* engine);
};

}  // namespace pizzeria
