#pragma once
#include "frame/engine.h"

namespace pizzeria {

// Shows a window's panel while its animator is open or still playing its closing motion, so a closed
// window neither draws nor catches the pointer.
class WindowPanel : public Component {
public:
    Animator* anim = nullptr;
    GameObject* panel = nullptr;
    float closeSeconds = 0.2f;  // the length of the "Close" motion

    WindowPanel() { ReceiveUpdates(); }
    bool IsOpen() const {
        if (!anim) return false;
        return anim->state() == "Open" || (anim->state() == "Close" && anim->stateTime() < closeSeconds);
    }
    void Update() override {
        if (panel && panel->activeSelf() != IsOpen()) panel->SetActive(IsOpen());
    }
};

}  // namespace pizzeria
