#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/render/ui_rect.h"
#include "platform/widgets.h"
#include "scenes/art/art_kit.h"
#include "scenes/art/screen_shape_layout.h"

namespace pizzeria::art {

// An interface button drawn in its rect: a raised pill with a label (rich text allowed).
class ButtonArt : public platform::render::Drawable {
public:
    enum class Icon { None, Close, GoldenPizza, Moon, Pause };
    ButtonArt() { layer = platform::render::DrawLayer::Screen; }
    std::string label;
    std::string caption;  // a smaller line above a label that a child text supplies (a price)
    float fontSize = 44;
    Color fill = ink::green, edge = ink::greenDark, textColor = ink::white;
    Icon icon = Icon::None;
    std::function<bool()> interactable;  // greyed out while it answers false
    std::function<bool()> selected;      // outlined in gold while it answers true
    std::function<bool()> switchedOn;    // a switch: a lamp at its right end, lit while it answers true
    // Where the icon and the switch's lamp are drawn within the rect r (empty when there is none): its words
    // keep clear of both.
    Rect IconArea(Rect r) const;
    Rect LampArea(Rect r) const;
    // The centre line its own label and caption are drawn on: beside the icon, left of the lamp.
    float LabelX(Rect r) const;
    void Draw(Canvas& c) override;
    // Everything Draw draws from: a button that stays as it is is one copy of its sprite a frame.
    uint64_t PoseKey() const override;
};

// A window: the dimmed screen behind it, the panel, a title ribbon and the labels of its rows.
class WindowArt : public platform::render::Drawable {
public:
    WindowArt() { layer = platform::render::DrawLayer::Screen; }
    Vec2 panelSize{920, 1240};
    std::string title;
    struct Row {
        std::string label;
        float y;
        float x = 0, width = 0;  // its centre, and its width (0: across the panel)
    };
    std::vector<Row> rows;
    void Draw(Canvas& c) override;
    // The title ribbon over the panel's top edge, in the window's units (its outline not included).
    static Rect Ribbon(Vec2 panelSize);
    // Where a close button of `size` sits: in the panel's top right corner, clear of the ribbon.
    static Vec2 CloseButtonAt(Vec2 panelSize, Vec2 size);
};

// The band across the top of the screen behind the money and the badges.
class HudArt : public platform::render::Drawable {
public:
    HudArt() { layer = platform::render::DrawLayer::Screen; }
    void Settle() override;
    void Draw(Canvas& c) override;
    // The money plate within the HUD's rect (interface units).
    static Rect MoneyPlate(Rect hud);
};

// Opens and closes a window with its Animator: a pop in scale and a fade on "Open", a shrink and fade on
// "Close"; hidden (scale 0, so nothing of it takes a pointer) until opened and once closed. The panel is
// scaled down to fit screens smaller than it. A docking window keeps to the right half of a wide screen,
// so the tower stays in view beside it.
class MotionShield;
class WindowMotion : public platform::Component {
public:
    WindowMotion() { ReceiveUpdates(); }
    Vec2 panelSize{920, 1240};
    // A panel sized by its content: the window is fitted to that panel's size as it is at each fitting.
    platform::Ref<platform::render::UiRect> sizedPanel;
    bool dockWhenWide = false;
    static bool WideScreen();
    // Docking windows shown now, in any world.
    static int DockedShown() { return dockedShown_; }
    void OnDestroy() override { SetShown(false); }
    static constexpr float openSeconds = 0.25f, closeSeconds = 0.2f;
    std::function<void()> onOpen;  // when an "Open" starts
    void Update() override { Apply(); }
    void Apply();
    // The window's own places for a tall and a wide screen, taken before each fitting.
    void UseLayout(ScreenShapeLayout* layout) { layout_ = layout; }
    bool shown() const { return shown_; }
    // A closing window takes no pointer: what is pressed in it does nothing, and what lies behind it gets
    // nothing either until it is gone. Growing open, it takes taps on what is drawn there (picking follows
    // its scale) and already covers what is behind it.
    bool TakesPointers() const override;
    // On screen and not at rest: growing open or closing.
    bool moving() const;

private:
    void SetShown(bool shown);
    bool shown_ = false;
    size_t seenTriggers_ = 0;
    // Its parts, found once; and what a closed window was last fitted to, so it costs nothing while it
    // stays closed.
    platform::Ref<platform::Animator> anim_;
    platform::Ref<platform::CanvasGroup> group_;
    platform::Ref<platform::render::UiRect> rect_;
    platform::Ref<platform::render::MovingPicture> picture_;
    platform::Ref<ScreenShapeLayout> layout_;
    bool shield_ = false;
    bool found_ = false, restingClosed_ = false;
    platform::Vec2 restingScreen_{};
    static inline int dockedShown_ = 0;
};

// On a menu window, which leaves the menu around its open panel to the finger: while the window grows open or
// closes (its WindowMotion turns it on and off), a tap anywhere lands here and goes nowhere, so none reaches the
// menu through the room a panel not yet (or no longer) at its full size leaves. It draws nothing.
class MotionShield : public platform::render::Drawable {
public:
    MotionShield() { layer = platform::render::DrawLayer::Screen; }
    void Draw(Canvas&) override {}
};

}  // namespace pizzeria::art
