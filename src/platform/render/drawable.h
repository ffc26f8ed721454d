#pragma once
#include "platform/component.h"
#include "platform/render/canvas.h"

namespace platform::render {

enum class DrawLayer { World, Screen };

// A component that draws nothing but settles something that is drawn (a label's size) before each frame a
// renderer draws, when the screen's size is known (see Drawable::Settle).
class Settling {
public:
    virtual ~Settling() = default;
    virtual void Settle() = 0;
};

// A component that draws itself. World drawables draw in their object's local units (position, rotation
// and scale of its transform under the camera); screen drawables draw in their UiRect's local units, with
// localRect() the element's rect. Lower sortingOrder draws first; ties keep the hierarchy order.
//
// Still art says so by naming its picture: while ArtKey() answers the same non-zero value (at the same scale
// and window size), a device that keeps pictures copies the one Draw made instead of calling Draw again.
// What moves in such art is drawn every frame by DrawBehind (under the picture) and DrawLive (over it).
// InvalidateArt() and InvalidateAllArt() make kept pictures be drawn again when something the key does not
// name has changed.
class Drawable : public Component {
public:
    int sortingOrder = 0;
    DrawLayer layer = DrawLayer::World;

    virtual void Draw(Canvas& canvas) = 0;
    // Called on every enabled drawable of an active object before anything of the frame is placed or drawn,
    // once the screen's size is known (UiRect::screenUnits): where layouts that follow the screen's shape
    // settle.
    virtual void Settle() {}
    virtual void DrawBehind(Canvas&) {}
    virtual void DrawLive(Canvas&) {}
    virtual uint64_t ArtKey() const { return 0; }
    // A figure that goes through a few poses names the one it is in: a non-zero key that stands for everything
    // DrawBehind, Draw and DrawLive would draw now. Where pictures are kept, a pose drawn before (by this
    // drawable or another of its kind, at the same scale) is copied without drawing or comparing its shapes.
    virtual uint64_t PoseKey() const { return 0; }

    void InvalidateArt() { ++artVersion_; }
    static void InvalidateAllArt() { ++artGeneration_; }
    uint64_t artVersion() const { return artVersion_; }
    static uint64_t artGeneration() { return artGeneration_; }

    // Set by the renderer before Draw for screen drawables.
    Rect localRect() const { return localRect_; }

private:
    friend class SceneRenderer;
    Rect localRect_{};
    uint64_t artVersion_ = 0;
    static inline uint64_t artGeneration_ = 0;
};

// Optional companions of the widgets: how a Text lays out and how an Image fills.
class TextLayoutOptions : public Component {
public:
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool wrap = true;
    Color outline{0, 0, 0, 0};  // round every glyph, a pixel wide (clear: none)
};

// The plate a world label keeps to, in its own units, centred on it: where the label would run past it, it is
// drawn smaller, never below the legible floor (FitWorldLabel).
class TextPlate : public Component {
public:
    Vec2 size{};
};

// Clips every interface element under it (and itself) to its rect, as drawn and as picked: a scrolled list
// keeps to its window.
class RectMask : public Component {};

// Everything a world object and the objects below it draw lies within `local`, in the object's own units: while
// that rect lies wholly off screen a renderer that draws only what shows passes over the whole branch (a storey
// far up the tower costs nothing). Branches that hold interface elements or lines are never passed over.
class CullBounds : public Component {
public:
    Rect local;
};

// An interface branch that moves as one picture (a window growing open or shrinking away): while `moving`, what
// it draws is painted once as it stands at rest (its object at `restScale`, at full alpha), and each frame
// copies that picture scaled by `scale` about the branch's pivot, under the branch's group alpha. Leading fills
// over the whole screen (a window's dim) stay shapes, faded. At rest it is drawn as any other branch.
class MovingPicture : public Component {
public:
    bool moving = false;
    float scale = 1;  // the object's scale now over restScale
    Vec3 restScale{1, 1, 1};
};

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
