#pragma once
#include "platform/component.h"
#include "platform/render/canvas.h"

namespace platform::render {

enum class DrawLayer { World, Screen };

// A component that draws itself. World drawables draw in their object's local units (position, rotation
// and scale of its transform under the camera); screen drawables draw in their UiRect's local units, with
// localRect() the element's rect. Lower sortingOrder draws first; ties keep the hierarchy order.
class Drawable : public Component {
public:
    int sortingOrder = 0;
    DrawLayer layer = DrawLayer::World;

    virtual void Draw(Canvas& canvas) = 0;

    // Set by the renderer before Draw for screen drawables.
    Rect localRect() const { return localRect_; }

private:
    friend class SceneRenderer;
    Rect localRect_{};
};

// Optional companions of the widgets: how a Text lays out and how an Image fills.
class TextLayoutOptions : public Component {
public:
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool wrap = true;
};

// Clips every interface element under it (and itself) to its rect, as drawn and as picked: a scrolled list
// keeps to its window.
class RectMask : public Component {};

class ImageFillOptions : public Component {
public:
    FillMethod method = FillMethod::Horizontal;
    int origin = 0;
    bool clockwise = true;
    float cornerRadius = 0;  // rounds a flat (sprite-less) image
};

class LineStyle : public Component {
public:
    float width = 0.05f;  // world units
    Color color = Color::Black();
};

}  // namespace platform::render
