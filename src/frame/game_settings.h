#pragma once
#include <string>

namespace pizzeria {

// Settings of the game read by the online parts (the game manager offers them under its own name).
struct GameSettings {
    // Sent as the platform field of the web forms.
    static inline const std::string Platform = "Android";
    // Where the remote configuration lives.
    static inline std::string configurationHost = "http://127.0.0.1:8787";
};

// Set by the game scene to ask the menu to open the account window on arrival; memory only.
struct DataBetweenScene {
    static inline bool OpenAccountWindow = false;
};

}  // namespace pizzeria
