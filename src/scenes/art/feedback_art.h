#pragma once
#include <string>

#include "frame/engine.h"
#include "scenes/art/art_kit.h"

namespace pizzeria {

class Chef;

namespace art {

// "+$N" rising from where money came in (the delivery's client) and fading away, then gone.
class MoneyPop : public platform::render::Drawable {
public:
    static constexpr float seconds = 1.4f, rise = 1.1f;  // game seconds, world units
    static constexpr float size = 0.42f;                  // world units, the text's height at full size
    std::string text;  // "+$20"
    static std::string TextOf(double amount);
    static float HalfWidth(double amount);  // world units, half the width of the pop of an amount
    MoneyPop() { ReceiveUpdates(); }
    void Update() override;
    void Draw(Canvas& c) override;

private:
    float age_ = 0;
};
// Spawns the rising "+$N" at a world point.
void SpawnMoneyPop(platform::World& world, platform::Vec3 at, double amount);

// A short burst of rays and confetti where a floor was just bought, then gone.
class BurstArt : public platform::render::Drawable {
public:
    static constexpr float seconds = 1.1f;
    BurstArt() { ReceiveUpdates(); }
    void Update() override;
    void Draw(Canvas& c) override;
    float age = 0;
};
void SpawnBurst(platform::World& world, platform::Vec3 at);

// The hand over the first chef of a brand-new game, and its line, until the chef's first tap (or its manager's
// hire). It lives on the chef and shows or hides them.
class FirstTapHint : public platform::Component {
public:
    Chef* chef = nullptr;
    GameObject* hand = nullptr;
    GameObject* line = nullptr;  // the same in words; shown and hidden with the hand
    FirstTapHint() { ReceiveUpdates(); }
    void Awake() override;  // decides whether this is a brand-new game, before the floors load
    void Update() override;

private:
    bool brandNew_ = false;
    bool done_ = false;
};

}  // namespace art
}  // namespace pizzeria
