#pragma once
#include "frame/engine.h"
#include "platform/render/camera.h"

namespace pizzeria {

// Dresses the objects the game scene builds in code: their art, their click targets (BoxCollider2D for
// world objects, a UiRect for interface elements), the buttons of the windows and the world camera.
// Every button press is the same public operation the headless runner calls.
void DressGameScene(World& world);
// A floor and its manager, cover, pile and buttons (every floor, also those built during play).
void DressFloor(World& world, GameObject* floor);
// One chef (the first of a floor or an extra one).
void DressChef(GameObject* chef);
// The HUD, the hiring dialog, the three level-up windows and the offline earnings window.
void DressInterface(World& world);

// Where the offline earnings box stands: in the ground under the street, at the bottom left, where the view at
// the street leaves room for it there; on a tall screen too squat for that (a resized window), under the money
// plate at the top left, where the view at the street keeps the tower's buttons clear of it.
class OfflineBoxPlace : public Component {
public:
    OfflineBoxPlace() { ReceiveUpdates(); }
    void Update() override;
    static bool AtTop(const GameObject* box);  // placed under the money plate
    static constexpr float topY = -250;       // interface units from the top edge, its centre

private:
    platform::Ref<platform::render::Camera> view_;
};

// The camera of the game scene: an orthographic view that shows minHalfWidth world units either side of its
// centre along the screen's shorter side, whatever the window's shape; a tall screen shows at least
// minHalfHeight above and below it.
class CameraFit : public Component {
public:
    CameraFit() { ReceiveUpdates(); }
    float minHalfWidth = 4.2f;  // world units either side of the tower's centre line
    // A squat tall window (540x800, say) would show too little height for the street and a top storey clear of
    // the interface's top band both: it shows this much, the tower a little smaller.
    float minHalfHeight = 7.0f;
    void Update() override;

private:
    platform::Ref<platform::render::Camera> cam_;  // found once
    bool camFound_ = false;
};

}  // namespace pizzeria
