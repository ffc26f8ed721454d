/*
 * Resolves anchored rectangles into screen positions by recursing up the chain of ancestor rects
 * and then applying FrameIn once per level on the way down. Sizes stay in local units, while scale
 * accumulates separately in the frame.
 */
#include "platform/render/ui_rect.h"

#include <cmath>

#include "platform/game_object.h"
#include "platform/world.h"

namespace platform::render {

UiRect* UiRect::parentRect() const {
    const uint64_t version = world().structureVersion();
    // A null result is cached too, so a root element doesn't repeat the climb until the version
    // changes.
    if (parentVersion_ != version) {
        parentVersion_ = version;
        parent_ = nullptr;
        for (Transform* t = transform().parent(); t && !parent_; t = t->parent()) parent_ = t->gameObject().GetComponent<UiRect>();
    }
    return parent_;
}

UiRect* ParentUiRect(const UiRect& r) { return r.parentRect(); }

// With equal anchors sizeDelta is the size itself; anchors 0 to 1 in a 1080 wide parent with a
// delta of -20 give 1060.
static Vec2 SizeIn(const UiRect& r, Vec2 parentSize) {
    return {parentSize.x * (r.anchorMax.x - r.anchorMin.x) + r.sizeDelta.x,
            parentSize.y * (r.anchorMax.y - r.anchorMin.y) + r.sizeDelta.y};
}

UiFrame FrameIn(const UiRect& r, const UiFrame& parent) {
    const Rect pr = parent.localRect;
    const Vec2 size = SizeIn(r, {pr.w, pr.h});
    // pr.x and pr.y are measured from the parent's pivot, so this point can go straight through
    // ToScreenUnits.
    const Vec2 pivotInParent{
        pr.x + pr.w * (r.anchorMin.x + (r.anchorMax.x - r.anchorMin.x) * r.pivot.x) + r.anchoredPosition.x,
        pr.y + pr.h * (r.anchorMin.y + (r.anchorMax.y - r.anchorMin.y) * r.pivot.y) + r.anchoredPosition.y};
    const Vec3 s = r.transform().localScale;
    UiFrame f;
    f.origin = parent.ToScreenUnits(pivotInParent);
    f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    f.localRect = {-r.pivot.x * size.x, -r.pivot.y * size.y, size.x, size.y};
    return f;
}

UiFrame ResolveUiFrame(const UiRect& r, Vec2 screen) {
    UiFrame parent{{0, 0}, {1, 1}, {0, 0, screen.x, screen.y}};
    if (UiRect* p = ParentUiRect(r)) parent = ResolveUiFrame(*p, screen);
    return FrameIn(r, parent);
}

Rect UiRect::rect() const { return ResolveUiFrame(*this).localRect; }

void UiRect::SetSizeWithCurrentAnchors(int axis, float size) {
    Vec2 parent = screenUnits;
    if (UiRect* p = ParentUiRect(*this)) {
        const Rect pr = p->rect();
        parent = {pr.w, pr.h};
    }
    // SizeIn solved for sizeDelta, so rect() then gives the requested size.
    if (axis == 0) sizeDelta.x = size - parent.x * (anchorMax.x - anchorMin.x);
    else sizeDelta.y = size - parent.y * (anchorMax.y - anchorMin.y);
}

float UiScaleFor(Vec2 pixels, Vec2 reference, float match) {
    // Keeps zero and negative ratios out of log2.
    if (reference.x <= 0 || reference.y <= 0 || pixels.x <= 0 || pixels.y <= 0) return 1;
    const float lw = std::log2(pixels.x / reference.x), lh = std::log2(pixels.y / reference.y);
    // Ratios 2 and 0.5 with match 0.5 have logs 1 and -1, giving scale 1.
    return std::exp2(lw + (lh - lw) * match);
}

}  // namespace platform::render
