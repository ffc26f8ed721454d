#pragma once
#include "frame/engine.h"
#include "platform/render/ui_rect.h"

namespace pizzeria {

// A viewport that scrolls its content up and down: a finger or the mouse dragging it, and the mouse wheel.
// The content hangs from the viewport's top edge; its anchored height is the scroll offset, kept between the
// top (0) and the point where the content's end meets the viewport's bottom.
class ScrollView : public Component {
public:
    Ref<platform::render::UiRect> content;
    float wheelStep = 132;  // interface units per wheel click

    ScrollView() { ReceiveUpdates(); }
    void OnDrag(const PointerEvent& e) override;
    void OnScroll(const PointerEvent& e) override;
    void Update() override { ScrollTo(position()); }  // the content may have grown or shrunk

    float position() const;
    float maxPosition() const;
    void ScrollTo(float units);
    void ScrollToEnd() { ScrollTo(maxPosition()); }
};

}  // namespace pizzeria
