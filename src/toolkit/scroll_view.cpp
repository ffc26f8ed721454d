#include "toolkit/scroll_view.h"

#include <algorithm>
#include <cmath>

namespace pizzeria {
using platform::render::UiRect;

float ScrollView::position() const { return content ? content->anchoredPosition.y : 0; }

float ScrollView::maxPosition() const {
    auto* view = gameObject().GetComponent<UiRect>();
    if (!content || !view) return 0;
    return std::max(0.0f, content->rect().h - view->rect().h);
}

void ScrollView::ScrollTo(float units) {
    if (content) content->anchoredPosition.y = std::clamp(units, 0.0f, maxPosition());
}

void ScrollView::OnDrag(const PointerEvent& e) {
    auto* view = gameObject().GetComponent<UiRect>();
    if (!view) return;
    // Pixels to the content's own units: the screen's scale and the window's (a window shrunk to fit).
    const float k = UiRect::pixelsPerUnit * std::abs(platform::render::ResolveUiFrame(*view).scale.y);
    if (k > 0) ScrollTo(position() + e.delta.y / k);
}

void ScrollView::OnScroll(const PointerEvent& e) { ScrollTo(position() - e.delta.y * wheelStep); }

}  // namespace pizzeria
