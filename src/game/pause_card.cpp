#include "game/pause_card.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "audio/audio_so.h"
#include "economy/settings_save.h"
#include "frame/game_seams.h"
#include "frame/update_manager.h"
#include "economy/save_transfer.h"
#include "game/game_manager.h"
#include "platform/date_time.h"
#include "toolkit/back_key.h"

namespace pizzeria {

void PauseCard::Awake() {
    Instance = this;
    BackKey::Listen(this, [this] { OnBack(); });
}

void PauseCard::Update() {
    if (isOpen && UpdateManager::Instance && UpdateManager::Instance->enabled()) UpdateManager::Instance->SetEnabled(false);
}

void PauseCard::OnApplicationFocus(bool) { Update(); }

void PauseCard::OnDestroy() {
    BackKey::Stop(this);
    if (Instance.get() == this) Instance = nullptr;
}

void PauseCard::OnBack() { isOpen ? ResumeButton() : Open(); }

void PauseCard::Open() {
    if (isOpen) return;
    isOpen = true;
    SetText(exportText, "");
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

void PauseCard::ExportButton() {
    PreferenceStore& store = world().preferences();
    const std::filesystem::path folder =
        !exportFolder.empty() ? exportFolder : store.file().empty() ? std::filesystem::path{} : store.file().parent_path() / "exports";
    std::string error = "this game keeps no save file";
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        std::string stamp = DateTime::Now().ToIso().substr(0, 19);
        std::replace(stamp.begin(), stamp.end(), ':', '-');
        const std::filesystem::path file = folder / ("pizzeria-save-" + stamp + ".json");
        if (SaveTransfer::Export(store, file, error)) {
            lastExport = file;
            SetText(exportText, GameSeams::Text("save_exported", "Save exported:") + " " + file.string());
            return;
        }
    }
    Log::Warning("the save was not exported: " + error);
    SetText(exportText, GameSeams::Text("save_not_exported", "The save could not be exported"));
}

void PauseCard::TitleButton() {
    if (auto* gm = GameManager::Instance.get()) return gm->ReturnToMenu();
    SceneManager::LoadScene("MainMenuScene");
}

bool PauseCard::MusicOn() { return SettingsSave::SoundLevel("Music") != AudioSO::kOff; }
bool PauseCard::EffectsOn() { return SettingsSave::SoundLevel("SFX") != AudioSO::kOff; }

}  // namespace pizzeria
