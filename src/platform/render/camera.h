#pragma once
#include "platform/component.h"
#include "platform/render/geometry.h"

namespace platform::render {

// The orthographic view of the world as numbers: world y up, screen pixels y down from the top-left corner.
// orthographicSize is half the visible height in world units; the visible width follows the viewport's aspect.
struct OrthoView {
    Vec2 center{};
    float orthographicSize = 5;
    float viewportWidth = 540, viewportHeight = 960;  // pixels

    float pixelsPerUnit() const { return viewportHeight / (2 * orthographicSize); }
    float halfWidth() const { return orthographicSize * viewportWidth / viewportHeight; }
    Vec2 WorldToScreen(Vec2 world) const;
    Vec2 ScreenToWorld(Vec2 screen) const;
    Rect VisibleWorld() const;
    Affine WorldToScreenMap() const;
};

// The camera of a scene; its view centre is the object's position.
class Camera : public Component {
public:
    float orthographicSize = 5;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    // The pixel size of the last frame drawn (the window size); used by the conversions below.
    float pixelWidth = 540, pixelHeight = 960;

    OrthoView view() const;
    Vec3 ScreenToWorldPoint(Vec2 screen) const;  // z 0
    Vec2 WorldToScreenPoint(Vec3 world) const;

    // The first active, enabled camera of the current world.
    static Camera* main();
};

}  // namespace platform::render
