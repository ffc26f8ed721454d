#pragma once
#include <functional>
#include <string>

#include "scenes/art/art_kit.h"

namespace pizzeria::art {

// Pizza boxes waiting by the shaft, with a plate for the pile's value above them.
class PileArt : public platform::render::Drawable {
public:
    Vec2 labelAt{0, 0.5f};  // where the value's plate sits, about the pile (the plate is the label's own badge)
    Vec2 labelSize{1.0f, 0.3f};
    void Draw(Canvas& c) override;
    uint64_t PoseKey() const override { return 1; }  // always the same three boxes
};

// A rounded plate behind a value label (the cabin's and the scooter's load, the stock).
class BadgeArt : public platform::render::Drawable {
public:
    Vec2 size{0.9f, 0.32f};
    Color fill = Color{0.17f, 0.11f, 0.08f, 0.85f};
    void Draw(Canvas& c) override;
    uint64_t PoseKey() const override;  // its size and colour
};

// The bobbing green arrow that says a purchase is affordable.
class ArrowArt : public platform::render::Drawable {
public:
    void Draw(Canvas& c) override;
    uint64_t PoseKey() const override;  // how far it has bobbed, exactly

private:
    float Bob() const;
};

// The tapping hand that says a worker waits for a tap.
class HandArt : public platform::render::Drawable {
public:
    void Draw(Canvas& c) override;
};

// The glow around a boosting manager.
class AuraArt : public platform::render::Drawable {
public:
    void Draw(Canvas& c) override;
};

// Sleep marker: three letters drifting up.
class ZzzArt : public platform::render::Drawable {
public:
    void Draw(Canvas& c) override;
    uint64_t PoseKey() const override;

private:
    static constexpr int kSteps = 24;  // poses of the rise, every two seconds
    int Step() const;
};

// A progress bar in the world, filled from the Image on the same object.
class BarArt : public platform::render::Drawable {
public:
    void Draw(Canvas& c) override;
    uint64_t PoseKey() const override;

private:
    // The fill in hundredths, a pixel or less of the bar at the screens the game meets: each a pose.
    static constexpr int kSteps = 100;
    int Step() const;
};

// A round or pill-shaped button in the world: buy, level, boost, ad.
class WorldButtonArt : public platform::render::Drawable {
public:
    enum class Kind { Buy, Level, Boost, Ad };
    Kind kind = Kind::Buy;
    Vec2 size{1.2f, 0.42f};
    std::string label;  // drawn on the button; the level buttons carry a label object instead
    std::function<bool()> interactable;  // greyed out while it answers false (the money does not cover it)
    void Draw(Canvas& c) override;
    // Its kind, size, label and whether it is greyed out: all it draws.
    uint64_t PoseKey() const override;
    // The label's size in world units: its height's share, smaller for a word too long for the button.
    float LabelSize() const;
};

}  // namespace pizzeria::art
