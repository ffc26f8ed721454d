#pragma once
#include "frame/engine.h"

namespace pizzeria {

// The card the back key (Escape on the desktop) opens over the game: resume, the music and effects switches,
// and back to the title screen. The game stands still while it is up; the back key again resumes.
class PauseCard : public Component {
public:
    static inline Ref<PauseCard> Instance;
    Animator* anim = nullptr;  // "Open" and "Close"
    bool isOpen = false;

    void Awake() override;
    void OnDestroy() override;

    void OnBack();  // the back key: opens the card, or resumes when it is open
    void Open();
    void ResumeButton();
    void MusicButton();
    void EffectsButton();
    // Leaves for the title screen; leaving counts as losing focus first, so the time away is stamped.
    void TitleButton();

    static bool MusicOn();
    static bool EffectsOn();
};

}  // namespace pizzeria
