#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "frame/engine.h"
#include "platform/render/camera.h"
#include "frame/lifecycle.h"
#include "toolkit/my_input_action.h"

namespace pizzeria {

// Scrolls the camera up and down the building while the pointer is down anywhere, and keeps it inside the
// building's range on every frame, whatever moved it: never below minPosY, never so high that the view
// passes a strip of sky over the top of the building. A modal (an ad, a window) that opens cancels the drag
// under way, and no drag starts while one is up.
class CameraMovement : public Component, public IUpdatable {
public:
    static constexpr float minPosY = 3.5f;  // world units; also the starting height
    std::unique_ptr<MyInputAction> action;
    Transform* topT = nullptr;  // the top of the building (the roof); without it there is no upper bound
    float aboveTop = 1.9f;      // world units of the view allowed above topT
    // The lowest world height the view must reach (the street's kerb); a short view (a wide screen) may go
    // below minPosY to show it. Without it minPosY is the floor.
    std::optional<float> showDownTo;
    // A lower bound the scene may set above minPosY (the view at the street keeping the tower's buttons out from
    // under the interface); none: minPosY alone.
    std::optional<float> restAbove;

    CameraMovement() { ReceiveUpdates(); }
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void MyUpdate() override;
    // The mouse wheel over the world: the view moves up the building (the wheel turned away) or down, within the
    // same bounds as a drag.
    void OnScroll(const PointerEvent& e) override;
    float wheelStep = 0.9f;  // world units per wheel click

    bool dragging() const { return dragging_; }
    // Glides up, if need be, until world height y lies `below` world units under the top of the view (what
    // the interface's top band covers); a finger that moves the view stops the glide.
    void Reveal(float y, float below);
    // The lowest and highest camera heights the building allows now.
    float MinPosY() const;
    float MaxPosY() const;
    void Clamp();

private:
    void StopDrag();
    int startedToken_ = 0, canceledToken_ = 0;
    float HalfHeight() const;
    bool dragging_ = false;
    bool atBottom_ = true;  // resting at the lowest height: stays there when the view's size changes
    float lastY_ = minPosY;
    uint64_t openingsAtPress_ = 0;
    std::optional<float> glideTo_;
    std::shared_ptr<void> glidePace_;  // the display's rate while gliding
    mutable platform::Ref<platform::render::Camera> cam_;
    mutable bool camFound_ = false;
};

}  // namespace pizzeria
