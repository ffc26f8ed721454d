#pragma once

namespace pizzeria {

// The sound levels and the language as the game reads them from the save. A value of the wrong type or
// outside what the game itself stores is kept aside ("<key>.unreadable"), logged, and its default used, as
// the progress loaders do.
class SettingsSave {
public:
    static constexpr const char* MUSIC_KEY = "Music";
    static constexpr const char* SFX_KEY = "SFX";
    static constexpr const char* LANG_KEY = "Lang";

    // "Music" or "SFX" in decibels; 0 (on) when absent.
    static float SoundLevel(const char* key);
    // The chosen language code; -1 (none chosen yet) when absent.
    static int Language();
};

}  // namespace pizzeria
