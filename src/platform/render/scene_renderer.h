#pragma once
#include <cstdint>

#include "platform/render/camera.h"
#include "platform/render/canvas.h"
#include "platform/render/draw_order.h"
#include "platform/render/ui_rect.h"

namespace platform {
class World;
}

namespace platform::render {

struct RenderSettings {
    Vec2 uiReference{1080, 1920};  // interface units of the reference screen
    float uiMatch = 0.5f;          // 0 match width, 1 match height
    Color clearColor{0.12f, 0.12f, 0.14f, 1};  // when the world has no camera
};

// Draws a world through a device: the camera's view of world objects, then the interface on top.
class SceneRenderer {
public:
    explicit SceneRenderer(RenderDevice& device, RenderSettings settings = {});
    void Render(World& world);
    // Renders every frame of the world from now on.
    void Attach(World& world);

    float uiScale() const;  // pixels per interface unit
    OrthoView ViewOf(const World& world) const;
    RenderDevice& device() { return device_; }
    const RenderSettings& settings() const { return settings_; }

    // The topmost interface element under a pixel that takes pointers, or null.
    GameObject* PickUi(const World& world, Vec2 pixel) const;
    // The topmost world object whose BoxCollider2D holds the pixel, among layers in the mask.
    GameObject* PickWorld(const World& world, Vec2 pixel, uint32_t layerMask = ~0u) const;

    static Affine LocalToWorld(const GameObject& object);
    static Affine WorldObjectMap(const GameObject& object, const OrthoView& view);
    Affine UiMap(const UiFrame& frame) const;

    // The pixels an interface element is clipped to by the nearest RectMask above it; false when none is.
    bool ClipOf(const GameObject& object, Rect& pixels) const;

private:
    void DrawItemNow(const DrawItem& item, const OrthoView& view);

    RenderDevice& device_;
    RenderSettings settings_;
    Canvas canvas_;
    bool clipping_ = false;
};

}  // namespace platform::render
