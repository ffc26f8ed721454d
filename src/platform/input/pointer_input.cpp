/*
 * Turns pointer positions into events queued on objects, with one record per pointer id for the
 * pressed object, the hovered object and the last position. Press fixes the target of later drags
 * and of the release, while hover is picked afresh on each press and move. Pointer 0 also feeds
 * the primary state, so BeginFrame must clear its per-frame parts before new input arrives.
 */
#include "platform/input/pointer_input.h"

#include "platform/render/camera.h"
#include "platform/world.h"

namespace platform::input {

GameObject* PointerInput::Pick(const World& world, Vec2 pixel) const {
    // The layer mask limits world objects only.
    if (GameObject* ui = picker_.PickUi(world, pixel)) return ui;
    return picker_.PickWorld(world, pixel, worldLayerMask);
}

void PointerInput::BeginFrame() {
    primary_.delta = {};
    primary_.pressedThisFrame = primary_.releasedThisFrame = false;
}

void PointerInput::Hover(World& world, Pointer& p, int id, Vec2 pixel) {
    GameObject* now = Pick(world, pixel);
    GameObject* before = p.hovered.get();
    if (now == before) return;
    PointerEvent e{pixel, {}, id};
    // Exit is queued before Enter; a null on either side means nothing was under the pointer.
    if (before) world.QueuePointer(before, World::PointerKind::Exit, e);
    if (now) world.QueuePointer(now, World::PointerKind::Enter, e);
    p.hovered = now;
}

void PointerInput::Press(World& world, int id, Vec2 pixel) {
    Pointer& p = pointers_[id];
    Hover(world, p, id, pixel);
    p.last = pixel;
    p.pressed = Pick(world, pixel);
    if (GameObject* t = p.pressed.get()) world.QueuePointer(t, World::PointerKind::Down, {pixel, {}, id});
    if (id == 0) {
        primary_.position = pixel;
        primary_.pressed = primary_.pressedThisFrame = true;
    }
}

void PointerInput::Move(World& world, int id, Vec2 pixel) {
    // Must be asked before the lookup below, which inserts a missing record.
    const bool known = pointers_.count(id) > 0;
    Pointer& p = pointers_[id];
    // Window y grows downward, so it is flipped: from (10, 50) to (13, 45) gives (3, 5). A new
    // pointer has no earlier position and gets zero.
    const Vec2 delta = known ? Vec2{pixel.x - p.last.x, p.last.y - pixel.y} : Vec2{};
    p.last = pixel;
    if (GameObject* t = p.pressed.get()) world.QueuePointer(t, World::PointerKind::Drag, {pixel, delta, id});
    Hover(world, p, id, pixel);
    if (id == 0) {
        primary_.position = pixel;
        // Several moves in one frame add up.
        primary_.delta = primary_.delta + delta;
    }
}

void PointerInput::Release(World& world, int id, Vec2 pixel) {
    Pointer& p = pointers_[id];
    if (GameObject* t = p.pressed.get()) world.QueuePointer(t, World::PointerKind::Up, {pixel, {}, id});
    p.pressed = nullptr;
    p.last = pixel;
    if (id == 0) {
        primary_.position = pixel;
        primary_.pressed = false;
        primary_.releasedThisFrame = true;
    }
}

void PointerInput::Scroll(World& world, int id, Vec2 pixel, Vec2 clicks) {
    // Over the interface the wheel goes to the element under it; over the world, to the camera, which a
    // wheel moves as a drag does.
    GameObject* t = picker_.PickUi(world, pixel);
    // With neither an interface element nor a camera, the scroll is dropped.
    if (!t)
        if (auto* cam = world.FindObjectOfType<render::Camera>()) t = &cam->gameObject();
    if (t) world.QueuePointer(t, World::PointerKind::Scroll, {pixel, clicks, id});
}

void PointerInput::Leave(World& world, int id) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    if (GameObject* h = it->second.hovered.get()) world.QueuePointer(h, World::PointerKind::Exit, {it->second.last, {}, id});
    if (it->second.pressed.get()) return;  // keeps its drag until released
    // Forgetting the position makes the next Move with this id start from a zero delta.
    pointers_.erase(it);
}

}  // namespace platform::input
