#pragma once
#include <functional>
#include <vector>

#include "platform/component.h"
#include "platform/render/ui_rect.h"

namespace pizzeria::art {

// Places interface elements one way on a tall screen and another on a wide one, switching when the
// screen turns. The elements belong to the same scene as this component.
class ScreenShapeLayout : public platform::Component {
public:
    struct Place {
        platform::Vec2 anchor, position;
        platform::Vec2 size{-1, -1};  // negative: the size it has now
    };
    struct Entry {
        platform::render::UiRect* rect;
        Place tall, wide;
    };
    ScreenShapeLayout() { ReceiveUpdates(); }
    std::vector<Entry> entries;
    std::vector<platform::GameObject*> wideOnly;  // shown on a wide screen only
    std::function<void(bool wide)> onTurn;         // after the elements took their places
    // Adds an element; its tall place is where it stands now.
    void Add(platform::render::UiRect* rect, Place wide);
    void Update() override;

private:
    int wide_ = -1;
};

}  // namespace pizzeria::art
