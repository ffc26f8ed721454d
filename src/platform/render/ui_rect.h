#pragma once
#include "platform/component.h"
#include "platform/render/geometry.h"

namespace platform::render {

// Where an interface element sits, in interface units with y up. Anchors are fractions of the parent
// rect (the nearest ancestor with a UiRect, else the whole screen); the transform's local scale scales
// the element about its pivot.
class UiRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};
    // Whether a pointer over it stops here; only elements with an Image or a Drawable take part.
    bool raycastTarget = true;

    // The element's rect in its own units, origin at the pivot.
    Rect rect() const;
    // Sets the size along one axis keeping the anchors (axis 0 width, 1 height).
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The nearest ancestor's UiRect, looked for again only when the hierarchy changes.
    UiRect* parentRect() const;

    // The screen in interface units, set by the renderer each frame (reference size until then).
    static inline Vec2 screenUnits{1080, 1920};
    // Window pixels per interface unit in the last frame drawn (1 until then).
    static inline float pixelsPerUnit = 1;

private:
    mutable UiRect* parent_ = nullptr;
    mutable uint64_t parentVersion_ = 0;
};

// An element's place on the screen: local units to interface units (y up, origin at the bottom-left).
struct UiFrame {
    Vec2 origin{};       // the pivot, in screen interface units
    Vec2 scale{1, 1};
    Rect localRect{};
    Vec2 ToScreenUnits(Vec2 local) const { return {origin.x + scale.x * local.x, origin.y + scale.y * local.y}; }
};
UiFrame ResolveUiFrame(const UiRect& rect, Vec2 screenUnits = UiRect::screenUnits);
// The frame of one rect within its parent's frame (one step of ResolveUiFrame).
UiFrame FrameIn(const UiRect& rect, const UiFrame& parent);
UiRect* ParentUiRect(const UiRect& rect);

// Interface units per pixel: the screen scaled from a reference size, matching width and height by
// `match` in [0, 1] (0 width, 1 height), geometrically.
float UiScaleFor(Vec2 pixels, Vec2 reference, float match);

}  // namespace platform::render
