/*
 * Moves interface elements between a tall and a wide place when the screen changes shape; an
 * Update that finds the same shape as before returns at once.
 */
#include "scenes/art/screen_shape_layout.h"

#include "platform/game_object.h"
#include "scenes/art/ui_art.h"

namespace pizzeria::art {

void ScreenShapeLayout::Add(platform::render::UiRect* rect, Place wide) {
    if (!rect) return;
    if (wide.size.x < 0) wide.size = rect->sizeDelta;
    entries.push_back({rect, {rect->anchorMin, rect->anchoredPosition, rect->sizeDelta}, wide});
    // Forgets the applied shape, so the next Update places the new element too, along with the
    // earlier ones, and calls onTurn again.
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
        e.rect->sizeDelta = p.size;
    }
    for (platform::GameObject* o : wideOnly) o->SetActive(wide == 1);
    if (onTurn) onTurn(wide == 1);
}

}  // namespace pizzeria::art
