/*
 * Turns what a game screen shows, in the interface and in the world, into named rectangles in
 * screen pixels and reports those that collide, spill over or hide each other. The collecting
 * methods map each kind of art through its object's own map into Placed entries, with the ink of
 * the words and the plate they stand on. Check joins these with the texts of the general layout
 * check, hands them to its Problems, then adds rules of its own for buttons, title ribbons, and
 * the world beneath the interface. Names tie the entries together: a prefix tells which button or
 * window a piece belongs to.
 */
#include "support/game_layout_check.h"

#include <algorithm>
#include <cmath>

#include "platform/render/box_collider_2d.h"
#include "platform/render/draw_order.h"
#include "platform/render/drawable.h"
#include "platform/render/ui_rect.h"
#include "platform/widgets.h"
#include "scenes/art/marker_art.h"
#include "scenes/art/scenery_art.h"
#include "scenes/art/ui_art.h"
#include "toolkit/camera_movement.h"
#include "toolkit/modal_input.h"

namespace pizzeria::test {
namespace {
using namespace platform;
using render::Affine;
using render::Rect;
using Placed = LayoutCheck::Placed;
using namespace layout;
constexpr float kWorldTextUnitsPerPoint = 0.01f;  // as the renderer draws a world label
// Pixels by which a piece may stick out of the screen or of its button before that counts.
constexpr float kSlack = 1.5f;


// Maps two opposite corners and sorts them, so width and height stay positive when the map flips
// an axis: corners at (10, 50) and (30, 20) give a box at (10, 20) of 20 by 30. Two corners are
// enough only for maps that do not turn the box.
Rect Mapped(const Affine& map, Rect local) {
    const Vec2 a = map.Apply({local.x, local.y}), b = map.Apply({local.x + local.w, local.y + local.h});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Rect Centered(Vec2 size) { return {-size.x / 2, -size.y / 2, size.x, size.y}; }

std::string Px(const Rect& r) {
    return std::to_string(std::lround(r.w)) + "x" + std::to_string(std::lround(r.h)) + " px at (" +
           std::to_string(std::lround(r.x)) + ", " + std::to_string(std::lround(r.y)) + ")";
}

// The ink of a one-line text drawn centred on a point of a map, as the art's labels and world labels are, and
// the smallest font size it is drawn at, in pixels.
Rect CenteredInk(const Affine& map, Vec2 at, const std::string& text, float size, float* pixelSize = nullptr) {
    const float scale = map.Scale();
    // Nothing drawn gives an empty rectangle and leaves pixelSize alone; OnScreen and the check of
    // a button's words pass over a width of 0.
    if (scale <= 0 || text.empty()) return {};
    render::TextStyle style;
    style.fontSize = size;
    style.wrap = false;
    style.minPixels = render::TextFloor::pixels;  // as the renderer draws it on this screen
    render::TextMetrics& metrics = render::TextMetrics::Active();
    const render::TextBlock block = render::LayOutText(text, style, 0, metrics, scale);
    // The block is measured in pixels and the map takes local units with y running up, so half the
    // height is divided by the scale and added to reach the top. A block 40 pixels high at scale 2
    // has its top 10 units above the centre.
    const Vec2 origin = map.Apply({at.x, at.y + block.size.y / scale / 2});
    Rect ink{};
    for (const render::PlacedRun& run : block.runs) {
        // A run of blanks draws nothing and would only widen the ink.
        if (render::StripRichText(run.text).find_first_not_of(' ') == std::string::npos) continue;
        ink = Union(ink, {origin.x + run.topLeft.x, origin.y + run.topLeft.y, run.width, metrics.LineHeight(run.size)});
        // Zero means not set yet: the first run sets the size and later ones can only lower it, so
        // 18 then 14 leaves 14.
        if (pixelSize) *pixelSize = *pixelSize > 0 ? std::min(*pixelSize, run.size) : run.size;
    }
    return ink;
}

// Each shown interface object with the art T that the check does not skip, with its frame and the map from the
// frame to screen pixels.
template <class T, class Each>
void EachShown(const World& world, const LayoutCheck::Options& options, render::SceneRenderer& renderer, Each&& each) {
    for (const auto& o : world.objects()) {
        T* art = o->GetComponent<T>();
        const auto* ui = o->GetComponent<render::UiRect>();
        if (!art || !ui || !Visible(*o) || LayoutCheck::Skipped(*o, options)) continue;
        const render::UiFrame f = render::ResolveUiFrame(*ui);
        each(*o, *art, f, renderer.UiMap(f));
    }
}
}  // namespace

Rect GameLayoutCheck::WorldRect(const GameObject& o, Rect local) const {
    const render::OrthoView view = check_.renderer().ViewOf(o.world());
    return Mapped(render::SceneRenderer::WorldObjectMap(o, view), local);
}

// The whole rectangle has to be on the screen, give or take the slack: on a screen 400 wide, one
// from 390 to 401 passes and one from 390 to 402 does not. Empty ink fails too.
bool GameLayoutCheck::OnScreen(const Rect& r) const {
    const Vec2 s = check_.screen();
    return r.w > 0 && r.x >= -kSlack && r.y >= -kSlack && r.x + r.w <= s.x + kSlack && r.y + r.h <= s.y + kSlack;
}

std::vector<Placed> GameLayoutCheck::WorldTexts(const World& world) const {
    std::vector<Placed> out;
    const render::OrthoView view = check_.renderer().ViewOf(world);
    // Goes through the draw items and not the objects, to keep to texts in the world layer; those
    // of the interface come from VisibleTexts.
    for (const render::DrawItem& item : render::CollectDrawItems(world)) {
        auto* text = dynamic_cast<Text*>(item.component);
        if (!text || item.layer != render::DrawLayer::World) continue;
        const GameObject& o = text->gameObject();
        if (!Visible(o) || text->color.a <= 0.01f || render::StripRichText(text->text).find_first_not_of(" \n") == std::string::npos)
            continue;
        const Affine map = render::SceneRenderer::WorldObjectMap(o, view);
        Placed p{o.name(), text->text, {}, {}, true};
        // A font size of 30 becomes 0.3 world units, which the map's scale then turns into pixels.
        float size = text->fontSize * kWorldTextUnitsPerPoint;
        if (auto* plate = o.GetComponent<render::TextPlate>()) {  // fitted to its plate as the renderer draws it
            render::TextStyle style;
            style.fontSize = size;
            style.minPixels = render::TextFloor::pixels;
            size = render::FitWorldLabel(text->text, style, plate->size, render::TextMetrics::Active(), map.Scale());
        }
        p.ink = CenteredInk(map, {0, 0}, text->text, size, &p.pixelSize);
        // Its plate: its own badge, or the button or the pile it is written on; none for a free label.
        p.plate = p.ink;
        if (auto* badge = o.GetComponent<art::BadgeArt>()) {
            // A badge on the label itself comes first; the parent is asked only when there is
            // none.
            p.plate = Mapped(map, Centered(badge->size));
        } else if (const Transform* up = o.transform().parent()) {
            const GameObject& parent = up->gameObject();
            const Affine parentMap = render::SceneRenderer::WorldObjectMap(parent, view);
            if (auto* button = parent.GetComponent<art::WorldButtonArt>()) p.plate = Mapped(parentMap, Centered(button->size));
            // labelAt is the middle of the pile's label: at (0, 1) with a size of (2, 0.6) the
            // plate starts at (-1, 0.7).
            if (auto* pile = parent.GetComponent<art::PileArt>())
                p.plate = Mapped(parentMap, {pile->labelAt.x - pile->labelSize.x / 2, pile->labelAt.y - pile->labelSize.y / 2,
                                             pile->labelSize.x, pile->labelSize.y});
        }
        if (OnScreen(p.ink)) out.push_back(std::move(p));  // a label the view cuts is the scroll's, not a fault
    }
    return out;
}

std::vector<Placed> GameLayoutCheck::WorldButtons(const World& world) const {
    std::vector<Placed> out;
    for (const auto& o : world.objects()) {
        auto* button = o->GetComponent<art::WorldButtonArt>();
        if (!button || !Visible(*o)) continue;
        const Rect r = WorldRect(*o, Centered(button->size));
        // Ink and plate are the same here, and isText is false, so comparisons use the plate.
        if (OnScreen(r)) out.push_back({o->name(), "", r, r, false});
    }
    return out;
}

std::vector<Placed> GameLayoutCheck::InterfaceButtons(const World& world, const LayoutCheck::Options& options) const {
    std::vector<Placed> out;
    EachShown<art::ButtonArt>(world, options, check_.renderer(), [&](const GameObject& o, art::ButtonArt&, const render::UiFrame& f, const Affine& map) {
        const Rect r = Mapped(map, f.localRect);
        // A button scaled down to half a pixel or less is as good as hidden and could only give
        // false collisions.
        if (r.w > 0.5f && r.h > 0.5f) out.push_back({o.name(), "", r, r, false});
    });
    return out;
}

std::vector<Placed> GameLayoutCheck::WindowPanels(const World& world, const LayoutCheck::Options& options) const {
    std::vector<Placed> out;
    EachShown<art::WindowArt>(world, options, check_.renderer(), [&](const GameObject& o, art::WindowArt& window, const render::UiFrame&, const Affine& map) {
        // The ribbon may reach past the panel, so the window's extent is the union of both.
        const Rect r = Mapped(map, Union(Centered(window.panelSize), art::WindowArt::Ribbon(window.panelSize)));
        if (r.w > 0.5f && r.h > 0.5f) out.push_back({o.name(), "", r, r, false});
    });
    return out;
}

std::vector<Placed> GameLayoutCheck::ArtLabels(const World& world, const LayoutCheck::Options& options) const {
    std::vector<Placed> out;
    EachShown<art::ButtonArt>(world, options, check_.renderer(), [&](const GameObject& o, art::ButtonArt& b, const render::UiFrame& f, const Affine& map) {
        const Rect r = f.localRect, plate = Mapped(map, r);
        const float x = b.LabelX(r);
        if (!b.label.empty()) {
            // The made-up name starts with the button's own and a slash, by which Check later
            // finds the words that belong to this button.
            Placed p{o.name() + "/#label", b.label, plate, {}, true};
            p.ink = CenteredInk(map, {x, r.y + r.h / 2}, b.label, b.fontSize, &p.pixelSize);
            out.push_back(std::move(p));
        }
        if (!b.caption.empty()) {
            Placed p{o.name() + "/#caption", b.caption, plate, {}, true};
            // The caption is centred at 0.74 of the height, above the middle as y runs up, at
            // three quarters of the label's font size. On a button 100 high it sits 24 units above
            // the label's centre, and a font of 40 becomes 30. These figures have to follow the
            // way the button art draws, or the ink is measured in the wrong place.
            p.ink = CenteredInk(map, {x, r.y + r.h * 0.74f}, b.caption, b.fontSize * 0.75f, &p.pixelSize);
            out.push_back(std::move(p));
        }
    });
    return out;
}

std::vector<Placed> GameLayoutCheck::WorldArtLabels(const World& world) const {
    std::vector<Placed> out;
    const render::OrthoView view = check_.renderer().ViewOf(world);
    for (const auto& o : world.objects()) {
        auto* b = o->GetComponent<art::WorldButtonArt>();
        if (!b || b->label.empty() || !Visible(*o)) continue;
        const Affine map = render::SceneRenderer::WorldObjectMap(*o, view);
        Placed p{o->name() + "/#label", b->label, Mapped(map, Centered(b->size)), {}, true};
        p.ink = CenteredInk(map, {0, 0}, b->label, b->LabelSize(), &p.pixelSize);
        // Judged by the plate and not the ink, so a label is kept exactly when WorldButtons keeps
        // its button.
        if (OnScreen(p.plate)) out.push_back(std::move(p));
    }
    return out;
}

std::vector<std::string> GameLayoutCheck::Check(const World& world, const std::string& where,
                                                const LayoutCheck::Options& options, bool restView) const {
    // Behind something modal the world takes nothing and is only partly seen: the interface alone is checked.
    const bool worldToo = options.only.empty() && !ModalInput::AnyUp();
    // Runs in a fixed order: collect, drop what is scrolled under the interface, rename texts
    // after their buttons, then compare. restView says that the world is in its resting position,
    // where overlaps with the interface count; without it the checks of the world against the
    // interface are skipped.
    std::vector<Placed> texts = check_.VisibleTexts(world, options);
    std::vector<Placed> labels = ArtLabels(world, options);
    texts.insert(texts.end(), labels.begin(), labels.end());
    std::vector<Placed> buttons = InterfaceButtons(world, options);
    std::vector<Placed> worldTexts, worldButtons;
    if (worldToo) {
        worldTexts = WorldTexts(world);
        for (Placed& l : WorldArtLabels(world)) worldTexts.push_back(std::move(l));
        worldButtons = WorldButtons(world);
        // Scrolled by the player, the world passes under the interface: what lies there now is not a fault.
        if (!restView) {
            std::vector<Placed> cover = InterfaceButtons(world, options);
            for (const Placed& t : check_.VisibleTexts(world, options)) cover.push_back(t);
            // A text is compared by its ink, since its plate can be much larger than its words;
            // anything else by its plate.
            auto under = [&](const Placed& w) {
                for (const Placed& c : cover)
                    if (Overlap(w.isText ? w.ink : w.plate, c.isText ? c.ink : c.plate)) return true;
                return false;
            };
            // Has to happen before the lists are joined below, or Problems would still be given
            // the dropped pieces.
            std::erase_if(worldTexts, under);
            std::erase_if(worldButtons, under);
        }
        texts.insert(texts.end(), worldTexts.begin(), worldTexts.end());
        buttons.insert(buttons.end(), worldButtons.begin(), worldButtons.end());
    }
    // A text written on a button (moved under it, or its own object) belongs to it.
    for (Placed& t : texts) {
        // An entry holds only a name, so its object is looked up again, and the last one of that
        // name is used. Art labels carry made-up names, which as a rule match no object, so they
        // keep the name of their button.
        const GameObject* o = nullptr;
        for (const auto& x : world.objects())
            if (x->name() == t.name) o = x.get();
        // Starts at the text's own object, so a text that is itself on a button belongs to that
        // button; otherwise the nearest button above it is used.
        for (const Transform* up = o ? &o->transform() : nullptr; up; up = up->parent()) {
            const GameObject& g = up->gameObject();
            if (g.GetComponent<art::ButtonArt>() || g.GetComponent<art::WorldButtonArt>()) {
                // A text Price under the button Buy becomes Buy/#text:Price, while Buy/Price
                // already has the prefix and stays as it is.
                if (t.name.rfind(g.name() + "/", 0) != 0) t.name = g.name() + "/#text:" + t.name;
                break;
            }
        }
    }
    // Needs the names given above, and so do the prefix tests that follow.
    std::vector<std::string> out = check_.Problems(texts, buttons, WindowPanels(world, options), where, options);
    auto say = [&](const std::string& what) { out.push_back(where + ": " + what); };

    // A button's words, as drawn (a label's own plate may have grown to hold them), keep inside the button and
    // clear of its icon and its switch's lamp.
    EachShown<art::ButtonArt>(world, options, check_.renderer(), [&](const GameObject& o, art::ButtonArt& b, const render::UiFrame& f, const Affine& map) {
        const Rect plate = Mapped(map, f.localRect);
        // A button without an icon or a lamp gives an area of no width, which is skipped below.
        const Rect icon = Mapped(map, b.IconArea(f.localRect)), lamp = Mapped(map, b.LampArea(f.localRect));
        for (const Placed& t : texts) {
            // The slash matters: without it the button Buy would also claim the words of Buy10.
            if (t.name.rfind(o.name() + "/", 0) != 0 || t.ink.w <= 0) continue;
            const std::string what = "\"" + t.text + "\" (" + t.name + ") is drawn " + Px(t.ink);
            // With a button from 100 to 200 pixels, words that end at 201 pass and words that end
            // at 202 are reported.
            if (t.ink.x < plate.x - kSlack || t.ink.y < plate.y - kSlack || t.ink.x + t.ink.w > plate.x + plate.w + kSlack ||
                t.ink.y + t.ink.h > plate.y + plate.h + kSlack)
                say(what + ", past its button " + o.name() + " of " + Px(plate));
            if (icon.w > 0 && Overlap(t.ink, icon)) say(what + ", over the icon of " + o.name());
            if (lamp.w > 0 && Overlap(t.ink, lamp)) say(what + ", over the lamp of " + o.name());
        }
    });

    // A window's own buttons (its close button) keep off its title ribbon and the ribbon's outline.
    EachShown<art::WindowArt>(world, options, check_.renderer(), [&](const GameObject& o, art::WindowArt& window, const render::UiFrame&, const Affine& map) {
        const Rect ribbon = art::WindowArt::Ribbon(window.panelSize);
        constexpr float kOutline = 6;
        // The outline is added in the window's own units before mapping, so it scales with the
        // window: a ribbon of 300 by 60 becomes 312 by 72.
        const Rect outlined{ribbon.x - kOutline, ribbon.y - kOutline, ribbon.w + 2 * kOutline, ribbon.h + 2 * kOutline};
        const Rect r = Mapped(map, outlined);
        for (const Placed& b : buttons)
            if (b.name.rfind(o.name() + "/", 0) == 0 && Overlap(b.plate, r)) say(b.name + " lies on the title ribbon of " + o.name());
    });
    // From here on it is all about the world, which counts only when it is in view and at rest.
    if (!worldToo || !restView) return out;

    // What the interface lays over the world: its buttons and badges, the money plate, its texts.
    std::vector<Placed> cover = InterfaceButtons(world, options);
    for (const Placed& t : check_.VisibleTexts(world, options)) cover.push_back(t);
    for (const auto& o : world.objects())
        if (auto* hud = o->GetComponent<art::HudArt>(); hud && Visible(*o))
            if (const auto* ui = o->GetComponent<render::UiRect>()) {
                const render::UiFrame f = render::ResolveUiFrame(*ui);
                // The money plate is part of the HUD's art, neither a button nor a text, so none
                // of the collecting methods finds it.
                const Rect plate = Mapped(check_.renderer().UiMap(f), art::HudArt::MoneyPlate(f.localRect));
                cover.push_back({o->name() + "/MoneyPlate", "", plate, plate, false});
            }
    // Names a text by its words as well, so that the message can be matched to what is on the
    // screen.
    auto coverName = [](const Placed& c) { return c.text.empty() ? c.name : "\"" + c.text + "\" (" + c.name + ")"; };
    for (const Placed& b : worldButtons)
        for (const Placed& c : cover)
            if (Overlap(b.plate, c.isText ? c.ink : c.plate)) say(b.name + " lies under the interface's " + coverName(c));
    for (const Placed& t : worldTexts)
        for (const Placed& c : cover)
            if (Overlap(t.ink, c.isText ? c.ink : c.plate))
                say("\"" + t.text + "\" (" + t.name + ") lies under the interface's " + coverName(c));

    // A world label behind something drawn after it (the cabin passing over a floor's pile label).
    const auto items = render::CollectDrawItems(world);
    // The place of an object's first item in the draw order, where a higher number is drawn later
    // and so on top; -1 if it draws nothing in the world layer.
    auto drawnAt = [&](const GameObject* o) {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].layer == render::DrawLayer::World && &items[i].component->gameObject() == o) return int(i);
        return -1;
    };
    for (const Placed& t : worldTexts) {
        // Buy/#label gives Buy, and a name without the mark stays whole. The renaming above
        // changed only the copies in texts, so the names in worldTexts still lead to their
        // objects.
        const std::string owner = t.name.substr(0, t.name.find("/#"));  // an art label is its button's
        const GameObject* textObj = nullptr;
        for (const auto& o : world.objects())
            if (o->name() == owner) textObj = o.get();
        const int at = drawnAt(textObj);
        for (const auto& o : world.objects()) {
            // The collider's box stands for the area an object covers; one without a collider is
            // not looked at.
            auto* box = o->GetComponent<render::BoxCollider2D>();
            if (!box || !Visible(*o) || o.get() == textObj) continue;
            // With the label at 12, a cabin at 30 can hide it and a wall at 5 cannot. Objects that
            // draw nothing have -1 and drop out here too.
            if (drawnAt(o.get()) <= at) continue;
            // The offset gives the middle of the box: an offset of (0, 1) with a size of (2, 4)
            // starts at (-1, -1).
            const Rect r = WorldRect(*o, {box->offset.x - box->size.x / 2, box->offset.y - box->size.y / 2, box->size.x, box->size.y});
            if (Overlap(t.ink, r)) say("\"" + t.text + "\" (" + t.name + ") is hidden behind " + o->name());
        }
    }

    // At the foot of the tower nothing of the interface covers the shop's sign.
    if (auto* cam = world.FindObjectOfType<CameraMovement>(); cam && cam->transform().position().y <= cam->MinPosY() + 0.01f)
        for (const auto& o : world.objects())
            if (o->GetComponent<art::BackdropArt>() && Visible(*o)) {
                // The sign is a fixed area in the backdrop's own units, so it is mapped through
                // the object that carries the backdrop.
                const Rect sign = WorldRect(*o, art::BackdropArt::shopSign);
                for (const Placed& c : cover)
                    if (Overlap(sign, c.isText ? c.ink : c.plate)) say("the shop's sign lies under the interface's " + coverName(c));
            }
    return out;
}

// Keeps faults in the order they were first seen and drops repeats, so checking many frames does
// not list the same one again. Whole sentences are compared: one that names a different position
// or size counts as new.
void FaultLog::Add(const std::vector<std::string>& faults) {
    for (const std::string& f : faults)
        if (seen_.insert(f).second) faults_.push_back(f);
}

}  // namespace pizzeria::test
