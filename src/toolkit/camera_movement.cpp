#include "toolkit/camera_movement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "economy/display_settings.h"
#include "frame/update_manager.h"
#include "platform/render/camera.h"
#include "toolkit/modal_input.h"

namespace pizzeria {

void CameraMovement::Awake() { action = std::make_unique<MyInputAction>(); }

void CameraMovement::Start() {
    action->Enable();
    startedToken_ = action->Click().Subscribe(InputActionPhase::Started, [this](InputAction&) {
        if (ModalInput::AnyUp()) return;  // the press belongs to the modal
        dragging_ = true;
        openingsAtPress_ = ModalInput::openings();
        if (UpdateManager::Instance) UpdateManager::Instance->Add(this);
    });
    canceledToken_ = action->Click().Subscribe(InputActionPhase::Canceled, [this](InputAction&) { StopDrag(); });
    const Vec3 p = transform().position();
    transform().SetPosition({0, minPosY, p.z});
}

void CameraMovement::StopDrag() {
    dragging_ = false;
    if (UpdateManager::Instance) UpdateManager::Instance->Remove(this);
}

void CameraMovement::OnDestroy() {
    UnregisterUpdatable(this);
    if (action) {
        action->Click().Unsubscribe(startedToken_);
        action->Click().Unsubscribe(canceledToken_);
    }
}

// A finger held when the game goes to the background is never lifted as far as the game can tell.
void CameraMovement::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) StopDrag();
}

float CameraMovement::HalfHeight() const {
    if (!camFound_) camFound_ = true, cam_ = gameObject().GetComponent<platform::render::Camera>();  // found once
    const auto* cam = cam_.get();
    return cam ? cam->orthographicSize : 0;
}

float CameraMovement::MinPosY() const {
    const float low = showDownTo ? std::min(minPosY, *showDownTo + HalfHeight()) : minPosY;
    return restAbove ? std::max(low, *restAbove) : low;
}

float CameraMovement::MaxPosY() const {
    if (!topT) return std::numeric_limits<float>::max();
    return std::max(MinPosY(), topT->position().y + aboveTop - HalfHeight());
}

void CameraMovement::Clamp() {
    Vec3 p = transform().position();
    const float low = MinPosY();
    float y = p.y;
    // Resting at the bottom, untouched since, it follows the bottom when the view's size changes.
    if (atBottom_ && y == lastY_) y = low;
    y = std::clamp(y, low, MaxPosY());
    atBottom_ = y <= low;
    lastY_ = y;
    if (y == p.y) return;
    p.y = y;
    transform().SetPosition(p);
}

void CameraMovement::Reveal(float y, float below) {
    const float wanted = std::min(y + below - HalfHeight(), MaxPosY());
    if (transform().position().y < wanted && DisplaySettings::reducedMotion) {  // there at once, without a glide
        Vec3 p = transform().position();
        p.y = wanted;
        transform().SetPosition(p);
        Clamp();
        return;
    }
    if (transform().position().y < wanted) {
        glideTo_ = wanted;
        if (!glidePace_) glidePace_ = world().HoldFrameRate();
    }
}

void CameraMovement::Update() {
    if (glideTo_) {
        Vec3 p = transform().position();
        // Most of the way in a few tenths of a second, then exactly there, in the same time at any frame rate:
        // the way left shrinks by a share a second (an eighth of it a frame at 60 frames a second), and by
        // at least a slowest speed.
        constexpr float kShrink = 8.6f, kSlowest = 1.2f;  // per second; units a second
        const float dt = Time::unscaledDeltaTime();
        const float step = std::max(kSlowest * dt, std::abs(*glideTo_ - p.y) * (1 - std::exp(-kShrink * dt)));
        p.y = p.y < *glideTo_ ? std::min(*glideTo_, p.y + step) : std::max(*glideTo_, p.y - step);
        if (p.y == *glideTo_) glideTo_.reset(), glidePace_.reset();
        transform().SetPosition(p);
    }
    Clamp();
}

void CameraMovement::OnScroll(const PointerEvent& e) {
    if (ModalInput::AnyUp() || e.delta.y == 0) return;  // the wheel belongs to the modal
    glideTo_.reset();
    Vec3 p = transform().position();
    p.y += e.delta.y * wheelStep;
    transform().SetPosition(p);
    Clamp();
}

void CameraMovement::MyUpdate() {
    // A modal that opened since the press (even one already gone again) ends the drag.
    if (ModalInput::AnyUp() || ModalInput::openings() != openingsAtPress_) return StopDrag();
    // The drag is in screen pixels; the frame's delta time itself scales it to world units.
    const Vec2 drag = action->DragDirectioin().ReadVec2();
    if (drag.y == 0) return;  // a finger resting (the tap that bought a floor) leaves a glide going
    glideTo_.reset();
    glidePace_.reset();
    Vec3 p = transform().position();
    p.y -= Time::deltaTime() * drag.y;
    transform().SetPosition(p);
    Clamp();
}

}  // namespace pizzeria
