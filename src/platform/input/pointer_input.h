#pragma once
#include <cstdint>
#include <map>

#include "platform/object.h"
#include "platform/render/scene_renderer.h"

namespace platform {
class GameObject;
class World;
}

namespace platform::input {

// Turns raw pointer motion (mouse or fingers, in window pixels) into pointer events on the world's objects:
// interface elements first, then world objects through their colliders. Down, Drag and Up go to the object
// pressed; Enter and Exit follow the object under the pointer. Events are queued for the next frame.
class PointerInput {
public:
    explicit PointerInput(const render::SceneRenderer& picker) : picker_(picker) {}

    uint32_t worldLayerMask = ~0u;

    void Press(World& world, int pointerId, Vec2 pixel);
    void Move(World& world, int pointerId, Vec2 pixel);
    void Release(World& world, int pointerId, Vec2 pixel);
    // A mouse wheel over the pixel, in clicks (y positive turned away); it goes to the interface element under
    // it, or over the world to the camera's object.
    void Scroll(World& world, int pointerId, Vec2 pixel, Vec2 clicks);
    // A finger lifted leaves; a mouse leaving the window leaves too.
    void Leave(World& world, int pointerId);

    // The primary pointer as the game's input actions read it.
    struct State {
        Vec2 position{};
        Vec2 delta{};  // pixels moved since the last BeginFrame, y up like the interface
        bool pressed = false;
        bool pressedThisFrame = false, releasedThisFrame = false;
    };
    const State& primary() const { return primary_; }
    void BeginFrame();

    GameObject* Pick(const World& world, Vec2 pixel) const;

private:
    struct Pointer {
        Ref<GameObject> pressed, hovered;
        Vec2 last{};
    };
    void Hover(World& world, Pointer& p, int id, Vec2 pixel);

    const render::SceneRenderer& picker_;
    std::map<int, Pointer> pointers_;
    State primary_;
};

}  // namespace platform::input
