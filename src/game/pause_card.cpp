#include "game/pause_card.h"

#include "audio/audio_manager.h"
#include "audio/audio_so.h"
#include "economy/settings_save.h"
#include "frame/game_seams.h"
#include "frame/update_manager.h"
#include "game/game_manager.h"
#include "toolkit/back_key.h"

namespace pizzeria {

void PauseCard::Awake() {
    Instance = this;
    BackKey::Listen(this, [this] { OnBack(); });
}

void PauseCard::OnDestroy() {
    BackKey::Stop(this);
    if (Instance.get() == this) Instance = nullptr;
}

void PauseCard::OnBack() { isOpen ? ResumeButton() : Open(); }

void PauseCard::Open() {
    if (isOpen) return;
    isOpen = true;
    GameSeams::ClickSFX();
    if (UpdateManager::Instance) UpdateManager::Instance->SetEnabled(false);
    if (anim) anim->SetTrigger("Open");
}

void PauseCard::ResumeButton() {
    if (!isOpen) return;
    isOpen = false;
    // Without focus the game stays paused; the focus return switches the per-frame logic on again.
    if (UpdateManager::Instance && world().hasFocus()) UpdateManager::Instance->SetEnabled(true);
    if (anim) anim->SetTrigger("Close");
}

void PauseCard::MusicButton() {
    if (AudioManager::Instance) AudioManager::Instance->SetOnOffMusic();
}

void PauseCard::EffectsButton() {
    if (AudioManager::Instance) AudioManager::Instance->SetOnOffSFX();
}

void PauseCard::TitleButton() {
    if (auto* gm = GameManager::Instance.get()) return gm->ReturnToMenu();
    SceneManager::LoadScene("MainMenuScene");
}

bool PauseCard::MusicOn() { return SettingsSave::SoundLevel("Music") != AudioSO::kOff; }
bool PauseCard::EffectsOn() { return SettingsSave::SoundLevel("SFX") != AudioSO::kOff; }

}  // namespace pizzeria
