#include "game/pause_card.h"

#include "audio/audio_manager.h"
#include "audio/audio_so.h"
#include "economy/settings_save.h"
#include "frame/game_seams.h"
#include "frame/update_manager.h"
#include "economy/save_transfer.h"
#include "game/display_card.h"
#include "game/game_manager.h"
#include "game/import_card.h"
#include "game/save_files.h"
#include "game/statistics_card.h"
#include "platform/date_time.h"
#include "services/ads_manager.h"
#include "toolkit/back_key.h"

namespace pizzeria {
namespace {
// Where the desktop's exports go: the folder given, else an "exports" folder beside the save file.
std::filesystem::path ExportFolder(const PreferenceStore& store) {
    if (!PauseCard::exportFolder.empty()) return PauseCard::exportFolder;
    return store.file().empty() ? std::filesystem::path{} : store.file().parent_path() / "exports";
}

// A chosen file's name as the card shows it: its own words, never the game's text markup ("<size=...>" reads
// with a single angle quote), control characters as "?", and a name too long for the card cut short.
std::string ShownName(const std::string& name) {
    constexpr size_t kLongest = 60;  // characters
    std::string shown;
    size_t characters = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if ((c & 0xC0) != 0x80 && ++characters > kLongest) return shown + "\u2026";
        if (c < 0x20 || c == 0x7f) shown += '?';
        else if (c == '<') shown += "\u2039";
        else shown += char(c);
    }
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
    if (auto* ask = ImportCard::Instance.get(); ask && ask->isOpen) return ask->CancelButton();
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
    if (auto* ask = ImportCard::Instance.get()) ask->CancelButton();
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
    FolderSaveFiles own(ExportFolder(store));
    SaveFiles& files = SaveFiles::Installed() ? *SaveFiles::Installed() : own;
    std::string error;
    SaveFiles::Exported out;
    if (files.Give(store, DateTime::Now().ToIso(), out, error)) {
        lastExport = out.file;
        // Where and the file name on lines of their own: a path does not wrap.
        SetText(exportText, GameSeams::Text("save_exported", "Save exported:") + "\n" + out.where + "\n" + out.name +
                                "\n" + GameSeams::Text("save_identity_left_out", "Sign-in identifiers were left out"));
        return;
    }
    Log::Warning("the save was not exported: " + error);
    const std::string where = files.Where();
    SetText(exportText, GameSeams::Text("save_not_exported", "The save could not be exported") +
                            (where.empty() ? "" : "\n" + where));
}

void PauseCard::ImportButton() {
    if (!isOpen) return;
    FolderSaveFiles own(ExportFolder(world().preferences()));
    SaveFiles& files = SaveFiles::Installed() ? *SaveFiles::Installed() : own;
    SetText(exportText, "");
    std::string error;
    const bool asked = files.Ask(
        [](const std::string& name, const std::string& text) {
            if (auto* card = PauseCard::Instance.get()) card->FileChosen(name, text);
        },
        error);
    if (asked) return;
    Log::Warning("nothing to import: " + error);
    const std::string where = files.Where();
    SetText(exportText, GameSeams::Text("no_save_to_import", "No save file to import") + (where.empty() ? "" : "\n" + where));
}

void PauseCard::FileChosen(const std::string& name, const std::string& text) {
    if (!isOpen) return;  // back in the game meanwhile: the file is let go
    std::string why;
    const auto values = SaveTransfer::FromJson(text, why);
    if (!values) {
        Log::Warning(name + " was not imported: " + why);
        return ImportRefused(name);
    }
    if (auto* ask = ImportCard::Instance.get()) {
        const std::string summary = SaveTransfer::Summary(*values);
        ask->Ask(ShownName(name), text, summary.substr(0, summary.find(',')));
    }
}

void PauseCard::ImportRefused(const std::string& name) {
    SetText(exportText, GameSeams::Text("save_not_imported", "This file was not imported; your save is unchanged:") +
                            "\n" + ShownName(name));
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
