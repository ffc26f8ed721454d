/*
 * Paints the menu's pictures, from the town backdrop to the text field, placing everything from
 * the edges or centre of localRect() with y pointing up. Shapes are laid down from back to front,
 * so moving a call changes what hides what. State is read afresh while drawing: from callbacks
 * such as chosen and on, from Clock(), or from components on the same object and its parent.
 * MenuBackdropArt::Settle has a different job: it updates the layout before the drawing starts.
 */
#include "scenes/art/menu_art.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/render/text_layout.h"
#include "platform/render/ui_rect.h"
#include "platform/widgets.h"
#include "scenes/art/menu_dressing.h"
#include "scenes/field_focus.h"
#include "toolkit/input_field.h"

namespace pizzeria::art {
namespace {
const Color kDusk = Hex(0xf59e5b), kNight = Hex(0x4d6fb8), kTown = Hex(0x8d6a9f), kTownDark = Hex(0x6c5080);
const Color kLit = Hex(0xffe08a);

void Cloud(Canvas& c, Vec2 p, float s) {
    const Color w{1, 0.97f, 0.92f, 0.9f};
    c.FillEllipse({p.x, p.y}, {s * 1.4f, s * 0.55f}, w);
    c.FillCircle({p.x - s * 0.5f, p.y + s * 0.25f}, s * 0.5f, w);
    c.FillCircle({p.x + s * 0.35f, p.y + s * 0.35f}, s * 0.62f, w);
}

// The pizza tower: stacked kitchen floors with lit windows, a roof sign with a pizza on it.
void Tower(Canvas& c, float cx, float ground, float w, int floors) {
    // Floors and windows scale with w, but the outlines, roof slab and sign height are fixed. At w
    // = 170 a floor is 105.4 high, so three floors put the roof 316.2 above the ground.
    const float fh = w * 0.62f, line = 6;
    for (int i = 0; i < floors; ++i) {
        const Rect f = Box(cx, ground + fh * (float(i) + 0.5f), w, fh);
        OutlinedRect(c, f, 6, i % 2 ? ink::brickDark : ink::brick, line);
        for (int k = 0; k < 2; ++k) {
            const Rect win = Box(cx + (k ? w * 0.22f : -w * 0.22f), f.y + fh * 0.5f, w * 0.28f, fh * 0.5f);
            OutlinedRect(c, win, 4, kLit, 4);
            c.FillRect({win.x, win.y + win.h * 0.45f, win.w, 4}, ink::outline);
        }
    }
    const float top = ground + fh * float(floors);
    OutlinedRect(c, Box(cx, top + 14, w + 24, 28), 8, ink::woodDark, line);
    OutlinedRect(c, Box(cx, top + 80, w * 0.9f, 90), 14, ink::cream, line);
    Pizza(c, {cx, top + 80}, 34, 4);
}

void Scooter(Canvas& c, Vec2 p, float s) {
    // p is the point on the ground midway between the wheels: their centres are 0.18 s above it
    // and their radius is 0.2 s, so they dip just below it.
    OutlinedEllipse(c, {p.x - s * 0.55f, p.y + s * 0.18f}, {s * 0.2f, s * 0.2f}, ink::asphalt, 5);
    OutlinedEllipse(c, {p.x + s * 0.55f, p.y + s * 0.18f}, {s * 0.2f, s * 0.2f}, ink::asphalt, 5);
    OutlinedRect(c, Box(p.x, p.y + s * 0.45f, s * 1.1f, s * 0.35f), s * 0.15f, ink::tomato, 5);
    PizzaBox(c, Box(p.x - s * 0.35f, p.y + s * 0.85f, s * 0.5f, s * 0.4f), 4);
    c.Line({p.x + s * 0.45f, p.y + s * 0.6f}, {p.x + s * 0.6f, p.y + s * 1.1f}, 10, ink::outline);
}

// The three bands of a flag, across (horizontal) or down (vertical), in a rect.
void Bands(Canvas& c, Rect r, const Color (&colors)[3], bool vertical, float middle = 1.0f / 3) {
    // The two outer bands share what the middle leaves: a middle of 0.5 gives 0.25, 0.5 and 0.25,
    // starting at 0, 0.25 and 0.75.
    const float side = (1 - middle) / 2;
    const float parts[3] = {side, middle, side};
    float at = 0;
    for (int i = 0; i < 3; ++i) {
        // Colours run from the left, or from the top, which is why the horizontal case subtracts
        // from 1. The extra unit of size overlaps a neighbouring band so that no seam shows
        // between them.
        if (vertical) c.FillRect({r.x + r.w * at, r.y, r.w * parts[i] + 1, r.h}, colors[i]);
        else c.FillRect({r.x, r.y + r.h * (1 - at - parts[i]), r.w, r.h * parts[i] + 1}, colors[i]);
        at += parts[i];
    }
}

void UnionFlag(Canvas& c, Rect r) {
    const Color blue = Hex(0x1f3f8f), red = Hex(0xd22631), white = ink::white;
    c.FillRect(r, blue);
    const Vec2 a{r.x, r.y}, b{r.x + r.w, r.y + r.h}, d{r.x, r.y + r.h}, e{r.x + r.w, r.y};
    // Diagonals go under the upright cross, and white under red, so each red stroke keeps a white
    // border. Widths are shares of the height on both axes, which gives the two arms of the cross
    // equal thickness.
    c.Line(a, b, r.h * 0.2f, white);
    c.Line(d, e, r.h * 0.2f, white);
    c.Line(a, b, r.h * 0.07f, red);
    c.Line(d, e, r.h * 0.07f, red);
    const Vec2 m = r.center();
    c.FillRect(Box(m.x, m.y, r.w, r.h * 0.34f), white);
    c.FillRect(Box(m.x, m.y, r.h * 0.34f, r.h), white);
    c.FillRect(Box(m.x, m.y, r.w, r.h * 0.2f), red);
    c.FillRect(Box(m.x, m.y, r.h * 0.2f, r.h), red);
}
}  // namespace

// Does nothing when there is no parent or the parent has no MenuLayout.
void MenuBackdropArt::Settle() {
    // The screen's shape is known now, so the menu settles its layout before anything draws.
    if (auto* parent = gameObject().transform().parent())
        if (auto* layout = parent->gameObject().GetComponent<MenuLayout>()) layout->Update();
}

void MenuBackdropArt::Draw(Canvas& c) {
    const Rect r = localRect();
    // The street takes a fifth of the height, up to 330: 216 of 1080, but 330 of 1920 rather than
    // 384.
    const float ground = r.y + std::min(r.h * 0.2f, 330.0f);
    c.FillGradient({r.x, ground, r.w, r.y + r.h - ground}, kDusk, kNight);
    const Vec2 sun{r.x + r.w * 0.8f, ground + (r.y + r.h - ground) * 0.55f};
    c.FillCircle(sun, 190, Color{1, 0.9f, 0.6f, 0.25f});
    c.FillCircle(sun, 120, Hex(0xffd27a));
    const float t = Clock();
    // The clouds drift a whole pixel at a time, so the picture changes only when they have moved one.
    const float pixel = c.transform().a > 0 ? 1 / c.transform().a : 1;
    // Rounds to whole pixels in local units: at a scale of 0.5 a pixel is 2 units, so 101.3
    // becomes 102. A scale of zero or less falls back to one unit, which avoids dividing by zero.
    auto onPixel = [pixel](float x) { return std::round(x / pixel) * pixel; };
    // The path runs from 200 left of the rect to 200 right of it. The larger cloud reaches 1.4 *
    // 90 = 126 from its centre, so it wraps round while out of sight.
    Cloud(c, {onPixel(r.x + std::fmod(r.w * 0.2f + t * 12, r.w + 400) - 200), r.y + r.h * 0.86f}, 90);
    Cloud(c, {onPixel(r.x + std::fmod(r.w * 0.7f + t * 8, r.w + 400) - 200), r.y + r.h * 0.7f}, 70);
    // The town behind the street.
    for (int i = 0; i * 150.0f < r.w + 150; ++i) {
        // Heights come from the index, not from chance, so the skyline is the same at every draw:
        // 180, 360, 240, 420, 300, then again. Houses are 140 wide and 150 apart, leaving gaps of
        // 10.
        const float h = 180 + float((i * 53) % 5) * 60, x = r.x + float(i) * 150;
        c.FillRect({x, ground, 140, h}, i % 2 ? kTown : kTownDark);
        // Leaves a window dark when its summed position is divisible by 3. This depends on place
        // alone, so the windows do not flicker between draws.
        for (float wy = ground + 50; wy < ground + h - 40; wy += 70)
            for (float wx = x + 25; wx < x + 120; wx += 50)
                if (int(wx + wy) % 3) c.FillRect({wx, wy, 26, 34}, Color{kLit.r, kLit.g, kLit.b, 0.8f});
    }
    // The street, with the pavement along it.
    c.FillRect({r.x, r.y, r.w, ground - r.y}, ink::asphalt);
    c.FillRect({r.x, ground - 30, r.w, 30}, ink::steel);
    c.FillRect({r.x, ground - 36, r.w, 6}, ink::outline);
    for (float x = r.x + 30; x < r.x + r.w; x += 160) c.FillRect({x, r.y + (ground - r.y) * 0.55f, 90, 12}, Hex(0xe8d27a));
    // A wide screen has less height to spare, so the tower gets three floors instead of six. Tower
    // and scooter both stand at ground - 30, the lower edge of the pavement.
    const bool wide = r.w > r.h;
    Tower(c, r.x + (wide ? r.w * 0.06f : r.w * 0.11f), ground - 30, 170, wide ? 3 : 6);
    Scooter(c, {r.x + r.w * (wide ? 0.93f : 0.88f), ground - 30}, 110);
}

void TitleArt::Draw(Canvas& c) {
    const Rect r = localRect();
    const Vec2 top{r.center().x, r.y + r.h - 110};
    const float w = std::min(r.w, 860.0f);
    // Ribbon ends folded behind the band.
    for (float side : {-1.0f, 1.0f}) {
        // side mirrors the x offsets, so one shape serves both ends. The middle point stays at 70
        // while the tips reach 110, which cuts the notch; the tips end 90 beyond w / 2.
        const float x = top.x + side * (w / 2 - 20);
        c.FillPolygon({{x, top.y - 70}, {x + side * 110, top.y - 70}, {x + side * 70, top.y - 20}, {x + side * 110, top.y + 30},
                       {x, top.y + 30}},
                      ink::outline);
        c.FillPolygon({{x, top.y - 62}, {x + side * 96, top.y - 62}, {x + side * 60, top.y - 20}, {x + side * 96, top.y + 22},
                       {x, top.y + 22}},
                      ink::brickDark);
    }
    OutlinedRect(c, Box(top.x, top.y, w - 80, 170), 40, ink::tomato, 8);
    c.FillRoundedRect(Box(top.x, top.y + 45, w - 130, 40), 20, Color{1, 1, 1, 0.22f});
    // A pizza on its plate under the name.
    const Vec2 p{top.x, r.y + 150};
    c.FillEllipse({p.x, p.y - 95}, {190, 40}, Color{0, 0, 0, 0.18f});
    OutlinedEllipse(c, {p.x, p.y - 20}, {220, 120}, ink::white, 6);
    Pizza(c, p, 150, 7);
}

void FlagArt::Draw(Canvas& c) {
    const Rect r = localRect();
    const Rect f{r.x + 8, r.y + 8, r.w - 16, r.h - 16};
    // The gold starts 6 outside the rect and the dark frame 2 inside it, so a ring 8 wide shows
    // round the chosen flag. Without a callback no flag is marked.
    if (chosen && chosen()) c.FillRoundedRect({r.x - 6, r.y - 6, r.w + 12, r.h + 12}, 18, ink::gold);
    c.FillRoundedRect({f.x - 6, f.y - 6, f.w + 12, f.h + 12}, 12, ink::outline);
    switch (country) {
        case Country::Dutch: Bands(c, f, {Hex(0xae1c28), ink::white, Hex(0x21468b)}, false); break;
        case Country::English: UnionFlag(c, f); break;
        case Country::French: Bands(c, f, {Hex(0x0055a4), ink::white, Hex(0xef4135)}, true); break;
        case Country::German: Bands(c, f, {Hex(0x1a1a1a), Hex(0xdd0000), Hex(0xffce00)}, false); break;
        case Country::Italian: Bands(c, f, {Hex(0x009246), ink::white, Hex(0xce2b37)}, true); break;
        case Country::Spanish: Bands(c, f, {Hex(0xaa151b), Hex(0xf1bf00), Hex(0xaa151b)}, false, 0.5f); break;
    }
    c.FillRect({f.x, f.y + f.h * 0.62f, f.w, f.h * 0.2f}, Color{1, 1, 1, 0.18f});
}

void SoundSwitchArt::Draw(Canvas& c) {
    const Rect r = localRect();
    // With no callback the switch shows as on.
    const bool isOn = !on || on();
    const Vec2 m = r.center();
    const float R = std::min(r.w, r.h) / 2;
    OutlinedEllipse(c, {m.x, m.y - 6}, {R, R}, isOn ? ink::greenDark : Hex(0x6f6a64), 7);
    c.FillCircle({m.x, m.y}, R - 6, isOn ? ink::green : Hex(0x9a948c));
    c.FillEllipse({m.x, m.y + R * 0.45f}, {R * 0.6f, R * 0.25f}, Color{1, 1, 1, 0.22f});
    const Color icon = ink::white;
    if (music) {
        c.FillEllipse({m.x - R * 0.28f, m.y - R * 0.32f}, {R * 0.2f, R * 0.15f}, icon);
        c.FillEllipse({m.x + R * 0.28f, m.y - R * 0.2f}, {R * 0.2f, R * 0.15f}, icon);
        c.Line({m.x - R * 0.1f, m.y - R * 0.3f}, {m.x - R * 0.1f, m.y + R * 0.42f}, 8, icon);
        c.Line({m.x + R * 0.46f, m.y - R * 0.18f}, {m.x + R * 0.46f, m.y + R * 0.54f}, 8, icon);
        c.Line({m.x - R * 0.1f, m.y + R * 0.42f}, {m.x + R * 0.46f, m.y + R * 0.54f}, 14, icon);
    } else {
        c.FillRect(Box(m.x - R * 0.32f, m.y, R * 0.3f, R * 0.42f), icon);
        c.FillPolygon({{m.x - R * 0.2f, m.y - R * 0.2f}, {m.x + R * 0.15f, m.y - R * 0.5f}, {m.x + R * 0.15f, m.y + R * 0.5f},
                       {m.x - R * 0.2f, m.y + R * 0.2f}},
                      icon);
        // Sound waves appear just while the speaker is on; both are wedges from -40 to 40 degrees,
        // opening to the right. The slash for off comes after either icon so that it crosses it.
        if (isOn)
            for (float k : {0.32f, 0.5f}) c.FillPie({m.x + R * 0.2f, m.y}, R * k, -40, 80, Color{1, 1, 1, k > 0.4f ? 0.5f : 0.9f});
    }
    if (!isOn) c.Line({m.x - R * 0.55f, m.y - R * 0.55f}, {m.x + R * 0.55f, m.y + R * 0.55f}, 12, ink::tomato);
}

void MenuPanelArt::Draw(Canvas& c) {
    const Rect p = localRect();
    // Dims 4000 units beyond each side of the panel, to cover the screen around it without knowing
    // its size.
    c.FillRect({p.x - 4000, p.y - 4000, p.w + 8000, p.h + 8000}, ink::dim);
    c.FillRoundedRect({p.x - 8, p.y - 20, p.w + 16, p.h + 28}, 56, ink::outline);
    c.FillRoundedRect({p.x, p.y - 12, p.w, p.h + 12}, 50, Hex(0xd9b98a));
    c.FillRoundedRect(p, 50, ink::panel);
    if (!ribbon) return;
    // The band lies from 30 to 150 below the panel's top. A panel 800 wide gets a band of 520;
    // from 920 on it stays at 640.
    const Rect band = Box(p.center().x, p.y + p.h - 90, std::min(p.w - 280, 640.0f), 120);
    c.FillRoundedRect({band.x - 6, band.y - 6, band.w + 12, band.h + 12}, 40, ink::outline);
    c.FillRoundedRect(band, 36, ink::tomato);
    c.FillRoundedRect({band.x + 16, band.y + 66, band.w - 32, 34}, 17, Color{1, 1, 1, 0.2f});
}

void CreditsTextArt::Draw(Canvas& c) {
    auto* text = gameObject().GetComponent<platform::Text>();
    auto* self = gameObject().GetComponent<platform::render::UiRect>();
    auto* parent = gameObject().transform().parent();
    auto* view = parent ? parent->gameObject().GetComponent<platform::render::UiRect>() : nullptr;
    // The text and its scroll offset come from this object and the visible height from the parent;
    // lacking one of them, nothing is drawn.
    if (!text || !self || !view) return;
    const Rect r = localRect();
    // The view in this rect's units: its centre sits where the scroll has moved this rect from.
    const float viewTop = -self->anchoredPosition.y + view->sizeDelta.y / 2, viewBottom = viewTop - view->sizeDelta.y;
    const float lineHeight = text->fontSize * 1.35f, fade = 90;
    float y = r.y + r.h - lineHeight / 2;
    size_t start = 0;
    // The <= lets the pass at the end of the text run, after which start is size + 1 and the loop
    // stops. Blank lines draw nothing but still take their height, and start == 0 singles out the
    // first line as the heading.
    while (start <= text->text.size()) {
        size_t end = text->text.find('\n', start);
        if (end == std::string::npos) end = text->text.size();
        // Distance from the line's centre to the nearer edge of the view. Lines at or past an edge
        // are skipped, and opacity grows over 90 units inside it, so 45 gives half.
        const float edge = std::min(viewTop - y, y - viewBottom);
        if (edge > 0 && end > start) {
            Color shade = start == 0 ? ink::tomato : ink::woodDark;
            shade.a = std::clamp(edge / fade, 0.0f, 1.0f);
            Label(c, {r.center().x, y}, text->text.substr(start, end - start), text->fontSize * (start == 0 ? 1.3f : 1),
                  shade);
        }
        y -= lineHeight;
        start = end + 1;
    }
}

void FieldArt::Draw(Canvas& c) {
    const Rect r = localRect();
    auto* focus = gameObject().GetComponent<FieldFocus>();
    const bool focused = focus && focus->focused();
    c.FillRoundedRect({r.x - 5, r.y - 5, r.w + 10, r.h + 10}, 24, focused ? ink::gold : ink::outline);
    c.FillRoundedRect(r, 20, ink::white);
    c.FillRoundedRect({r.x + 8, r.y + r.h - 22, r.w - 16, 12}, 6, Color{0, 0, 0, 0.06f});
    // The caret shows for the first 0.55 of each clock unit, and just while the field has focus.
    if (!focused || std::fmod(Clock(), 1.0f) > 0.55f) return;
    auto* field = gameObject().GetComponent<InputField>();
    // After the centred text; before the placeholder while there is none.
    auto& metrics = platform::render::TextMetrics::Active();
    // Text is centred, so half its width leads to its end: 120 wide puts the caret 64 right of
    // centre, while a placeholder that wide puts it 70 left. With neither to measure, it stays in
    // the centre.
    float x = r.center().x;
    if (field && field->textComponent && !field->text.empty())
        x += metrics.Advance(field->textComponent->text, field->textComponent->fontSize) / 2 + 4;
    else if (field && field->placeholder)
        x -= metrics.Advance(field->placeholder->text, field->placeholder->fontSize) / 2 + 10;
    c.FillRect(Box(x, r.center().y, 5, r.h * 0.55f), ink::outline);
}

}  // namespace pizzeria::art
