#pragma once
#include "frame/engine.h"
#include "frame/lifecycle.h"
#include "platform/render/ui_rect.h"

namespace pizzeria {

// The credits window: opens, waits, then scrolls its text up until closed.
class CreditsController : public Component, public IUpdatable {
public:
    static constexpr double kScrollDelay = 1.5;  // game seconds after opening
    static constexpr float kScrollSpeed = 30;    // interface units per second

    Ref<Animator> anim;
    Ref<platform::render::UiRect> contentRT;
    Vec2 startPos{};

    void Start() override;
    void OnDestroy() override;
    void MyUpdate() override;
    void OpenCreditsButton();
    void CloseCreditsButton();

private:
    Sequence StartScrolling();
};

}  // namespace pizzeria
