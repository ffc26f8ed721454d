#pragma once
#include "frame/engine.h"
#include "toolkit/event_list.h"

namespace pizzeria {

// The game's button: acts on press, fires the animator's "Click" and plays the click sound.
class MagicButton : public Component {
public:
    bool isEnabled = true;
    EventList onClickEvent;

    void OnPointerDown(const PointerEvent& e) override;
};

}  // namespace pizzeria
