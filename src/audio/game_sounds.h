#pragma once
#include <string>
#include <vector>

namespace platform::audio {
class AudioEngine;
class Mixer;
}

namespace pizzeria {

// Every sound of the game, synthesized after start-up and registered by name with the mixer; the music is
// rendered from its score in parts, and plays from the first part on.
class GameSounds {
public:
    static inline const std::string Click = "click";
    static inline const std::string SellPizza = "sell_pizza";
    static inline const std::string ChefPrepare = "chef_prepare";
    static inline const std::string ElevatorMove = "elevator_move";
    static inline const std::string ScooterEngine = "scooter_engine";
    static inline const std::string MenuMusic = "menu_music";
    static inline const std::string GameMusic = "game_music";
    // The answers to the player's actions.
    static inline const std::string ChefTap = "chef_tap";
    static inline const std::string PizzaDrop = "pizza_drop";
    static inline const std::string ElevatorBell = "elevator_bell";
    static inline const std::string Coin = "coin";
    static inline const std::string LevelUp = "level_up";
    static inline const std::string FloorBought = "floor_bought";
    static inline const std::string ManagerHired = "manager_hired";
    static inline const std::string Boost = "boost";
    static inline const std::string GoldenPizza = "golden_pizza";

    // How loud a short effect is at its loudest tenth of a second (RMS, dB of full scale): about 6 dB above
    // the music as it plays (its clip at the music source's volume of 0.35). The loops under the play (the
    // elevator, the scooter, the oven) sit 6 dB lower, at the music's level.
    static constexpr float kEffectDb = -20, kLoopDb = -26;
    // The small random pitch of the sounds that come often, so that they do not drill.
    static constexpr float kPitchSpread = 0.04f;

    static std::vector<std::string> Names();
    static void Register(platform::audio::Mixer& mixer);
    // The same, the clips made on the mixer's own thread (a sound asked for early starts when it is made).
    static void RegisterLater(platform::audio::Mixer& mixer);
    // Registers the clips (made later, off the game's start) and makes the engine's mixer the one the sound
    // settings drive; nullptr detaches.
    static void Install(platform::audio::AudioEngine* engine);
};

}  // namespace pizzeria
