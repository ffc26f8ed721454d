#pragma once
#include <string>
#include <vector>

#include "frame/price_text.h"
#include "platform/preference_store.h"

namespace pizzeria {

// How the game is shown: the notation of amounts, the text size and reduced motion. Kept in the save's lasting table, so a
// golden pizza leaves them as the player chose them; the defaults are the game's own look (suffix amounts,
// normal text, full motion).
class DisplaySettings {
public:
    static constexpr const char* NOTATION_KEY = "Notation";             // int: 0 suffix, 1 scientific, 2 engineering
    static constexpr const char* REDUCED_MOTION_KEY = "ReducedMotion";  // int: 0 or 1
    static constexpr const char* TEXT_SIZE_KEY = "TextSize";            // int: 0 normal, 1 large
    static constexpr float LARGE_TEXT = 1.25f;                          // how much larger large text is
    static inline bool reducedMotion = false;

    // Reads the stored settings (each checked; a bad one is kept aside and its default used) into the game:
    // the notation into PriceText, the text size into TextScale, motion into the field above. Each scene does it
    // when it is built.
    static void Apply();
    // The player's choices: each stores one key, commits it and applies it at once.
    static void NextNotation();
    static void SetReducedMotion(bool reduced);
    static void SetLargeText(bool large);  // shown once a scene is built again
    static bool LargeText();

    // One line per refused key of an import or a backup.
    static std::vector<std::string> Check(const platform::PreferenceStore::Values& lasting);
};

}  // namespace pizzeria
