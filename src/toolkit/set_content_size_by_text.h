#pragma once
#include "frame/engine.h"
#include "platform/render/ui_rect.h"

namespace pizzeria {

// A panel whose height follows a text's rectangle, with room for its frame.
class SetContentSizeByText : public Component {
public:
    static constexpr float kExtraHeight = 300;  // interface units
    platform::render::UiRect* rt = nullptr;
    void SetSize();
};

}  // namespace pizzeria
