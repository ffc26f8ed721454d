/*
 * Takes the player's stored music and effects levels to AudioSO, which sets the mixer and the
 * store and hands back the icon names shown here. The toggles and Mute read the store again
 * instead of trusting a cached level, and Unmute puts back what Mute read. One-shots share a
 * single source, so each player sets its pitch first.
 */
#include "audio/audio_manager.h"

#include "audio/background_music.h"
#include "economy/settings_save.h"

namespace pizzeria {
namespace {
constexpr float kOff = AudioSO::kOff;
// The player's level of a channel, as checked when read from the save.
float StoredLevel(const char* key) { return SettingsSave::SoundLevel(key); }
}  // namespace

void AudioManager::MyAwake() {
    Instance = this;
    GameSeams::sound = this;
    const float music = StoredLevel("Music");
    const float sfx = StoredLevel("SFX");
    std::string musicSpr, sfxSpr;
    Settings().SetMusic(music, musicSpr);
    Settings().SetSFX(sfx, sfxSpr);
    ShowIcons(sfxSpr, musicSpr);
    // An Unmute with no Mute before it then restores the stored levels; the fields' default of 0
    // would mean full level.
    preMuteMusic = music;
    preMuteSFX = sfx;
    if (source) source->volume = 1;
}

void AudioManager::Start() {
    if (bgMusic) bgMusic->StartFadeIn(0.35f, 0.25f);
}

void AudioManager::OnDestroy() {
    GameSeams::Release(GameSeams::sound, this);
    // A newer manager may have taken Instance already; it must not be cleared by the old one
    // going.
    if (Instance.get() == this) Instance = nullptr;
}

AudioSO& AudioManager::Settings() { return audioSettings ? *audioSettings : AudioSO::Shared(); }

void AudioManager::ShowIcons(const std::string& sfx, const std::string& music) {
    if (sfxIcon) sfxIcon->sprite = sfx;
    if (musicIcon) musicIcon->sprite = music;
}

void AudioManager::SetOnOffMusic() {
    // A stored -80 becomes 0; any other level becomes -80.
    const float level = StoredLevel("Music") == kOff ? 0 : kOff;
    preMuteMusic = level;
    std::string spr;
    Settings().SetMusic(level, spr);
    if (musicIcon) musicIcon->sprite = spr;
}

void AudioManager::SetOnOffSFX() {
    const float level = StoredLevel("SFX") == kOff ? 0 : kOff;
    preMuteSFX = level;
    std::string spr;
    Settings().SetSFX(level, spr);
    if (sfxIcon) sfxIcon->sprite = spr;
}

void AudioManager::Mute() {
    // MuteAll stores nothing, so a second Mute in a row still reads the player's levels here, not
    // -80.
    preMuteSFX = StoredLevel("SFX");
    preMuteMusic = StoredLevel("Music");
    std::string sfx, music;
    Settings().MuteAll(sfx, music);
    ShowIcons(sfx, music);
}

void AudioManager::Unmute() {
    std::string sfx, music;
    Settings().SetMusic(preMuteMusic, music);
    Settings().SetSFX(preMuteSFX, sfx);
    ShowIcons(sfx, music);
}

void AudioManager::ClickSFX() {
    if (!source) return;
    source->pitch = 1;
    source->PlayOneShot(clickSFX);
}

void AudioManager::PlaySellPizzaSFX() {
    if (!source) return;
    source->pitch = 1;
    source->PlayOneShot(sellSFX);
}

void AudioManager::PlayEffect(const std::string& clip, float pitchSpread) {
    if (!source) return;
    // A spread of 0.04 draws a pitch from 0.96 to 1.04; zero or less gives exactly 1 and draws
    // nothing.
    source->pitch = pitchSpread > 0 ? std::uniform_real_distribution<float>(1 - pitchSpread, 1 + pitchSpread)(pitches_) : 1.0f;
    source->PlayOneShot(clip);
}

}  // namespace pizzeria
