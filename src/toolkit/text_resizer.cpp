/*
 * Fits a rectangle to its label: Update skips a frame in which neither the text nor the
 * rectangle's size changed since the last sizing, else measures the text within the upper limits
 * and sets the controlled axes.
 */
#include "toolkit/text_resizer.h"

#include <algorithm>

#include "platform/render/text_layout.h"

namespace pizzeria {
using platform::render::UiRect;

Vec2 TextResizer::CurrentSize() const {
    const auto* rt = gameObject().GetComponent<UiRect>();
    if (!rt) return {};
    const auto r = rt->rect();
    return {r.w, r.h};
}

// On an axis that is not controlled both limits are the present size less the padding, so the text
// is measured against the room there is.
float TextResizer::MinX() const { return Controls(0) ? minSize.x : CurrentSize().x - padding.x; }
float TextResizer::MaxX() const { return Controls(0) ? maxSize.x : CurrentSize().x - padding.x; }
float TextResizer::MinY() const { return Controls(1) ? minSize.y : CurrentSize().y - padding.y; }
float TextResizer::MaxY() const { return Controls(1) ? maxSize.y : CurrentSize().y - padding.y; }

Vec2 TextResizer::PreferredSize(Vec2 box) const {
    return platform::render::PreferredTextSize(text->text, text->fontSize, box);
}

void TextResizer::Update() {
    if (!text) return;
    auto* rt = gameObject().GetComponent<UiRect>();
    if (!rt) return;
    const Vec2 now = CurrentSize();
    const float dx = now.x - lastSize.x, dy = now.y - lastSize.y;
    if (text->text == lastText && dx * dx + dy * dy < 1e-10f && !forceRefresh) return;
    lastText = text->text;
    const Vec2 preferred = PreferredSize({MaxX(), MaxY()});
    if (Controls(0)) rt->SetSizeWithCurrentAnchors(0, std::clamp(preferred.x, MinX(), MaxX()) + padding.x);
    if (Controls(1)) rt->SetSizeWithCurrentAnchors(1, std::clamp(preferred.y, MinY(), MaxY()) + padding.y);
    // Read back after the sizing, so the component's own change does not count as a new size next
    // frame.
    lastSize = CurrentSize();
    forceRefresh = false;
    ++sizings_;
}

}  // namespace pizzeria
