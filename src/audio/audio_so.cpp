/*
 * Turns a channel's level into a mixer setting, an icon name and a stored preference. MuteAll
 * leaves the preferences alone, so the player's own levels can still be read back after it.
 */
#include "audio/audio_so.h"

#include "platform/audio/mixer.h"
#include "platform/preference_store.h"

namespace pizzeria {

void AudioSO::SetSFX(float pVol, std::string& pSpr) {
    if (mixer) mixer->SetGroupLevel("SFX", pVol);
    // Any level above -80 counts as on, even a barely audible one.
    pSpr = pVol > kOff ? SFXOn : SFXOff;
    platform::PlayerPrefs::SetFloat("SFX", pVol);
    platform::PlayerPrefs::Save();
}

void AudioSO::SetMusic(float pVol, std::string& pSpr) {
    if (mixer) mixer->SetGroupLevel("Music", pVol);
    pSpr = pVol > kOff ? MusicOn : MusicOff;
    platform::PlayerPrefs::SetFloat("Music", pVol);
    platform::PlayerPrefs::Save();
}

void AudioSO::MuteAll(std::string& pSfxSpr, std::string& pMusicSpr) {
    if (mixer) {
        mixer->SetGroupLevel("SFX", kOff);
        mixer->SetGroupLevel("Music", kOff);
    }
    pSfxSpr = SFXOff;
    pMusicSpr = MusicOff;
}

AudioSO& AudioSO::Shared() {
    static AudioSO shared;
    return shared;
}

}  // namespace pizzeria
