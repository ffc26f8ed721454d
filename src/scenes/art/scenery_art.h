#pragma once
#include "scenes/art/art_kit.h"

namespace platform {
class Transform;
}

namespace pizzeria::art {

// The building's outline in world units; the storeys sit between its walls.
struct Tower {
    static constexpr float left = -2.95f, right = 4.05f;
    static constexpr float shaftLeft = -2.75f, shaftRight = -1.65f;
    static constexpr float kitchenRight = 2.9f;
    static constexpr float street = -0.15f;        // the road's top
    static constexpr float storeyBottom = -0.85f;  // a storey's extent about its floor's origin
    static constexpr float storeyTop = 1.45f;
    static constexpr float walk = -0.55f;          // where feet stand, about a floor's origin
};

// Sky, city, street and ground, the ground storey with its shop front and the shaft up to the roof.
class BackdropArt : public platform::render::Drawable {
public:
    platform::Transform* roofT = nullptr;
    float groundStoreyTop = 4.65f;  // world y of the first storey's slab
    // The sky and its drifting clouds behind; the still scenery kept as a picture for each view of it.
    void DrawBehind(Canvas& c) override;
    void Draw(Canvas& c) override;
    static constexpr Rect shopSign{-1.45f, 3.55f, 5.2f, 0.8f};  // the "PIZZERIA" sign, in world units
    uint64_t ArtKey() const override;

private:
    float RoofLine() const;
    void DrawFarCity(Canvas& c, Rect view);
    void DrawStreet(Canvas& c, Rect view);
    void DrawShopFront(Canvas& c);
    void DrawShaft(Canvas& c, float top);
};

// One kitchen storey: tiled wall, counter, oven, shelves, the manager's office and the shaft door.
class FloorArt : public platform::render::Drawable {
public:
    int index = 0;
    void Draw(Canvas& c) override;
    void DrawLive(Canvas& c) override;  // the oven's fire
    uint64_t ArtKey() const override { return uint64_t(index) + 1; }
};

// The boarded-up storey for sale.
class CoverArt : public platform::render::Drawable {
public:
    void Draw(Canvas& c) override;
    uint64_t ArtKey() const override { return 1; }
};

// The roof with its sign and chimney.
class RoofArt : public platform::render::Drawable {
public:
    void Draw(Canvas& c) override;
    void DrawLive(Canvas& c) override;  // the turning pulley and the smoke
    uint64_t ArtKey() const override { return 1; }
};

// The elevator cabin; its doors stand open while it loads.
class CabinArt : public platform::render::Drawable {
public:
    void Draw(Canvas& c) override;
};

// The ground stock the elevator unloads into: a crate of boxes, fuller as the value grows.
class StockArt : public platform::render::Drawable {
public:
    void Draw(Canvas& c) override;
};

}  // namespace pizzeria::art
