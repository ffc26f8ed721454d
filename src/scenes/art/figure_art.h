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
    uint64_t PoseKey() const override;

private:
    struct Look {
        bool walking = false, carrying = false, preparing = false, lifting = false;
        int step = 0, idle = 0, knead = 0;  // beats of the walk, the idle sway and the kneading
    };
    Look LookNow() const;
};

// A manager, its look chosen by its sprite name; a dark silhouette while its sprite colour is black.
class ManagerArt : public platform::render::Drawable {
public:
    float feet = -0.55f;
    void Draw(Canvas& c) override;
    uint64_t PoseKey() const override;

private:
    struct Look {
        bool silhouette = false, boosting = false;
        int kind = 0;  // 0 chef's, 1 elevator's, 2 delivery's, 3 another's
        int hop = 0;   // beat of the boost's hop
    };
    Look LookNow() const;
};

// The delivery man on his scooter: "Delivery" rides, "Idle" waits with the engine off.
class CourierArt : public platform::render::Drawable {
public:
    void Draw(Canvas& c) override;
    uint64_t PoseKey() const override;

private:
    struct Look {
        bool riding = false;
        int bounce = 0, puff = 0;  // beats of the ride and of the exhaust
    };
    Look LookNow() const;
};

// A client in one of four looks (its sprite "client_0".."client_3"); "WalkPizza" leaves with the pizza,
// "Walk" is the next client coming in.
class ClientArt : public platform::render::Drawable {
public:
    void Draw(Canvas& c) override;
};

}  // namespace pizzeria::art
