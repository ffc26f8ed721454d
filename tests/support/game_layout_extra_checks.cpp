/*
 * Measures single hints and labels of the game scene in screen pixels and describes in words
 * whatever is misplaced. The three checks share one path: the renderer's view of the world turns
 * an object's local rectangle into pixels, which is then compared with the screen, the tower, a
 * figure or a button. Each check returns its own list of faults, prefixed with where, and an empty
 * list when it finds none. They keep nothing between calls, so their order does not matter.
 */
#include "support/game_layout_extra_checks.h"

#include <algorithm>
#include <cmath>

#include "platform/render/box_collider_2d.h"
#include "platform/render/draw_order.h"
#include "platform/render/text_layout.h"
#include "platform/widgets.h"
#include "scenes/art/feedback_art.h"
#include "scenes/art/marker_art.h"
#include "scenes/art/scenery_art.h"
#include "support/game_layout_check.h"

namespace pizzeria::test {
namespace {
using namespace platform;
using render::Affine;
using render::Rect;
using namespace layout;

// Maps two opposite corners and sorts them again, because a map may turn an axis over: the corner
// lower in local units can have the greater y in pixels. Min and abs keep the width and height
// from going negative.
Rect Mapped(const Affine& map, Rect local) {
    const Vec2 a = map.Apply({local.x, local.y}), b = map.Apply({local.x + local.w, local.y + local.h});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}
Rect Centered(Vec2 size) { return {-size.x / 2, -size.y / 2, size.x, size.y}; }
bool Inside(const Rect& r, Vec2 screen) {
    constexpr float kSlack = 1.5f;
    return r.x >= -kSlack && r.y >= -kSlack && r.x + r.w <= screen.x + kSlack && r.y + r.h <= screen.y + kSlack;
}
std::string Px(const Rect& r) {
    return std::to_string(int(r.w)) + "x" + std::to_string(int(r.h)) + " px at (" + std::to_string(int(r.x)) + ", " +
           std::to_string(int(r.y)) + ")";
}
// The ink of one line of text drawn centred on the origin of a map, `size` local units high.
Rect CenteredInk(const Affine& map, const std::string& text, float size) {
    const float scale = map.Scale();
    if (scale <= 0 || text.empty()) return {};
    render::TextStyle style;
    style.fontSize = size;
    style.wrap = false;
    render::TextMetrics& metrics = render::TextMetrics::Active();
    // The block's size comes back in pixels, so it is divided by the scale to find the top in
    // local units. A block 30 px high at scale 50 starts 30 / 50 / 2 = 0.3 units above the origin,
    // which centres it there.
    const render::TextBlock block = render::LayOutText(text, style, 0, metrics, scale);
    const Vec2 origin = map.Apply({0, block.size.y / scale / 2});
    // Union takes a first rectangle without size as empty, so starting from zero does not stretch
    // the ink to the screen's corner.
    Rect ink{};
    for (const render::PlacedRun& run : block.runs)
        ink = Union(ink, {origin.x + run.topLeft.x, origin.y + run.topLeft.y, run.width, metrics.LineHeight(run.size)});
    return ink;
}
}  // namespace

std::vector<std::string> SalePopFaults(LayoutCheck& check, const World& world, const std::string& where) {
    std::vector<std::string> out;
    const render::OrthoView view = check.renderer().ViewOf(world);
    for (const auto& o : world.objects()) {
        auto* pop = o->GetComponent<art::MoneyPop>();
        if (!pop || !Visible(*o)) continue;
        const Affine map = render::SceneRenderer::WorldObjectMap(*o, view);
        const Rect ink = CenteredInk(map, pop->text, 0.42f);
        // Only x is used of the two points, so their height of 0 is arbitrary. These bounds are
        // compared without the slack that Inside grants at the screen's edge.
        const float left = view.WorldToScreen({art::Tower::left, 0}).x, right = view.WorldToScreen({art::Tower::right, 0}).x;
        if (!Inside(ink, check.screen()))
            out.push_back(where + ": the sale's \"" + pop->text + "\" is drawn " + Px(ink) + ", past the screen's edge");
        if (ink.x < left || ink.x + ink.w > right)
            out.push_back(where + ": the sale's \"" + pop->text + "\" is drawn " + Px(ink) + ", away from the tower (" +
                          std::to_string(int(left)) + " to " + std::to_string(int(right)) + " px)");
    }
    return out;
}

// Finds the rectangle of each label's plate, then looks through the objects with a collider for
// one whose art has a higher sortingOrder and whose box overlaps the plate. A figure of equal
// order is not counted.
std::vector<std::string> PlatesUnderFigures(LayoutCheck& check, const World& world, const std::string& where) {
    std::vector<std::string> out;
    const render::OrthoView view = check.renderer().ViewOf(world);
    const auto items = render::CollectDrawItems(world);
    auto drawnAt = [&](const Component* c) {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].component == c) return int(i);
        return -1;
    };
    for (const auto& o : world.objects()) {
        auto* text = o->GetComponent<Text>();
        if (!text || o->GetComponent<render::UiRect>() || !Visible(*o) || text->text.empty()) continue;
        // The plate: the label's own badge, or the one its pile draws for it.
        const Component* drawer = nullptr;
        Rect plate{};
        if (auto* badge = o->GetComponent<art::BadgeArt>()) {
            drawer = badge;
            plate = Mapped(render::SceneRenderer::WorldObjectMap(*o, view), Centered(badge->size));
        } else if (const Transform* up = o->transform().parent()) {
            if (auto* pile = up->gameObject().GetComponent<art::PileArt>()) {
                drawer = pile;
                plate = Mapped(render::SceneRenderer::WorldObjectMap(up->gameObject(), view),
                               {pile->labelAt.x - pile->labelSize.x / 2, pile->labelAt.y - pile->labelSize.y / 2,
                                pile->labelSize.x, pile->labelSize.y});
            }
        }
        // A plate partly past the screen's edge is passed over, as is a label that has neither a
        // badge of its own nor a pile as its direct parent.
        if (!drawer || !Inside(plate, check.screen())) continue;
        const int order = dynamic_cast<const render::Drawable*>(drawer)->sortingOrder;
        for (const auto& f : world.objects()) {
            auto* box = f->GetComponent<render::BoxCollider2D>();
            if (!box || !Visible(*f) || f.get() == o.get()) continue;
            // The figure's art (on it or on a child): drawn after the plate when its order is higher.
            bool after = false;
            auto look = [&](const GameObject& g) {
                for (const auto& c : g.components())
                    if (auto* d = dynamic_cast<render::Drawable*>(c.get()); d && d->sortingOrder > order && drawnAt(d) >= 0)
                        after = true;
            };
            look(*f);
            // Goes one level down: art on a grandchild does not make the figure count.
            for (const Transform* t : f->transform().children()) look(t->gameObject());
            if (!after) continue;
            const Rect r = Mapped(render::SceneRenderer::WorldObjectMap(*f, view),
                                  {box->offset.x - box->size.x / 2, box->offset.y - box->size.y / 2, box->size.x, box->size.y});
            if (Overlap(plate, r))
                out.push_back(where + ": the plate of \"" + text->text + "\" (" + o->name() + ") is covered by " + f->name() +
                              ", drawn after it");
        }
    }
    return out;
}

std::vector<std::string> FirstTapHintFaults(LayoutCheck& check, const World& world, const std::string& where) {
    std::vector<std::string> out;
    const GameObject* hand = nullptr;
    const GameObject* line = nullptr;
    for (const auto& o : world.objects()) {
        if (o->name() == "Floor 0/Chef/Hint") hand = o.get();
        if (o->name() == "Floor 0/Chef/TapLine") line = o.get();
    }
    // No visible hand gives no fault, so an empty answer does not prove that the hand is shown.
    if (!hand || !Visible(*hand)) return out;
    const render::OrthoView view = check.renderer().ViewOf(world);
    // The hand's drawing spans about 0.44 x 0.7 of its own units.
    const Rect drawn = Mapped(render::SceneRenderer::WorldObjectMap(*hand, view), {-0.2f, -0.36f, 0.44f, 0.72f});
    // At 60 px per unit the hand is 0.44 * 60 = 26.4 px wide and 0.72 * 60 = 43.2 px high, so it
    // fails by its width; about 68.2 px per unit are needed to pass.
    if (drawn.w < 30 || drawn.h < 40) out.push_back(where + ": the first chef's hand is drawn " + Px(drawn) + ", too small to be seen");
    if (!Inside(drawn, check.screen())) out.push_back(where + ": the first chef's hand is drawn " + Px(drawn) + ", cut by the view");
    if (!line || !Visible(*line)) {
        out.push_back(where + ": the first chef's hand shows without its line");
        return out;
    }
    // Its line is read whole: nothing of the interface lies over it, a window open or not.
    const GameLayoutCheck game(check);
    // Empty options leave the buttons unfiltered, whatever window the caller is checking.
    for (const LayoutCheck::Placed& t : game.WorldTexts(world))
        if (t.name == line->name())
            for (const LayoutCheck::Placed& b : game.InterfaceButtons(world, {}))
                if (Overlap(t.ink, b.plate))
                    out.push_back(where + ": the first chef's line \"" + t.text + "\" lies under the interface's " + b.name);
    return out;
}

}  // namespace pizzeria::test
