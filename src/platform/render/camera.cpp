/*
 * Converts between world units and screen pixels for an orthographic view, and finds the camera in
 * use. Camera builds an OrthoView from its position and pixel size on each call, so conversions
 * follow the object as it moves.
 */
#include "platform/render/camera.h"

#include <vector>

#include "platform/game_object.h"
#include "platform/world.h"

namespace platform::render {

Vec2 OrthoView::WorldToScreen(Vec2 w) const {
    const float ppu = pixelsPerUnit();
    // The y term is subtracted because world y points up and screen y down. With the default view
    // at 96 pixels per unit, world (1, 1) lands on (366, 384).
    return {viewportWidth / 2 + (w.x - center.x) * ppu, viewportHeight / 2 - (w.y - center.y) * ppu};
}

Vec2 OrthoView::ScreenToWorld(Vec2 s) const {
    const float ppu = pixelsPerUnit();
    return {center.x + (s.x - viewportWidth / 2) / ppu, center.y - (s.y - viewportHeight / 2) / ppu};
}

Rect OrthoView::VisibleWorld() const {
    const float hw = halfWidth();
    return {center.x - hw, center.y - orthographicSize, 2 * hw, 2 * orthographicSize};
}

// The same mapping as WorldToScreen with the centre folded into the translation; the two must
// change together.
Affine OrthoView::WorldToScreenMap() const {
    const float ppu = pixelsPerUnit();
    return {ppu, 0, 0, -ppu, viewportWidth / 2 - center.x * ppu, viewportHeight / 2 + center.y * ppu};
}

OrthoView Camera::view() const {
    const Vec3 p = transform().position();
    return {{p.x, p.y}, orthographicSize, pixelWidth, pixelHeight};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
    const Vec2 w = view().ScreenToWorld(screen);
    return {w.x, w.y, 0};
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const { return view().WorldToScreen({world.x, world.y}); }

Camera* Camera::main() {
    World* w = World::Current();
    if (!w) return nullptr;
    // The cameras in the world's order, found again only when objects or components come or go.
    static uint64_t version = 0;
    static std::vector<Ref<Camera>> cameras;
    if (version != w->structureVersion()) {
        version = w->structureVersion();
        cameras.clear();
        for (auto& o : w->objects())
            if (auto* c = o->GetComponent<Camera>()) cameras.emplace_back(c);
    }
    // Switched-off cameras stay in the cached list, so activity is tested on every call.
    for (const Ref<Camera>& r : cameras)
        if (Camera* c = r.get(); c && c->gameObject().activeInHierarchy() && c->enabled() && !c->IsDestroyed()) return c;
    return nullptr;
}

}  // namespace platform::render
