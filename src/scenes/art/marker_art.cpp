/*
 * Paints the game world's markers as layered shapes about a local origin with y pointing up; the
 * order of calls in a Draw decides what covers what. Moving markers take their phase from Clock()
 * and store nothing between draws. Where PoseKey is computed from values, they are the ones Draw
 * uses, shared through Bob or Step, so a new input to such a Draw has to enter its key as well.
 * HandArt and AuraArt follow the clock without steps and override no key.
 */
#include "scenes/art/marker_art.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/render/text_layout.h"
#include "platform/widgets.h"

namespace pizzeria::art {
namespace {

void Arrow(Canvas& c, Vec2 p, float s, Color fill) {
    const Vec2 shape[7] = {{p.x, p.y + 0.3f * s},          {p.x + 0.22f * s, p.y + 0.05f * s},
                           {p.x + 0.09f * s, p.y + 0.05f * s}, {p.x + 0.09f * s, p.y - 0.25f * s},
                           {p.x - 0.09f * s, p.y - 0.25f * s}, {p.x - 0.09f * s, p.y + 0.05f * s},
                           {p.x - 0.22f * s, p.y + 0.05f * s}};
    Vec2 outer[7];
    // The outline is the arrow scaled about p: at s = 1 the tip moves from 0.3 to 0.354 and the
    // head's half-width from 0.22 to 0.268. It is filled first, or it would cover the coloured
    // arrow.
    for (int i = 0; i < 7; ++i) outer[i] = {p.x + (shape[i].x - p.x) * 1.22f, p.y + (shape[i].y - p.y) * 1.18f};
    c.FillPolygon({outer[0], outer[1], outer[2], outer[3], outer[4], outer[5], outer[6]}, ink::outline);
    c.FillPolygon({shape[0], shape[1], shape[2], shape[3], shape[4], shape[5], shape[6]}, fill);
}

void Bolt(Canvas& c, Vec2 p, float s, Color fill) {
    c.FillPolygon({{p.x + 0.05f * s, p.y + 0.5f * s},
                   {p.x - 0.25f * s, p.y - 0.05f * s},
                   {p.x - 0.02f * s, p.y - 0.05f * s},
                   {p.x - 0.1f * s, p.y - 0.5f * s},
                   {p.x + 0.25f * s, p.y + 0.1f * s},
                   {p.x + 0.02f * s, p.y + 0.1f * s}},
                  fill);
}
}  // namespace

void PileArt::Draw(Canvas& c) {
    // Feet of the pile are on the storey's walking line, 0.55 below the origin.
    const float base = -0.55f;
    PizzaBox(c, Box(0, base + 0.08f, 0.42f, 0.15f), 0.02f);
    PizzaBox(c, Box(0.02f, base + 0.23f, 0.4f, 0.15f), 0.02f);
    PizzaBox(c, Box(-0.01f, base + 0.38f, 0.38f, 0.15f), 0.02f);
}

uint64_t BadgeArt::PoseKey() const { return KeyOf({size.x, size.y, fill.r, fill.g, fill.b, fill.a}); }

void BadgeArt::Draw(Canvas& c) {
    // The shadow is 0.03 larger on each side and 0.02 lower, so it shows 0.05 below the plate and
    // 0.01 above. Its radius grows by the same 0.03 to keep the rim even round the ends.
    c.FillRoundedRect(Box(0, -0.02f, size.x + 0.06f, size.y + 0.06f), size.y / 2 + 0.03f, Color{0, 0, 0, 0.25f});
    c.FillRoundedRect(Box(0, 0, size.x, size.y), size.y / 2, fill);
}

float ArrowArt::Bob() const { return std::sin(Beat(Clock() * 5)) * 0.07f; }

uint64_t ArrowArt::PoseKey() const { return KeyOf({Bob()}); }

void ArrowArt::Draw(Canvas& c) {
    const float bob = Bob();
    Arrow(c, {0, bob}, 1, ink::green);
    Arrow(c, {0, bob + 0.02f}, 0.55f, Hex(0x8fe07a));
}

void HandArt::Draw(Canvas& c) {
    // One tap takes 1 / 1.6 = 0.625 of a clock unit. In its first 0.3, half a sine wave moves the
    // hand down by up to 0.08 and back to zero, so there is no jump when the rest begins.
    const float t = std::fmod(Clock() * 1.6f, 1.0f), press = t < 0.3f ? std::sin(t / 0.3f * 3.14159f) * 0.08f : 0;
    const float y = -press;
    // Where the finger lands, a red ring spreads: it reads on the light walls as on the dark shaft.
    if (t < 0.45f)
        c.StrokeEllipse({-0.035f, -0.34f}, {0.09f + t * 0.32f, 0.055f + t * 0.2f}, 0.035f,
                        Color{ink::tomato.r, ink::tomato.g, ink::tomato.b, 0.95f - t * 2});
    // A pointing hand, the finger down: palm, thumb, finger and cuff, first as one dark silhouette (its shadow,
    // then its outline), then filled, so the parts read as one hand.
    const Rect palm{-0.15f, y + 0.0f, 0.3f, 0.28f}, thumb{0.1f, y + 0.05f, 0.11f, 0.15f}, finger{-0.09f, y - 0.3f, 0.11f, 0.36f},
        cuff{-0.14f, y + 0.26f, 0.28f, 0.1f};
    constexpr float kEdge = 0.045f;
    auto grown = [](Rect r, float k) { return Rect{r.x - k, r.y - k, r.w + 2 * k, r.h + 2 * k}; };
    auto moved = [](Rect r, Vec2 d) { return Rect{r.x + d.x, r.y + d.y, r.w, r.h}; };
    const Color shadow{0, 0, 0, 0.3f};
    // Each layer is finished for all four parts before the next begins; done part by part, a
    // shadow or outline would cut across its neighbours.
    for (const Rect& r : {palm, thumb, finger, cuff}) c.FillRoundedRect(moved(grown(r, kEdge), {0.05f, -0.05f}), 0.06f, shadow);
    for (const Rect& r : {palm, thumb, finger, cuff}) c.FillRoundedRect(grown(r, kEdge), 0.06f + kEdge, ink::outline);
    c.FillRoundedRect(palm, 0.1f, ink::white);
    c.FillRoundedRect(thumb, 0.05f, ink::white);
    c.FillRoundedRect(finger, 0.055f, ink::white);
    for (int i = 0; i < 2; ++i) {  // the curled fingers' creases
        const float x = 0.0f + 0.06f * float(i);
        c.Line({x, y + 0.05f}, {x, y + 0.17f}, 0.022f, ink::creamDark);
    }
    c.FillRoundedRect(cuff, 0.03f, ink::blue);
}

void AuraArt::Draw(Canvas& c) {
    const float t = Clock();
    const float pulse = 0.85f + 0.15f * std::sin(t * 6);
    c.FillEllipse({0, 0}, {0.55f * pulse, 0.75f * pulse}, Color{1.0f, 0.85f, 0.25f, 0.25f});
    c.FillEllipse({0, 0}, {0.4f * pulse, 0.6f * pulse}, Color{1.0f, 0.9f, 0.4f, 0.3f});
    for (int i = 0; i < 8; ++i) {
        const float a = t * 60 + float(i) * 45;
        c.FillPie({0, 0}, 0.8f, a, 10, Color{1.0f, 0.8f, 0.2f, 0.22f});
    }
    for (int i = 0; i < 4; ++i) {
        // The sparks share one rise, a quarter of it apart. Opacity 1 - k reaches zero at the top,
        // which hides the jump back to the bottom.
        const float k = std::fmod(t * 0.8f + float(i) / 4, 1.0f);
        c.FillCircle({(float(i) - 1.5f) * 0.22f, -0.4f + k * 1.2f}, 0.04f, Color{1, 0.95f, 0.5f, 1 - k});
    }
}

int ZzzArt::Step() const { return BeatStep(Clock() * 0.5f * 6.2831853f, kSteps); }

uint64_t ZzzArt::PoseKey() const { return KeyOf({float(Step())}); }

void ZzzArt::Draw(Canvas& c) {
    // The letters are a third of the rise apart: at step 12 turn is 0.5 and k is 0.5, 0.83 and
    // 0.17. Opacity stays full up to k = 0.6, then falls to zero before the letter starts again
    // below.
    const float turn = float(Step()) / kSteps;
    for (int i = 0; i < 3; ++i) {
        const float k = std::fmod(turn + float(i) / 3, 1.0f);
        // A drawn letter, not a text: it rises and grows from a size no label is drawn at.
        const float size = 0.16f + k * 0.14f, w = size * 0.46f, h = size * 0.5f;
        const Vec2 at{k * 0.25f, k * 0.45f - size * 0.08f};
        c.Polyline({{at.x - w / 2, at.y + h / 2}, {at.x + w / 2, at.y + h / 2}, {at.x - w / 2, at.y - h / 2}, {at.x + w / 2, at.y - h / 2}},
                   size * 0.13f, Color{0.25f, 0.3f, 0.55f, std::min(1.0f, (1 - k) * 2.5f)});
    }
}

// Rounds the Image's fill to a whole step, so 0.256 gives 26. Without an Image the bar is empty,
// and the clamp holds out-of-range fills to 0 or 100.
int BarArt::Step() const {
    const auto* img = gameObject().GetComponent<platform::Image>();
    const float fill = img ? std::clamp(img->fillAmount(), 0.0f, 1.0f) : 0;
    return int(std::lround(fill * kSteps));
}

uint64_t BarArt::PoseKey() const { return KeyOf({float(Step())}); }

void BarArt::Draw(Canvas& c) {
    const float fill = float(Step()) / kSteps;
    const Rect r = Box(0, 0, 0.8f, 0.14f);
    OutlinedRect(c, r, 0.07f, Hex(0x2b2320), 0.03f);
    if (fill > 0) c.FillRoundedRect({r.x + 0.02f, r.y + 0.02f, (r.w - 0.04f) * fill, r.h - 0.04f}, 0.05f, ink::green);
    c.FillRect({r.x + 0.06f, r.y + r.h - 0.05f, (r.w - 0.12f) * fill, 0.02f}, Color{1, 1, 1, 0.35f});
}

uint64_t WorldButtonArt::PoseKey() const {
    const bool greyed = interactable && !interactable();
    // The label's hash is multiplied by an odd constant before it is mixed with the other values;
    // the final | 1 means the key is never zero.
    return (KeyOf({float(kind), size.x, size.y, greyed ? 1.0f : 0.0f}) ^ std::hash<std::string>{}(label) * 0x9e3779b97f4a7c15ull) | 1;
}

float WorldButtonArt::LabelSize() const {
    const float tall = size.y * 0.55f;
    // Measured at a large size, where the font's widths are exact, and scaled down.
    const float width = platform::render::TextMetrics::Active().Advance(label, 100) * tall / 100;
    const float room = size.x * 0.84f;
    // At the default size tall is 0.231 and room 1.008, so a label 600 wide at size 100 would take
    // 1.386 and is drawn at 0.168 instead. The division runs just when width exceeds room, so
    // width is above zero there.
    return width > room ? tall * room / width : tall;
}

void WorldButtonArt::Draw(Canvas& c) {
    const Rect r = Box(0, 0, size.x, size.y);
    Color fill = ink::green, edge = ink::greenDark;
    if (kind == Kind::Level) fill = ink::blue, edge = ink::blueDark;
    if (kind == Kind::Boost) fill = ink::gold, edge = ink::goldDark;
    if (kind == Kind::Ad) fill = Hex(0x9b59d0), edge = Hex(0x6d3a99);
    // Comes after the kinds so that grey replaces their colours; a button without an interactable
    // callback counts as enabled.
    if (interactable && !interactable()) fill = Hex(0x9a948c), edge = Hex(0x6f6a64);  // disabled-looking
    const float radius = std::min(r.w, r.h) / 2;
    // The edge sits 0.04 lower than the face and shows as a lip beneath it. A radius of half the
    // shorter side makes a button with equal sides round.
    c.FillRoundedRect({r.x - 0.03f, r.y - 0.07f, r.w + 0.06f, r.h + 0.09f}, radius + 0.03f, ink::outline);
    c.FillRoundedRect({r.x, r.y - 0.04f, r.w, r.h}, radius, edge);
    c.FillRoundedRect({r.x, r.y, r.w, r.h}, radius, fill);
    c.FillRoundedRect({r.x + 0.06f, r.y + r.h * 0.55f, r.w - 0.12f, r.h * 0.3f}, radius * 0.5f, Color{1, 1, 1, 0.25f});
    if (kind == Kind::Boost) Bolt(c, {0, 0}, std::min(r.w, r.h) * 0.8f, ink::white);
    if (kind == Kind::Ad) {
        c.FillTriangle({-0.07f, -0.1f}, {-0.07f, 0.1f}, {0.1f, 0}, ink::white);
    }
    if (!label.empty()) {
        const float s = LabelSize();
        Label(c, {0.01f, -0.03f}, label, s, Color{0, 0, 0, 0.3f});
        Label(c, {0, 0}, label, s, ink::white, platform::render::HAlign::Center, OutlineFor(ink::white));
    }
    if (interactable && !interactable()) Padlock(c, {r.x, r.y + r.h / 2}, std::min(r.h * 0.5f, 0.16f));  // at its left end
}

}  // namespace pizzeria::art
