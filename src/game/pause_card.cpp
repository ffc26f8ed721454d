#include "game/pause_card.h"

#include <cstdlib>

#include "audio/audio_manager.h"
#include "audio/audio_so.h"
#include "economy/settings_save.h"
#include "frame/game_seams.h"
#include "frame/update_manager.h"
#include "economy/save_transfer.h"
#include "game/display_card.h"
#include "game/game_manager.h"
#include "game/statistics_card.h"
#include "platform/date_time.h"
#include "services/ads_manager.h"
#include "toolkit/back_key.h"

namespace pizzeria {
namespace {
// A folder as a player reads it: under the home folder as "~/...", with the separator at its end.
std::string ShownFolder(const std::filesystem::path& folder) {
    std::string shown = std::filesystem::absolute(folder).lexically_normal().string();
    if (const char* home = std::getenv("HOME"); home && *home) {
        std::string h = std::filesystem::path(home).lexically_normal().string();
        while (h.size() > 1 && h.back() == '/') h.pop_back();
        if (shown.compare(0, h.size(), h) == 0 && (shown.size() == h.size() || shown[h.size()] == '/'))
            shown = "~" + shown.substr(h.size());
    }
    if (shown.empty() || shown.back() != '/') shown += '/';
    return shown;
}

// The game stands still (and its ads wait) while the card is up; without a game manager only the per-frame
// logic does.
void Hold(World& world, bool paused) {
    if (auto* gm = GameManager::Instance.get()) return gm->SetPaused(paused);
    if (UpdateManager::Instance) UpdateManager::Instance->SetEnabled(!paused && world.hasFocus());
}
}  // namespace

void PauseCard::Awake() {
    Instance = this;
    BackKey::Listen(this, [this] { OnBack(); });
}

void PauseCard::OnDestroy() {
    BackKey::Stop(this);
    if (Instance.get() == this) Instance = nullptr;
}

void PauseCard::OnBack() {
    if (AdsManager::Instance && AdsManager::Instance->showing()) return;
    // A card over this one goes first, as its close button would.
    if (auto* stats = StatisticsCard::Instance.get(); stats && stats->isOpen) return stats->CloseButton();
    if (auto* display = DisplayCard::Instance.get(); display && display->isOpen) return display->CloseButton();
    isOpen ? ResumeButton() : Open();
}

void PauseCard::Open() {
    if (isOpen) return;
    isOpen = true;
    SetText(exportText, "");
    GameSeams::ClickSFX();
    Hold(world(), true);
    if (anim) anim->SetTrigger("Open");
}

void PauseCard::ResumeButton() {
    if (!isOpen) return;
    isOpen = false;
    if (auto* stats = StatisticsCard::Instance.get()) stats->CloseButton();
    if (auto* display = DisplayCard::Instance.get()) display->CloseButton();
    Hold(world(), false);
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
    std::filesystem::path file;
    if (!folder.empty() && SaveTransfer::ExportToFolder(store, folder, DateTime::Now().ToIso(), file, error)) {
        lastExport = file;
        // The folder and the file on lines of their own: a path does not wrap.
        SetText(exportText, GameSeams::Text("save_exported", "Save exported:") + "\n" + ShownFolder(folder) + "\n" +
                                file.filename().string());
        return;
    }
    Log::Warning("the save was not exported: " + error);
    SetText(exportText, GameSeams::Text("save_not_exported", "The save could not be exported") +
                            (folder.empty() ? "" : "\n" + ShownFolder(folder)));
}

void PauseCard::StatisticsButton() {
    if (auto* stats = StatisticsCard::Instance.get(); stats && isOpen) stats->Open();
}

void PauseCard::DisplayButton() {
    if (auto* display = DisplayCard::Instance.get(); display && isOpen) display->Open();
}

void PauseCard::TitleButton() {
    if (auto* gm = GameManager::Instance.get()) return gm->ReturnToMenu();
    SceneManager::LoadScene("MainMenuScene");
}

bool PauseCard::MusicOn() { return SettingsSave::SoundLevel("Music") != AudioSO::kOff; }
bool PauseCard::EffectsOn() { return SettingsSave::SoundLevel("SFX") != AudioSO::kOff; }

}  // namespace pizzeria
