#pragma once
#include <filesystem>
#include <string>

#include "frame/engine.h"

namespace pizzeria {

// The card the back key (Escape on the desktop) opens over the game: resume, the music and effects switches,
// an export and an import of the save, and back to the title screen. The game stands still while it is up; the back key
// again resumes.
class PauseCard : public Component {
public:
    static inline Ref<PauseCard> Instance;
    Animator* anim = nullptr;  // "Open" and "Close"
    Text* exportText = nullptr;  // where the last export went, or why it failed
    bool isOpen = false;
    // Where exports are written; empty: an "exports" folder beside the save file.
    static inline std::filesystem::path exportFolder;
    std::filesystem::path lastExport;

    void Awake() override;
    void OnDestroy() override;

    // The back key: opens the card, or resumes when it is open. While an ad shows the key is the ad's.
    void OnBack();
    void Open();
    void ResumeButton();
    void MusicButton();
    void EffectsButton();
    // Hands the player the whole save as a JSON document (the format of --export-save, identifiers left out)
    // and says where it went: the exports folder on the desktop, a download in the page.
    void ExportButton();
    // Asks for a save file (the newest in the exports folder on the desktop, the browser's file picker in the
    // page); a file the game can use is put to the player before it replaces the save.
    void ImportButton();
    // A file was chosen: refused with a line on the card when it is not a save the game can use, else asked.
    void FileChosen(const std::string& name, const std::string& text);
    void ImportRefused(const std::string& name);
    // Open the statistics card and the display settings over this card (resuming closes them too).
    void StatisticsButton();
    void DisplayButton();
    // Leaves for the title screen; leaving counts as losing focus first, so the time away is stamped.
    void TitleButton();

    static bool MusicOn();
    static bool EffectsOn();
};

}  // namespace pizzeria
