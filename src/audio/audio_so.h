#pragma once
#include <string>

namespace platform::audio {
class Mixer;
}

namespace pizzeria {

// The sound settings shared by both scenes: the mixer with its "Music" and "SFX" levels, and the icons
// that show each channel's state. Levels are decibels: 0 on, -80 off.
class AudioSO {
public:
    static constexpr float kOff = -80;

    platform::audio::Mixer* mixer = nullptr;  // none: the levels are only stored
    std::string SFXOn = "sfx_on", SFXOff = "sfx_off", MusicOn = "music_on", MusicOff = "music_off";

    // Sets the level, stores it and flushes the store; pSpr receives the icon to show.
    void SetSFX(float pVol, std::string& pSpr);
    void SetMusic(float pVol, std::string& pSpr);
    // Both levels to silence, nothing stored.
    void MuteAll(std::string& pSfxSpr, std::string& pMusicSpr);

    // The asset both scenes share.
    static AudioSO& Shared();
};

}  // namespace pizzeria
