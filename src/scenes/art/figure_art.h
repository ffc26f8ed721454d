#pragma once
#include "scenes/art/art_kit.h"

namespace pizzeria::art {

// The people of the tower. Every figure faces left (-x) with its feet at `feet` below its origin; the game
// mirrors them by a scale of -1 to face right. Poses follow their Animator's last trigger and its time.

// A chef: "Prepare" at the counter, "FinishPrepare" with the box up, "WalkPizza" carrying it, "Walk", "Idle".
class ChefArt : public platform::render::Drawable {
public:
    float feet = -0.55f;
    void Draw(Canvas& c) override;
};

// A manager, its look chosen by its sprite name; a dark silhouette while its sprite colour is black.
class ManagerArt : public platform::render::Drawable {
public:
    float feet = -0.55f;
    void Draw(Canvas& c) override;
};

// The delivery man on his scooter: "Delivery" rides, "Idle" waits with the engine off.
class CourierArt : public platform::render::Drawable {
public:
    void Draw(Canvas& c) override;
};

// A client in one of four looks (its sprite "client_0".."client_3"); "WalkPizza" leaves with the pizza,
// "Walk" is the next client coming in.
class ClientArt : public platform::render::Drawable {
public:
    void Draw(Canvas& c) override;
};

}  // namespace pizzeria::art
