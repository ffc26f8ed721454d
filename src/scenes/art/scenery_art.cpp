#include "scenes/art/scenery_art.h"

#include <algorithm>
#include <cmath>

#include "economy/display_settings.h"
#include "platform/game_object.h"
#include "platform/render/camera.h"
#include "production/elevator.h"
#include "production/pizza_for_delivery.h"

namespace pizzeria::art {
namespace {
using platform::render::Camera;
constexpr float kLine = 0.04f;

// A repeatable pseudo-random number in [0, 1) for an integer.
float Hash(int n) {
    uint32_t x = uint32_t(n) * 2654435761u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return float(x & 0xffff) / 65536.0f;
}

Color SkyAt(float y) { return platform::render::Lerp(ink::skyLow, ink::skyTop, std::clamp(y / 22.0f, 0.0f, 1.0f)); }

void Cloud(Canvas& c, Vec2 p, float s) {
    const Color w{1, 1, 1, 0.85f};
    c.FillEllipse({p.x, p.y}, {0.9f * s, 0.35f * s}, w);
    c.FillCircle({p.x - 0.35f * s, p.y + 0.18f * s}, 0.35f * s, w);
    c.FillCircle({p.x + 0.25f * s, p.y + 0.28f * s}, 0.45f * s, w);
}

void BrickRows(Canvas& c, Rect r, float fromY, float toY) {
    const Color mortar = Shade(ink::brick, 0.86f);
    const float lo = std::max(r.y, fromY), hi = std::min(r.y + r.h, toY);
    for (float y = std::floor(lo / 0.3f) * 0.3f; y < hi; y += 0.3f) {
        c.FillRect({r.x, y, r.w, 0.025f}, mortar);
        const float shift = (int(std::round(y / 0.3f)) % 2) ? 0.3f : 0;
        for (float x = r.x + shift; x < r.x + r.w; x += 0.6f) c.FillRect({x, y, 0.025f, 0.3f}, mortar);
    }
}

Rect ViewRect() {
    if (Camera* cam = Camera::main()) return cam->view().VisibleWorld();
    return {-6, -6, 12, 20};
}
}  // namespace

float BackdropArt::RoofLine() const { return roofT ? roofT->position().y - 0.85f : groundStoreyTop + 2.3f; }

uint64_t BackdropArt::ArtKey() const {
    // Drawn in world space whatever part of it shows: what it draws depends on the view's width (the city
    // and the street span it) and height (how far down the soil goes), never on where the view stands.
    const Rect v = ViewRect();
    return KeyOf({v.x, v.w, v.h, RoofLine()});
}

void BackdropArt::DrawBehind(Canvas& c) {
    const Rect v = ViewRect();
    // The sky shades from the street up to its top colour (the camera's, above), in bands fixed in the
    // world, so a band looks the same wherever the view stands and is copied as the picture it was.
    constexpr float kBand = 1.5f, kSkyTop = 22;
    const int firstBand = std::max(0, int(std::floor((v.y - Tower::street) / kBand)));
    for (int k = firstBand;; ++k) {
        const float y0 = Tower::street + kBand * float(k), y1 = std::min(y0 + kBand, kSkyTop);
        if (y0 >= std::min(kSkyTop, v.y + v.h)) break;
        c.FillGradient({v.x, y0, v.w, y1 - y0}, SkyAt(y0), SkyAt(y1));
    }
    // Clouds every few units up the sky, drifting slowly, a whole pixel at a time (so a cloud's edge does
    // not change the picture every frame while it creeps along).
    const float pixel = c.transform().a > 0 ? 1 / c.transform().a : 0;
    const int first = std::max(0, int(std::floor((v.y - 2) / 3.5f))), last = int(std::ceil((v.y + v.h + 2) / 3.5f));
    for (int k = first; k <= last; ++k) {
        // With reduced motion each cloud keeps its place.
        const float t = DisplaySettings::reducedMotion ? 0.0f : Clock();
        float drift = std::fmod(t * 0.05f + Hash(k) * 14, 14.0f) - 7;
        if (pixel > 0) drift = std::round(drift / pixel) * pixel;
        Cloud(c, {drift, 5.5f + 3.5f * float(k) + Hash(k + 99) * 1.5f}, 0.7f + Hash(k + 7) * 0.6f);
    }
}

void BackdropArt::Draw(Canvas& c) {
    // The whole height of it, from below the lowest view to the roof (see ArtKey).
    Rect view = ViewRect();
    view.y = Tower::street - 1.65f - view.h;
    view.h = RoofLine() + 2 - view.y;
    DrawFarCity(c, view);
    const float top = RoofLine();
    // The tower's body, brick from the street to the roof.
    const Rect body{Tower::left, Tower::street, Tower::right - Tower::left, top - Tower::street};
    c.FillRect({body.x - kLine, body.y, body.w + 2 * kLine, body.h}, ink::outline);
    c.FillRect(body, ink::brick);
    BrickRows(c, body, view.y, view.y + view.h);
    DrawShopFront(c);
    DrawShaft(c, top);
    DrawStreet(c, view);
}

void BackdropArt::DrawFarCity(Canvas& c, Rect v) {
    // Far city, low and pale.
    for (int i = -12; i < 12; ++i) {
        const float x = float(i) * 1.1f, h = 1.6f + Hash(i + 40) * 4.0f, w = 0.8f + Hash(i + 80) * 0.4f;
        if (x + w < v.x || x > v.x + v.w) continue;
        const Color far = Hex(Hash(i) < 0.5f ? 0xe9b48f : 0xd9a3a0);
        c.FillRect({x, Tower::street, w, h}, far);
        for (float wy = Tower::street + 0.4f; wy < Tower::street + h - 0.3f; wy += 0.5f)
            for (float wx = x + 0.15f; wx < x + w - 0.2f; wx += 0.3f) c.FillRect({wx, wy, 0.12f, 0.2f}, Shade(far, 1.08f));
    }
}

void BackdropArt::DrawStreet(Canvas& c, Rect v) {
    const float left = v.x - 1, w = v.w + 2;
    c.FillRect({left, -0.28f, w, 0.13f}, Hex(0xb9aa98));  // kerb of the pavement
    c.FillRect({left, -1.35f, w, 1.07f}, ink::asphalt);
    for (float x = std::floor(left); x < left + w; x += 1.2f) c.FillRect({x, -0.86f, 0.6f, 0.07f}, Hex(0xf2e6c4));
    c.FillRect({left, -1.5f, w, 0.15f}, Hex(0xb9aa98));
    c.FillRect({left, -1.8f, w, 0.3f}, ink::basil);
    const float bottom = std::min(v.y, -1.8f);
    c.FillRect({left, bottom, w, -1.8f - bottom}, ink::soil);
    for (int i = 0; i < 40; ++i) {
        const float x = left + Hash(i) * w, y = -2.1f - Hash(i + 300) * 5;
        if (y < bottom) continue;
        c.FillEllipse({x, y}, {0.12f + Hash(i + 9) * 0.1f, 0.07f}, ink::soilDark);
    }
}

void BackdropArt::DrawShopFront(Canvas& c) {
    const float top = groundStoreyTop;
    // Display window with a warm glow and a pizza on show.
    const Rect window{-1.35f, 0.75f, 2.7f, 1.85f};
    OutlinedRect(c, window, 0.05f, Hex(0xffe6a8), kLine);
    c.FillGradient({window.x, window.y, window.w, window.h * 0.5f}, Hex(0xf7c97a), Hex(0xffe6a8));
    c.FillRect({window.x + window.w / 2 - 0.03f, window.y, 0.06f, window.h}, ink::woodDark);
    Pizza(c, {-0.2f, 1.35f}, 0.38f, 0.03f);
    Pizza(c, {0.75f, 1.2f}, 0.3f, 0.03f);
    // Striped awning.
    for (int i = 0; i < 9; ++i) {
        const float x = -1.5f + float(i) * 0.333f;
        c.FillTriangle({x, 2.95f}, {x + 0.333f, 2.95f}, {x + 0.1665f, 2.7f}, i % 2 ? ink::white : ink::tomato);
        c.FillRect({x, 2.95f, 0.333f, 0.3f}, i % 2 ? ink::white : ink::tomato);
    }
    c.FillRect({-1.5f, 3.22f, 3.0f, 0.06f}, ink::outline);
    // Door.
    const Rect door{2.45f, Tower::street, 0.95f, 1.95f};
    OutlinedRect(c, door, 0.04f, ink::wood, kLine);
    c.FillRect({door.x + 0.15f, door.y + 0.95f, door.w - 0.3f, 0.75f}, Hex(0xffe6a8));
    c.FillCircle({door.x + door.w - 0.15f, door.y + 0.85f}, 0.05f, ink::gold);
    // Sign across the front.
    const Rect sign = shopSign;
    OutlinedRect(c, sign, 0.12f, ink::cream, kLine);
    Label(c, {sign.x + sign.w / 2 + 0.25f, sign.y + sign.h / 2}, "PIZZERIA", 0.55f, ink::brickDark);
    Pizza(c, {sign.x + 0.5f, sign.y + sign.h / 2}, 0.28f, 0.025f);
    // Slab under the first storey.
    c.FillRect({Tower::left - 0.1f, top - 0.1f, Tower::right - Tower::left + 0.2f, 0.2f}, ink::outline);
    c.FillRect({Tower::left - 0.06f, top - 0.06f, Tower::right - Tower::left + 0.12f, 0.12f}, ink::brickDark);
    // The elevator manager's balcony beside the shaft.
    c.FillRect({Tower::left - 1.2f, 2.52f, 1.2f, 0.14f}, ink::outline);
    c.FillRect({Tower::left - 1.17f, 2.55f, 1.15f, 0.08f}, ink::steel);
    for (float x = Tower::left - 1.15f; x < Tower::left; x += 0.2f) c.FillRect({x, 2.66f, 0.03f, 0.4f}, ink::steelDark);
    c.FillRect({Tower::left - 1.17f, 3.05f, 1.17f, 0.04f}, ink::steelDark);
}

void BackdropArt::DrawShaft(Canvas& c, float top) {
    const Rect shaft{Tower::shaftLeft, Tower::street + 0.9f, Tower::shaftRight - Tower::shaftLeft, top - Tower::street - 0.9f};
    c.FillRect({shaft.x - kLine, shaft.y, shaft.w + 2 * kLine, shaft.h}, ink::outline);
    c.FillGradient(shaft, Hex(0x3a3340), Hex(0x51485a), false);
    for (float x : {shaft.x + 0.12f, shaft.x + shaft.w - 0.16f}) c.FillRect({x, shaft.y, 0.04f, shaft.h}, ink::steel);
    // Unloading chute from the cabin's stop down to the stock's crate at the kerb.
    const float stop = Elevator::startPosY - 0.5f;
    const Vec2 a{Tower::shaftRight, stop + 0.1f}, b{-0.78f, 0.55f};
    c.Line(a, b, 0.26f, ink::outline);
    c.Line(a, b, 0.18f, ink::steel);
    c.Line({a.x, a.y + 0.07f}, {b.x, b.y + 0.07f}, 0.04f, ink::steelDark);
    OutlinedRect(c, {-1.15f, -0.14f, 0.9f, 0.42f}, 0.03f, ink::wood, 0.04f);
    c.FillRect({-1.15f, 0.04f, 0.9f, 0.04f}, ink::woodDark);
    c.FillRect({shaft.x, shaft.y, shaft.w, 0.12f}, ink::outline);
}

void FloorArt::Draw(Canvas& c) {
    const float L = Tower::shaftRight, R = Tower::kitchenRight, y0 = Tower::walk, y1 = Tower::storeyTop - 0.15f;
    const bool odd = index % 2 != 0;
    const Color tile = odd ? Hex(0xf3e3c3) : ink::cream, grout = odd ? Hex(0xe0c99c) : ink::creamDark;
    c.FillRect({L, y0, R - L, y1 - y0}, tile);
    for (float y = y0 + 0.3f; y < y1; y += 0.3f) c.FillRect({L, y, R - L, 0.015f}, grout);
    for (float x = L + 0.3f; x < R; x += 0.3f) c.FillRect({x, y0, 0.015f, y1 - y0}, grout);
    c.FillRect({L, y0, R - L, 0.35f}, odd ? Hex(0x5d8f6b) : Hex(0x4f7f9e));  // wainscot
    // Ceiling beam and the slab the storey stands on.
    c.FillRect({Tower::left, y1, Tower::right - Tower::left, Tower::storeyTop - y1}, ink::brickDark);
    c.FillRect({Tower::left - 0.06f, Tower::storeyBottom, Tower::right - Tower::left + 0.12f, y0 - Tower::storeyBottom},
               ink::outline);
    c.FillRect({Tower::left - 0.03f, Tower::storeyBottom + 0.03f, Tower::right - Tower::left + 0.06f,
                y0 - Tower::storeyBottom - 0.06f}, Hex(0xa8896b));
    for (float x = L; x < R; x += 0.45f) c.FillRect({x, y0 - 0.12f, 0.02f, 0.1f}, Hex(0x8b6f55));
    // Window on the back wall.
    const Rect win{0.05f, 0.35f, 0.85f, 0.7f};
    OutlinedRect(c, win, 0.04f, Hex(0x9fd3f5), kLine);
    c.FillRect({win.x + win.w / 2 - 0.02f, win.y, 0.04f, win.h}, ink::white);
    c.FillRect({win.x, win.y + win.h / 2 - 0.02f, win.w, 0.04f}, ink::white);
    // Hanging lamp.
    c.Line({0.5f + 0.0f, y1}, {0.5f, 1.15f}, 0.02f, ink::outline);
    c.FillPie({0.5f, 1.08f}, 0.17f, 0, 180, ink::outline);
    c.FillPie({0.5f, 1.1f}, 0.14f, 0, 180, ink::basil);
    c.FillCircle({0.5f, 1.07f}, 0.05f, ink::cheese);
    // Shelf with jars.
    c.FillRect({1.15f, 0.72f, 1.1f, 0.06f}, ink::woodDark);
    const Color jars[] = {ink::tomato, ink::basil, ink::cheese, Hex(0xd77a3a)};
    for (int i = 0; i < 4; ++i) OutlinedRect(c, {1.22f + float(i) * 0.26f, 0.78f, 0.17f, 0.24f}, 0.04f, jars[i], 0.02f);
    // Counter with dough and tomatoes.
    OutlinedRect(c, {1.3f, y0, 1.05f, 0.5f}, 0.02f, ink::wood, kLine);
    c.FillRect({1.28f, y0 + 0.45f, 1.09f, 0.08f}, ink::white);
    c.FillRect({1.4f, y0 + 0.12f, 0.85f, 0.02f}, ink::woodDark);
    // Oven: a brick dome with a fire inside (DrawLive).
    c.FillEllipse({2.62f, y0 + 0.55f}, {0.32f, 0.6f}, ink::outline);
    c.FillEllipse({2.62f, y0 + 0.55f}, {0.28f, 0.56f}, Hex(0xb5483a));
    c.FillRect({2.3f, y0, 0.64f, 0.55f}, Hex(0xb5483a));
    c.FillEllipse({2.62f, y0 + 0.35f}, {0.16f, 0.2f}, Hex(0x2b1a12));
    // The manager's office: darker wallpaper, a desk and a picture.
    const Rect office{R, y0, Tower::right - R, y1 - y0};
    c.FillRect(office, odd ? Hex(0x8e6f9e) : Hex(0x6f8e7a));
    for (float x = office.x + 0.12f; x < office.x + office.w; x += 0.24f) c.FillRect({x, y0, 0.05f, y1 - y0}, Color{1, 1, 1, 0.08f});
    c.FillRect({R - 0.03f, y0, 0.06f, y1 - y0}, ink::outline);
    OutlinedRect(c, {3.55f, y0, 0.45f, 0.42f}, 0.02f, ink::woodDark, 0.03f);
    OutlinedRect(c, {3.5f, 0.55f, 0.4f, 0.3f}, 0.02f, ink::gold, 0.025f);
    Pizza(c, {3.7f, 0.7f}, 0.1f, 0.01f);
    // Landing door to the shaft and the storey's number.
    c.FillRect({L - 0.02f, y0, 0.06f, 1.2f}, ink::steelDark);
    OutlinedRect(c, {L + 0.1f, 1.0f, 0.42f, 0.26f}, 0.06f, ink::white, 0.025f);
    Label(c, {L + 0.31f, 1.13f}, std::to_string(index + 1), 0.2f, ink::outline);
}

void FloorArt::DrawLive(Canvas& c) {
    const float y0 = Tower::walk, flicker = 0.9f + 0.1f * std::sin(Clock() * 9 + float(index));
    c.FillEllipse({2.62f, y0 + 0.26f}, {0.11f * flicker, 0.1f * flicker}, Hex(0xff9a2e));
    c.FillEllipse({2.62f, y0 + 0.24f}, {0.06f, 0.05f}, ink::cheese);
}

void CoverArt::Draw(Canvas& c) {
    // Drawn at the cover's place, 0.3 right of the storey's origin.
    const float dx = -0.3f, L = Tower::shaftRight + dx - 0.05f, R = Tower::right + dx, y0 = Tower::walk, y1 = Tower::storeyTop - 0.15f;
    c.FillRect({L, y0, R - L, y1 - y0}, Hex(0x6b4a35));
    for (int i = 0; i < 6; ++i) {
        const float y = y0 + 0.05f + float(i) * 0.31f;
        OutlinedRect(c, {L + 0.05f, y, R - L - 0.1f, 0.24f}, 0.03f, i % 2 ? ink::wood : Hex(0xa86d3b), 0.02f);
        for (float x : {L + 0.25f, R - 0.25f}) c.FillCircle({x, y + 0.12f}, 0.03f, ink::outline);
    }
    c.Line({L + 0.1f, y0 + 0.1f}, {R - 0.1f, y1 - 0.1f}, 0.12f, Shade(ink::wood, 0.8f));
    c.Line({L + 0.1f, y1 - 0.1f}, {R - 0.1f, y0 + 0.1f}, 0.12f, Shade(ink::wood, 0.8f));
    // Notice for the price and a padlock above it.
    OutlinedRect(c, Box(0, 0.2f, 2.2f, 0.5f), 0.06f, ink::panel, 0.03f);
    OutlinedRect(c, Box(0, 0.98f, 0.34f, 0.26f), 0.05f, ink::gold, 0.025f);
    c.StrokeEllipse({0, 1.12f}, {0.11f, 0.14f}, 0.05f, ink::outline);
    c.FillCircle({0, 0.96f}, 0.04f, ink::outline);
}

void RoofArt::Draw(Canvas& c) {
    const float y0 = Tower::storeyBottom;
    c.FillRect({Tower::left - 0.15f, y0, Tower::right - Tower::left + 0.3f, 0.3f}, ink::outline);
    c.FillRect({Tower::left - 0.12f, y0 + 0.03f, Tower::right - Tower::left + 0.24f, 0.24f}, ink::brickDark);
    // The elevator's machine room with its pulley.
    OutlinedRect(c, {Tower::shaftLeft - 0.05f, y0 + 0.3f, 1.2f, 0.75f}, 0.03f, ink::steel, 0.04f);
    c.FillCircle({-2.2f, y0 + 0.75f}, 0.2f, ink::outline);
    c.FillCircle({-2.2f, y0 + 0.75f}, 0.16f, ink::steelDark);
    // Chimney (its smoke and the pulley's spokes are DrawLive's).
    OutlinedRect(c, {3.1f, y0 + 0.3f, 0.4f, 0.85f}, 0.0f, ink::brick, 0.04f);
    // A giant pizza slice on two posts.
    c.FillRect({0.25f, y0 + 0.3f, 0.07f, 0.55f}, ink::steelDark);
    c.FillRect({1.45f, y0 + 0.3f, 0.07f, 0.55f}, ink::steelDark);
    c.FillTriangle({-0.2f, y0 + 1.75f}, {1.95f, y0 + 1.75f}, {0.88f, y0 + 0.75f}, ink::outline);
    c.FillTriangle({-0.1f, y0 + 1.7f}, {1.85f, y0 + 1.7f}, {0.88f, y0 + 0.85f}, ink::cheese);
    c.FillRect({-0.2f, y0 + 1.65f, 2.15f, 0.18f}, ink::crust);
    for (Vec2 p : {Vec2{0.5f, 1.45f}, Vec2{1.2f, 1.5f}, Vec2{0.9f, 1.15f}}) c.FillCircle({p.x, y0 + p.y}, 0.1f, ink::tomato);
}

void RoofArt::DrawLive(Canvas& c) {
    const float y0 = Tower::storeyBottom, spin = Clock() * 90;
    c.FillPie({-2.2f, y0 + 0.75f}, 0.14f, spin, 40, ink::steel);
    c.FillPie({-2.2f, y0 + 0.75f}, 0.14f, spin + 180, 40, ink::steel);
    for (int i = 0; i < 3; ++i) {
        const float t = std::fmod(Clock() * 0.4f + float(i) / 3, 1.0f);
        c.FillCircle({3.3f + t * 0.4f, y0 + 1.3f + t * 1.1f}, 0.12f + t * 0.15f, Color{0.95f, 0.93f, 0.9f, 0.7f * (1 - t)});
    }
}

void CabinArt::Draw(Canvas& c) {
    const Rect cab{-0.48f, -0.55f, 0.96f, 1.08f};
    c.FillRect({-0.04f, cab.y + cab.h, 0.08f, 0.14f}, ink::outline);  // hanger
    OutlinedRect(c, cab, 0.06f, ink::steel, 0.05f);
    c.FillRect({cab.x + 0.08f, cab.y + 0.08f, cab.w - 0.16f, cab.h - 0.22f}, Hex(0xffe3a3));
    c.FillRect({cab.x, cab.y + cab.h - 0.12f, cab.w, 0.12f}, ink::tomato);
    // Pizza boxes inside while it carries value.
    const Elevator* e = gameObject().GetComponent<Elevator>();
    if (e && e->totalValueTaked > 0) {
        PizzaBox(c, Box(-0.15f, -0.37f, 0.42f, 0.2f), 0.02f);
        PizzaBox(c, Box(0.18f, -0.37f, 0.42f, 0.2f), 0.02f);
        PizzaBox(c, Box(0.0f, -0.17f, 0.42f, 0.2f), 0.02f);
    }
    c.FillRect({cab.x + 0.06f, cab.y + 0.05f, 0.05f, cab.h - 0.2f}, ink::steelDark);
    c.FillRect({cab.x + cab.w - 0.11f, cab.y + 0.05f, 0.05f, cab.h - 0.2f}, ink::steelDark);
}

void StockArt::Draw(Canvas& c) {
    const auto* stock = gameObject().GetComponent<PizzaForDelivery>();
    const double value = stock ? stock->totalPizzaValue : 0;
    const int boxes = value <= 0 ? 0 : std::clamp(int(std::log10(value + 1)) + 1, 1, 5);
    for (int i = 0; i < boxes; ++i) PizzaBox(c, Box(0, 0.13f + float(i) * 0.17f - 0.07f, 0.62f - float(i % 2) * 0.06f, 0.16f), 0.02f);
}

}  // namespace pizzeria::art
