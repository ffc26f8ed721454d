/*
 * Paints buttons, windows and the HUD band from plain shapes measured off their rects, and runs
 * the opening, closing and fitting of windows. WindowMotion turns its Animator's state and state
 * time into a scale, a fade, visibility and modal input at each update. Places that depend on the
 * screen's shape come first: the HUD and a window both run their ScreenShapeLayout before anything
 * is measured. The vertical axis points up throughout, so a smaller y lies lower on the screen.
 */
#include "scenes/art/ui_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/animator.h"
#include "platform/game_object.h"
#include "platform/render/text_layout.h"
#include "platform/render/ui_rect.h"
#include "platform/widgets.h"
#include "scenes/art/screen_shape_layout.h"
#include "toolkit/modal_input.h"

namespace pizzeria::art {
namespace {
using platform::render::HAlign;

// The radius r is that of the gold disc alone; the outline reaches 4 units past it and the pale
// glow 1.15 times as far as r.
void GoldenPizzaIcon(Canvas& c, Vec2 p, float r) {
    c.FillCircle(p, r * 1.15f, Color{1, 0.9f, 0.4f, 0.35f});
    c.FillCircle(p, r + 4, ink::outline);
    c.FillCircle(p, r, ink::gold);
    c.FillCircle(p, r * 0.78f, Hex(0xffd75e));
    for (int i = 0; i < 5; ++i) {
        // A fifth of a full turn, about 1.2566 radians, between neighbours spaces the five dots
        // evenly; the 0.4 only tilts the ring.
        const float a = float(i) * 1.2566f + 0.4f;
        c.FillCircle({p.x + std::cos(a) * r * 0.45f, p.y + std::sin(a) * r * 0.45f}, r * 0.14f, ink::goldDark);
    }
}
}  // namespace

// Close and Pause are centred on the button and give an empty area, as does no icon. The centres
// and radii repeat those in Draw, so both must change together. For a button 100 high at the
// origin the pizza has centre (55, 50) and k = 38, which gives a square from (17, 12) with sides
// of 76.
Rect ButtonArt::IconArea(Rect r) const {
    Vec2 m{};
    float k = 0;
    if (icon == Icon::GoldenPizza) m = {r.x + r.h * 0.55f, r.y + r.h / 2}, k = r.h * 0.34f + 4;  // with its outline
    else if (icon == Icon::Moon) m = {r.x + r.h * 0.5f, r.y + r.h / 2}, k = r.h * 0.28f;
    else return {};
    return {m.x - k, m.y - k, 2 * k, 2 * k};
}

// Asks whether there is a switch, not what it answers, so the room kept for the lamp is the same
// lit and unlit.
Rect ButtonArt::LampArea(Rect r) const {
    if (!switchedOn) return {};
    const Vec2 m{r.x + r.w - r.h * 0.5f, r.y + r.h / 2};
    const float k = r.h * 0.28f + 5;  // with its outline
    return {m.x - k, m.y - k, 2 * k, 2 * k};
}

// The shifts add up: on a button 100 high, a moon moves the words 30 right and a switch moves them
// 40 left, which leaves them 10 left of the middle.
float ButtonArt::LabelX(Rect r) const {
    float x = r.x + r.w / 2;
    if (icon == Icon::GoldenPizza) x += r.h * 0.35f;
    if (icon == Icon::Moon) x += r.h * 0.3f;
    if (switchedOn) x -= r.h * 0.4f;
    return x;
}

// Asks the same callbacks as Draw, so a change in their answers changes the key. Anything new that
// alters the picture has to go in here as well, or a button could keep showing its old sprite.
uint64_t ButtonArt::PoseKey() const {
    const Rect r = localRect();
    const bool on = !interactable || interactable(), chosen = selected && selected();
    // Three cases need three values: 0 for no switch, 1 for off and 2 for on.
    const float lamp = switchedOn ? (switchedOn() ? 2.0f : 1.0f) : 0.0f;
    using platform::render::TextFloor, platform::render::TextScale, platform::render::TextMetrics;
    uint64_t k = KeyOf({r.x, r.y, r.w, r.h, fontSize, fill.r, fill.g, fill.b, fill.a, edge.r, edge.g, edge.b, edge.a, textColor.r,
                        textColor.g, textColor.b, textColor.a, float(icon), on ? 1.0f : 0.0f, chosen ? 1.0f : 0.0f, lamp,
                        TextFloor::pixels, TextScale::factor});
    // The texts, and the font they are measured and drawn in.
    k = (k ^ std::hash<std::string>{}(label)) * 0x9e3779b97f4a7c15ull;
    // The multiplication between the steps makes their order count, so the same words give one key
    // as a label and another as a caption.
    k = (k ^ std::hash<std::string>{}(caption)) * 0x9e3779b97f4a7c15ull;
    // The address stands for the active font metrics, so switching to another metrics object
    // changes the key even when the words stay the same.
    k = (k ^ uint64_t(reinterpret_cast<uintptr_t>(&TextMetrics::Active()))) * 0x9e3779b97f4a7c15ull;
    // Setting the lowest bit keeps the key from ever being zero.
    return k | 1;
}

// Paints back to front: outline, the darker edge showing 8 units below, the face, the shine, then
// icon, lamp and words. The face colour f is greyed for a disabled button, and later steps that
// must match the face use f instead of fill.
void ButtonArt::Draw(Canvas& c) {
    const Rect r = localRect();
    const bool on = !interactable || interactable();
    Color f = on ? fill : Hex(0x9a948c), e = on ? edge : Hex(0x6f6a64);
    // Half the height gives fully round ends; the cap of 36 leaves straight sides on buttons
    // taller than 72.
    const float radius = std::min(r.h / 2, 36.0f);
    // Reaches 4 units past the face at the sides and top but 12 below it, which is 4 past the edge
    // drawn next.
    c.FillRoundedRect({r.x - 4, r.y - 12, r.w + 8, r.h + 16}, radius + 4, ink::outline);
    c.FillRoundedRect({r.x, r.y - 8, r.w, r.h + 8}, radius, e);
    c.FillRoundedRect(r, radius, f);
    c.FillRoundedRect({r.x + 14, r.y + r.h * 0.55f, r.w - 28, r.h * 0.3f}, radius * 0.5f, Color{1, 1, 1, 0.22f});
    if (selected && selected()) c.StrokeRoundedRect({r.x - 10, r.y - 18, r.w + 20, r.h + 28}, radius + 10, 8, ink::gold);
    const float textX = LabelX(r);
    if (icon == Icon::Close) {
        const Vec2 m = r.center();
        const float k = std::min(r.w, r.h) * 0.22f;
        c.Line({m.x - k, m.y - k}, {m.x + k, m.y + k}, 12, ink::white);
        c.Line({m.x - k, m.y + k}, {m.x + k, m.y - k}, 12, ink::white);
    } else if (icon == Icon::GoldenPizza) {
        GoldenPizzaIcon(c, {r.x + r.h * 0.55f, r.y + r.h / 2}, r.h * 0.34f);
    } else if (icon == Icon::Pause) {
        const Vec2 m = r.center();
        const float k = std::min(r.w, r.h) * 0.2f;
        c.FillRoundedRect({m.x - k * 1.05f, m.y - k, k * 0.7f, k * 2}, 4, ink::white);
        c.FillRoundedRect({m.x + k * 0.35f, m.y - k, k * 0.7f, k * 2}, 4, ink::white);
    } else if (icon == Icon::Moon) {
        const Vec2 m{r.x + r.h * 0.5f, r.y + r.h / 2};
        c.FillCircle(m, r.h * 0.28f, ink::cheese);
        // A second disc in the face's current colour covers part of the first and leaves a
        // crescent; with fill instead of f it would show as a patch on a greyed button.
        c.FillCircle({m.x + r.h * 0.12f, m.y + r.h * 0.1f}, r.h * 0.24f, f);
    }
    if (switchedOn) {
        const bool lit = switchedOn();
        const Vec2 m{r.x + r.w - r.h * 0.5f, r.y + r.h / 2};
        const float k = r.h * 0.28f;
        c.FillCircle(m, k + 5, ink::outline);
        c.FillCircle(m, k, lit ? ink::green : Hex(0x8a8580));
        if (lit) {
            // With y pointing up, these two strokes go down and then up to the right, making a
            // tick; the unlit lamp gets a cross.
            c.Line({m.x - k * 0.5f, m.y}, {m.x - k * 0.1f, m.y - k * 0.45f}, 8, ink::white);
            c.Line({m.x - k * 0.1f, m.y - k * 0.45f}, {m.x + k * 0.55f, m.y + k * 0.45f}, 8, ink::white);
        } else {
            c.Line({m.x - k * 0.45f, m.y - k * 0.45f}, {m.x + k * 0.45f, m.y + k * 0.45f}, 8, ink::white);
            c.Line({m.x - k * 0.45f, m.y + k * 0.45f}, {m.x + k * 0.45f, m.y - k * 0.45f}, 8, ink::white);
        }
    }
    const Color outline = OutlineFor(textColor);
    if (!caption.empty()) Label(c, {textX, r.y + r.h * 0.74f}, caption, fontSize * 0.75f, textColor, HAlign::Center, outline);
    if (!label.empty()) {
        // The same words in faint black, 2 units right and 3 down, make a shadow; they must come
        // before the real label, which covers them.
        Label(c, {textX + 2, r.y + r.h / 2 - 3}, label, fontSize, Color{0, 0, 0, 0.3f});
        Label(c, {textX, r.y + r.h / 2}, label, fontSize, textColor, HAlign::Center, outline);
    }
    if (!on) Padlock(c, {r.x + 6, r.y + r.h}, std::min(r.h * 0.26f, 26.0f));  // on the corner, clear of the words
}

// Centred 10 units below the panel's top edge, the 120 high ribbon stands 50 above that edge and
// 70 below it. A panel 920 wide gets the full 640; one 700 wide gets 580, keeping 60 free at each
// side.
Rect WindowArt::Ribbon(Vec2 panelSize) {
    const Rect p = Box(0, 0, panelSize.x, panelSize.y);
    return Box(0, p.y + p.h - 10, std::min(p.w - 120, 640.0f), 120);
}

// Takes the farther right of two places: tucked into the corner, or just past the ribbon with its
// outline and a gap. For a button 100 wide, a 920 panel gives 405 against 380 and the corner wins;
// a 700 panel gives 295 against 350, so the button hangs over the panel's side.
Vec2 WindowArt::CloseButtonAt(Vec2 panelSize, Vec2 size) {
    constexpr float kOutline = 6, kGap = 4;
    const float x = std::max(panelSize.x / 2 - size.x / 2 - 5, Ribbon(panelSize).w / 2 + kOutline + kGap + size.x / 2);
    return {x, panelSize.y / 2 - size.y / 2 - 10};
}

void WindowArt::Draw(Canvas& c) {
    const Rect r = localRect();
    // Three times the rect's size and centred on it, so the dimming still reaches well beyond the
    // panel while the window is scaled down.
    c.FillRect({r.x - r.w, r.y - r.h, r.w * 3, r.h * 3}, ink::dim);
    const Rect p = Box(0, 0, panelSize.x, panelSize.y);
    c.FillRoundedRect({p.x - 8, p.y - 20, p.w + 16, p.h + 28}, 56, ink::outline);
    c.FillRoundedRect({p.x, p.y - 12, p.w, p.h + 12}, 50, Hex(0xd9b98a));
    c.FillRoundedRect(p, 50, ink::panel);
    // Title ribbon over the top edge.
    const Rect ribbon = Ribbon(panelSize);
    c.FillRoundedRect({ribbon.x - 6, ribbon.y - 6, ribbon.w + 12, ribbon.h + 12}, 40, ink::outline);
    c.FillRoundedRect(ribbon, 36, ink::tomato);
    c.FillRoundedRect({ribbon.x + 16, ribbon.y + 66, ribbon.w - 32, 34}, 17, Color{1, 1, 1, 0.2f});
    if (!title.empty()) Label(c, ribbon.center(), title, 56, ink::white);
    for (const Row& row : rows) {
        // A width of 0 means the panel's width less 80, so 840 on a panel 920 wide. The label is
        // set from the row's left edge but the arrow from its centre, so a narrow row needs a
        // short label.
        const float w = row.width > 0 ? row.width : p.w - 80;
        c.FillRoundedRect(Box(row.x, row.y, w, 104), 28, Hex(0xf5e2bf));
        Label(c, {row.x - w / 2 + 30, row.y + 26}, row.label, 34, Hex(0x8a5a3a), HAlign::Left);
        Label(c, {row.x + 110, row.y - 18}, "\xe2\x96\xb6", 34, ink::nextGreen);  // the arrow between now and next
    }
}

void HudArt::Settle() {
    // The screen's shape is known once drawing starts: settle the HUD's places before its parts draw.
    if (auto* layout = gameObject().GetComponent<ScreenShapeLayout>()) layout->Update();
}

void HudArt::Draw(Canvas& c) {
    const Rect r = localRect();
    const float top = r.y + r.h;
    c.FillGradient({r.x, top - 200, r.w, 200}, Color{0.2f, 0.1f, 0.05f, 0}, Color{0.2f, 0.1f, 0.05f, 0.55f});
    const Rect money = MoneyPlate(r);
    c.FillRoundedRect({money.x - 5, money.y - 12, money.w + 10, money.h + 17}, 60, ink::outline);
    c.FillRoundedRect(money, 56, Hex(0x2f6f3a));
    c.FillRoundedRect({money.x + 18, money.y + 60, money.w - 36, 34}, 17, Color{1, 1, 1, 0.15f});
    // A coin at the plate's left end.
    const Vec2 coin{money.x + 56, money.y + money.h / 2};
    c.FillCircle(coin, 40, ink::outline);
    c.FillCircle(coin, 35, ink::gold);
    Label(c, coin, "$", 46, ink::goldDark);
}

// Gives the plate by its centre, 95 below the top. On a wide screen the centre lies 270 from the
// left, so the 500 wide plate spans 20 to 520; on a tall one it sits in the middle.
Rect HudArt::MoneyPlate(Rect r) {
    return Box(WindowMotion::WideScreen() ? r.x + 270 : r.x + r.w / 2, r.y + r.h - 95, 500, 108);
}

// The order matters: layout and panel size first, since the fit divides by them; then the pose
// from the Animator; then visibility, which moving() reads; and the transform after that. The
// scale set in the end is the pose's scale times the fit.
void WindowMotion::Apply() {
    if (!found_) {
        found_ = true;
        anim_ = gameObject().GetComponent<platform::Animator>();
        group_ = gameObject().GetComponent<platform::CanvasGroup>();
        rect_ = gameObject().GetComponent<platform::render::UiRect>();
        picture_ = gameObject().GetComponent<platform::render::MovingPicture>();
        layout_ = gameObject().GetComponent<ScreenShapeLayout>();
        shield_ = gameObject().GetComponent<MotionShield>() != nullptr;
    }
    // A window with a layout of its own for wide screens takes it (and its panel's size) before it is fitted.
    if (auto* layout = layout_.get()) layout->Update();
    if (auto* panel = sizedPanel.get()) panelSize = panel->sizeDelta;
    auto* anim = anim_.get();
    auto* group = group_.get();
    // A new trigger may open the window and a new screen size changes its fit, so either one ends
    // the rest. The layout and the panel's size above are still brought up to date.
    if (restingClosed_ && anim && anim->triggers().size() == seenTriggers_ && restingScreen_ == platform::render::UiRect::screenUnits)
        return;  // still closed, nothing asked of it
    static const std::string none;
    const std::string& state = anim ? anim->state() : none;
    const float t = anim ? anim->stateTime() : 0;
    float scale = 0, alpha = 0;
    // A changed number of triggers is the sign that something was asked, so opening again while
    // already in "Open" calls onOpen again. The sized panel was read before this, so a size that
    // onOpen gives it counts from the next update.
    if (anim && anim->triggers().size() != seenTriggers_) {
        seenTriggers_ = anim->triggers().size();
        if (state == "Open" && onOpen) onOpen();
    }
    if (state == "Open") {
        const float k = std::clamp(t / openSeconds, 0.0f, 1.0f);
        // At k = 0 the bracket is 1 - 2.2 + 1.2 = 0 and the scale 0.8; at k = 1 it is exactly 1.
        // In between it peaks near k = 0.64 at a scale of about 1.011, which makes the pop.
        scale = 0.8f + 0.2f * (1 + 2.2f * (k - 1) * (k - 1) * (k - 1) + 1.2f * (k - 1) * (k - 1));  // eases out past 1
        alpha = k;
    } else if (state == "Close" && t < closeSeconds) {
        // Halfway, at 0.1 seconds, the scale is 0.925 and the alpha 0.5. From closeSeconds on this
        // branch is no longer taken, and the zeros set above hide the window.
        const float k = std::clamp(t / closeSeconds, 0.0f, 1.0f);
        scale = 1 - 0.15f * k;
        alpha = 1 - k;
    }
    // Must come before the shield's line, because moving() answers false for a window not marked
    // as shown.
    SetShown(scale > 0);
    if (auto* ui = rect_.get(); ui && shield_) ui->raycastTarget = moving();
    const platform::Vec2 screen = platform::render::UiRect::screenUnits;
    const bool docked = dockWhenWide && WideScreen();
    // Docked, the window also keeps below the money plate.
    if (auto* ui = rect_.get(); ui && dockWhenWide) ui->anchoredPosition = docked ? Vec2{screen.x / 4, -80} : Vec2{};
    // Docked, the window is centred a quarter of the screen right of the middle, which is the
    // centre of the right half, so only half the width is its room.
    const float room = docked ? screen.x / 2 : screen.x;
    // Never enlarges. A 920 by 1240 panel docked on a 1920 by 1080 screen gets min(1, 860 / 1240,
    // 920 / 920), about 0.69; undocked on 1080 by 1920 it keeps its full size.
    const float fit = std::min({1.0f, (screen.y - (docked ? 220 : 140)) / panelSize.y, (room - 40) / panelSize.x});
    transform().localScale = {scale * fit, scale * fit, 1};
    if (group) group->alpha = alpha;
    // Growing open or shrinking away, what it shows moves as one picture; the first frame of closing shows it
    // as it stands at rest, so it is drawn so.
    if (auto* picture = picture_.get()) {
        // The passing scale and the fit are handed over apart, so restScale is the window's size
        // at rest without the pop.
        picture->scale = scale;
        picture->restScale = {fit, fit, 1};
        picture->moving = scale > 0 && ((state == "Close" && t > 0) || (state == "Open" && t < openSeconds));
    }
    restingClosed_ = scale == 0 && state != "Open";
    restingScreen_ = screen;
}

// Can be asked before the first Apply has looked for the parts, so it then finds the Animator
// itself. A window without one takes pointers.
bool WindowMotion::TakesPointers() const {
    const platform::Animator* anim = found_ ? anim_.get() : gameObject().GetComponent<platform::Animator>();
    return !anim || anim->state() != "Close";
}

// The state stays "Close" after the shrinking has ended, so shown_ is what ends the movement
// there.
bool WindowMotion::moving() const {
    const platform::Animator* anim = found_ ? anim_.get() : gameObject().GetComponent<platform::Animator>();
    if (!shown_ || !anim) return false;
    return anim->state() == "Close" || (anim->state() == "Open" && anim->stateTime() < openSeconds);
}

// A screen close to square counts as tall: with a height of 1000, a width of 1200 is still tall
// and 1201 is wide.
bool WindowMotion::WideScreen() {
    const platform::Vec2 screen = platform::render::UiRect::screenUnits;
    return screen.x > screen.y * 1.2f;
}

// The early return keeps the modal entry and the docked count in balance: repeated calls, or
// destroying a hidden window, change nothing. dockWhenWide must therefore stay the same while the
// window is shown.
void WindowMotion::SetShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    ModalInput::SetUp(this, shown);  // a window on screen takes every pointer event
    if (dockWhenWide) dockedShown_ += shown ? 1 : -1;
}

}  // namespace pizzeria::art
