/*
 * Gives the scene art its shared shapes, text outlines and animation steps. Outlined shapes are
 * painted back to front: an enlarged copy in the outline colour goes down first and the fill
 * covers its middle. Animated art turns a time into a whole step with BeatStep, gets the angle to
 * draw from StepAngle, and folds the same step into a picture key with KeyOf.
 */
#include "scenes/art/art_kit.h"

#include "platform/world.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/time.h"

namespace pizzeria::art {

void Padlock(Canvas& c, Vec2 center, float r) {
    c.FillCircle(center, r, ink::outline);
    const float w = r * 0.9f, h = r * 0.62f;
    // The shackle: an arch over the body (y grows upwards in both the world's and the interface's units).
    c.StrokeEllipse({center.x, center.y + h * 0.25f}, {w * 0.3f, r * 0.42f}, r * 0.16f, ink::white);
    // Painted after the shackle, so the body hides the lower half of the ellipse and only the arch
    // shows.
    c.FillRoundedRect({center.x - w / 2, center.y - h * 0.7f, w, h}, r * 0.12f, ink::white);
    c.FillCircle({center.x, center.y - h * 0.38f}, r * 0.1f, ink::outline);
}

void OutlinedRect(Canvas& c, Rect r, float radius, Color fill, float line) {
    const Rect outer{r.x - line, r.y - line, r.w + 2 * line, r.h + 2 * line};
    if (radius > 0) {
        // The corner radius grows along with the rectangle, which keeps the outline equally wide
        // round the corners.
        c.FillRoundedRect(outer, radius + line, ink::outline);
        c.FillRoundedRect(r, radius, fill);
    } else {
        c.FillRect(outer, ink::outline);
        c.FillRect(r, fill);
    }
}

void OutlinedEllipse(Canvas& c, Vec2 center, Vec2 radii, Color fill, float line) {
    c.FillEllipse(center, {radii.x + line, radii.y + line}, ink::outline);
    c.FillEllipse(center, radii, fill);
}

void Pizza(Canvas& c, Vec2 p, float r, float line) {
    OutlinedEllipse(c, p, {r, r * 0.8f}, ink::crust, line);
    c.FillEllipse(p, {r * 0.82f, r * 0.64f}, ink::tomato);
    c.FillEllipse({p.x - r * 0.1f, p.y + r * 0.05f}, {r * 0.62f, r * 0.45f}, ink::cheese);
    const Vec2 spots[] = {{-0.4f, 0.15f}, {0.35f, 0.25f}, {0.1f, -0.3f}, {-0.2f, -0.2f}, {0.45f, -0.1f}};
    // Spots are fractions of the radius, with y squashed by 0.8 like the crust: {0.35, 0.25} on a
    // radius of 1 lands at (0.35, 0.2).
    for (Vec2 s : spots) c.FillCircle({p.x + s.x * r, p.y + s.y * r * 0.8f}, r * 0.12f, ink::tomato);
    c.FillEllipse({p.x + 0.05f * r, p.y + 0.4f * r}, {r * 0.12f, r * 0.07f}, ink::basil);
}

void PizzaBox(Canvas& c, Rect r, float line) {
    OutlinedRect(c, r, r.h * 0.08f, Hex(0xd9a766), line);
    c.FillRect({r.x, r.y + r.h * 0.72f, r.w, r.h * 0.1f}, Hex(0xb98446));
    c.FillCircle({r.x + r.w / 2, r.y + r.h * 0.38f}, r.h * 0.22f, ink::tomato);
    c.FillCircle({r.x + r.w / 2, r.y + r.h * 0.38f}, r.h * 0.12f, ink::cheese);
}

void Label(Canvas& c, Vec2 center, const std::string& text, float size, Color color, platform::render::HAlign align,
           Color outline) {
    platform::render::TextStyle s;
    s.fontSize = size;
    s.color = color;
    s.hAlign = align;
    s.wrap = false;
    s.outline = outline;
    c.DrawText({center.x, center.y, 0, 0}, text, s);
}

Color OutlineFor(Color text) {
    // Weighted brightness, alpha ignored: cheese comes to about 0.78 and gets the outline, tomato
    // to about 0.41 and gets none.
    const float light = 0.2126f * text.r + 0.7152f * text.g + 0.0722f * text.b;
    return light > 0.55f ? ink::outline : Color{0, 0, 0, 0};
}

void OutlineText(platform::Text* text) {
    if (!text) return;
    auto* layout = text->gameObject().GetComponent<platform::render::TextLayoutOptions>();
    const Color outline = OutlineFor(text->color);
    // A clear outline is not worth a new component, but existing options are still overwritten, so
    // a label turned dark loses its old outline.
    if (!layout && outline.a == 0) return;
    if (!layout) layout = text->gameObject().AddComponent<platform::render::TextLayoutOptions>();
    layout->outline = outline;
}

void OutlineTexts(platform::World& world) {
    for (const auto& o : world.objects())
        if (!o->IsDestroyed()) OutlineText(o->GetComponent<platform::Text>());
}

uint64_t KeyOf(std::initializer_list<float> numbers) {
    uint64_t h = 1469598103934665603ull;
    for (float f : numbers) {
        // Hashes the bits of the float, so the order of the numbers counts and 0 differs from -0.
        uint32_t u;
        std::memcpy(&u, &f, 4);
        h = (h ^ u) * 1099511628211ull;
    }
    // The lowest bit is forced on, which rules out a key of 0.
    return h | 1;
}

float Beat(float radians, int steps) {
    const float step = 6.2831853f / float(steps);
    return std::floor(radians / step) * step;
}

int BeatStep(float radians, int steps) {
    const double turns = std::floor(double(radians) / (2 * std::numbers::pi) * steps);
    // Wraps the count into one turn: 7 radians at 16 steps floor to 17 and give 1. fmod keeps the
    // sign, so -0.1 radians give -1, which the return moves up to 15.
    const double step = std::fmod(turns, double(steps));
    return int(step < 0 ? step + steps : step);
}

float StepAngle(int step, int steps) { return 6.2831853f / float(steps) * float(step); }

float Clock() { return platform::Time::time(); }

}  // namespace pizzeria::art
