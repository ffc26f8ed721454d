#include "game/import_card.h"

#include "economy/save_transfer.h"
#include "frame/game_seams.h"
#include "game/pause_card.h"

namespace pizzeria {

void ImportCard::Awake() { Instance = this; }

void ImportCard::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void ImportCard::Ask(const std::string& name, const std::string& text, const std::string& money) {
    name_ = name;
    text_ = text;
    SetText(fileText, name + "\n" + money);
    if (isOpen) return;
    isOpen = true;
    GameSeams::ClickSFX();
    if (anim) anim->SetTrigger("Open");
}

void ImportCard::CancelButton() {
    if (!isOpen) return;
    isOpen = false;
    // The file's text (as large as the largest save) is let go, not only emptied.
    text_.clear();
    text_.shrink_to_fit();
    if (anim) anim->SetTrigger("Close");
}

void ImportCard::ReplaceButton() {
    if (!isOpen) return;
    std::string error;
    const std::string name = name_;
    const bool imported = SaveTransfer::ImportText(world().preferences(), text_, error);
    CancelButton();
    if (!imported) {
        Log::Warning(name + " was not imported: " + error);
        if (auto* card = PauseCard::Instance.get()) card->ImportRefused(name);
        return;
    }
    Log::Info("imported " + name);
    // The game starts again from the save it now has; nothing of the scene left behind writes over it.
    SceneManager::LoadScene("GameScene");
}

}  // namespace pizzeria
