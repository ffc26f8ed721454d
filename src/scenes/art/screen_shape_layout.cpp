#include "scenes/art/screen_shape_layout.h"

#include "scenes/art/ui_art.h"

namespace pizzeria::art {

void ScreenShapeLayout::Add(platform::render::UiRect* rect, Place wide) {
    if (!rect) return;
    entries.push_back({rect, {rect->anchorMin, rect->anchoredPosition}, wide});
    wide_ = -1;
}

void ScreenShapeLayout::Update() {
    const int wide = WindowMotion::WideScreen() ? 1 : 0;
    if (wide == wide_) return;
    wide_ = wide;
    for (const Entry& e : entries) {
        const Place& p = wide ? e.wide : e.tall;
        e.rect->anchorMin = e.rect->anchorMax = p.anchor;
        e.rect->anchoredPosition = p.position;
    }
}

}  // namespace pizzeria::art
