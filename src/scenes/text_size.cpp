#include "scenes/text_size.h"

#include <algorithm>
#include <map>

#include "platform/render/box_collider_2d.h"
#include "platform/render/drawable.h"
#include "platform/render/text_layout.h"
#include "platform/render/ui_rect.h"
#include "scenes/art/marker_art.h"
#include "scenes/art/menu_art.h"
#include "scenes/art/menu_dressing.h"
#include "scenes/art/screen_shape_layout.h"
#include "scenes/art/ui_art.h"
#include "scenes/game_scene.h"
#include "toolkit/magic_button.h"
#include "toolkit/shrink_to_fit.h"

namespace pizzeria {
namespace {
using namespace platform::render;

// A name and its value sharing one row, one from each end: at large text the name keeps clear of the value,
// its plate narrowed to what the value leaves (its left end where it was), before each frame drawn.
class RowShare : public Component, public Settling {
public:
    Ref<Text> name, value;
    float width = 0, left = 0;  // the row's, in the name's units: its width and its left end about its anchor
    void Settle() override {
        Text* n = name.get();
        Text* v = value.get();
        auto* ui = n ? n->gameObject().GetComponent<UiRect>() : nullptr;
        if (!ui || !v || !v->gameObject().activeInHierarchy()) return;
        const UiFrame f = ResolveUiFrame(*ui);
        const float scale = UiRect::pixelsPerUnit * std::abs(f.scale.y);
        if (scale <= 1e-4f) return;
        TextStyle style;
        style.fontSize = v->fontSize;
        style.wrap = false;
        style.minPixels = TextFloor::pixels;
        // The row is where the value's plate is now (a wide screen's layout moves it).
        if (const auto* vUi = v->gameObject().GetComponent<UiRect>()) {
            width = vUi->sizeDelta.x;
            left = vUi->anchoredPosition.x - vUi->pivot.x * vUi->sizeDelta.x;
        }
        const float taken = LayOutText(v->text, style, 0, TextMetrics::Active(), scale).size.x / scale;
        const float w = std::max(width * 0.4f, width - taken - 12);
        const float x = left + ui->pivot.x * w;
        if (std::abs(ui->sizeDelta.x - w) < 1 && std::abs(ui->anchoredPosition.x - x) < 1) return;
        ui->sizeDelta.x = w;
        ui->anchoredPosition.x = x;
    }
};

// Marks an object already grown: a floor added later is grown on its own, the scene's objects stay as they are.
class GrownForTextSize : public Component {};

bool Fixed(const UiRect& r) { return r.anchorMin == r.anchorMax; }

// An element's size in its own units: its size where its anchors meet, else its share of its parent's.
Vec2 SizeOf(const UiRect& r) {
    if (Fixed(r)) return r.sizeDelta;
    const UiRect* up = r.parentRect();
    const Vec2 parent = up ? SizeOf(*up) : UiRect::screenUnits;
    return {parent.x * (r.anchorMax.x - r.anchorMin.x) + r.sizeDelta.x, parent.y * (r.anchorMax.y - r.anchorMin.y) + r.sizeDelta.y};
}

// How far an element anchored to an edge of its parent moves as it grows, so it keeps its distance from that
// edge (an element near the screen's side grows away from it).
Vec2 EdgeShift(Vec2 anchor, Vec2 pivot, Vec2 before, Vec2 after) {
    auto along = [](float a, float p, float d) { return a <= 0.001f ? p * d : a >= 0.999f ? -(1 - p) * d : 0.0f; };
    return {along(anchor.x, pivot.x, after.x - before.x), along(anchor.y, pivot.y, after.y - before.y)};
}

// An element with its anchors met, in its parent's units from the parent's bottom-left corner.
Rect PlaceOf(const UiRect& r, Vec2 size, Vec2 shift = {}) {
    const UiRect* up = r.parentRect();
    const Vec2 parent = up ? SizeOf(*up) : UiRect::screenUnits;
    const Vec2 at{parent.x * r.anchorMin.x + r.anchoredPosition.x + shift.x, parent.y * r.anchorMin.y + r.anchoredPosition.y + shift.y};
    return {at.x - r.pivot.x * size.x, at.y - r.pivot.y * size.y, size.x, size.y};
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.x + inner.w <= outer.x + outer.w + 0.5f &&
           inner.y + inner.h <= outer.y + outer.h + 0.5f;
}

// How much each interface rect grew (its size, and its place about its parent's anchor), and its rect before:
// a layout that moves it on a wide screen grows its places as much.
struct Growth {
    Vec2 size{1, 1};
    float place = 1;
    Rect before{};
};
using Grown = std::map<const UiRect*, Growth>;
Grown* growing = nullptr;  // the pass under way

bool Container(const GameObject& o) { return o.GetComponent<art::ButtonArt>() || o.GetComponent<MagicButton>(); }

// Where the menu puts an element on a wide screen, when it moves it there: the grown element keeps to that
// screen as well.
std::map<const UiRect*, Vec2> wideScreenPlaces;
constexpr Vec2 kWideScreen{1920, 1080};

// The largest plate up to `f` times a label's own that takes no room its neighbours (the other elements of
// its parent, a button's icon and lamp) hold and keeps within its parent (a window's panel) where it was
// within it.
Vec2 GrownPlate(const UiRect& ui, Vec2 size, float f) {
    const Rect own = PlaceOf(ui, size);
    const UiRect* up = ui.parentRect();
    const Vec2 parentSize = up ? SizeOf(*up) : UiRect::screenUnits;
    Rect parent{0, 0, parentSize.x, parentSize.y};
    std::vector<Rect> neighbours, originals;  // the elements beside it, now and before they grew
    if (const platform::Transform* t = ui.gameObject().transform().parent()) {
        const GameObject& p = t->gameObject();
        // A menu window's words keep a margin inside its panel.
        if (p.GetComponent<art::MenuPanelArt>()) parent = {20, 20, parentSize.x - 40, parentSize.y - 40};
        if (auto* window = p.GetComponent<art::WindowArt>()) {
            constexpr float kMargin = 20;  // of the panel, round its edge
            parent = {(parentSize.x - window->panelSize.x) / 2 + kMargin, (parentSize.y - window->panelSize.y) / 2 + kMargin,
                      window->panelSize.x - 2 * kMargin, window->panelSize.y - 2 * kMargin};
            const Rect ribbon = art::WindowArt::Ribbon(window->panelSize);
            neighbours.push_back({ribbon.x + parentSize.x / 2, ribbon.y + parentSize.y / 2, ribbon.w, ribbon.h});
        }
        if (auto* button = p.GetComponent<art::ButtonArt>()) {
            const Rect r{-parentSize.x / 2, -parentSize.y / 2, parentSize.x, parentSize.y};
            for (const Rect area : {button->IconArea(r), button->LampArea(r)})
                if (area.w > 0) neighbours.push_back({area.x + parentSize.x / 2, area.y + parentSize.y / 2, area.w, area.h});
        }
        for (const platform::Transform* c : t->children()) {
            const auto* r = c->gameObject().GetComponent<UiRect>();
            if (!r || r == &ui || !Fixed(*r)) continue;
            const Rect other = PlaceOf(*r, r->sizeDelta);
            // One sharing its very plate (a row's name and value, one from each end) grows as it does.
            Rect was = other;
            if (growing)
                if (auto it = growing->find(r); it != growing->end()) was = it->second.before;
            if (was.x == own.x && was.y == own.y && was.w == own.w && was.h == own.h) continue;
            neighbours.push_back(other);
            originals.push_back(was);
        }
    }
    const bool within = Inside(own, parent);
    auto wideOk = [&](Vec2 grown) {
        auto it = wideScreenPlaces.find(&ui);
        if (it == wideScreenPlaces.end()) return true;
        const Vec2 at{kWideScreen.x * ui.anchorMin.x + it->second.x, kWideScreen.y * ui.anchorMin.y + it->second.y};
        return Inside({at.x - ui.pivot.x * grown.x, at.y - ui.pivot.y * grown.y, grown.x, grown.y}, {0, 0, kWideScreen.x, kWideScreen.y});
    };
    // Neighbours that share some of its room already may share no more of it.
    auto shared = [](const Rect& a, const Rect& b) {
        return std::max(0.0f, std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x)) *
               std::max(0.0f, std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y));
    };
    auto fits = [&](Vec2 g) {
        const Rect grown = PlaceOf(ui, g, EdgeShift(ui.anchorMin, ui.pivot, size, g));
        return (!within || Inside(grown, parent)) && wideOk(g) &&
               std::none_of(neighbours.begin(), neighbours.end(), [&](const Rect& n) { return shared(grown, n) > shared(own, n) + 1; });
    };
    Vec2 best = size;
    if (Container(ui.gameObject())) {  // a button keeps its shape: its icon and lamp go by its height
        for (float k = f; k > 1.001f; k -= 0.025f)
            if (fits(size * k)) return size * k;
        return size;
    }
    // A label grows along its line first, then taller where its neighbours leave room (rows close above each
    // other keep their share of the height).
    for (float k = f; k > 1.001f; k -= 0.025f)
        if (fits({size.x * k, size.y})) {
            best.x = size.x * k;
            break;
        }
    // Taller only by its share of the room between rows: the element above or below may grow as much.
    for (float k = f; k > 1.001f; k -= 0.025f) {
        const Vec2 g{best.x, size.y * k};
        const Rect grown = PlaceOf(ui, g, EdgeShift(ui.anchorMin, ui.pivot, size, g));
        bool clear = fits(g);
        for (const Rect& n : originals) {
            const Rect taller{n.x, n.y - n.h * (k - 1) / 2, n.w, n.h * k};
            clear = clear && shared(grown, taller) <= shared(own, n) + 1;
        }
        if (clear) {
            best.y = g.y;
            break;
        }
    }
    return best;
}

// World plates grow a little more than the text: fonts are drawn at whole pixels, so a label at the raised floor
// is up to a pixel larger than the factor makes it.
constexpr float kWorldPlateGrowth = 1.3f;

// A world label keeps to its own badge, or the button it is or is written on, or the pile it names; a free one
// keeps its size.
Vec2 WorldPlate(GameObject& o) {
    if (auto* badge = o.GetComponent<art::BadgeArt>()) return badge->size;
    if (auto* button = o.GetComponent<art::WorldButtonArt>()) return button->size;
    if (platform::Transform* up = o.transform().parent()) {
        GameObject& parent = up->gameObject();
        if (auto* button = parent.GetComponent<art::WorldButtonArt>()) return button->size;
        if (auto* pile = parent.GetComponent<art::PileArt>()) return pile->labelSize;
    }
    return {};
}

void GrowWorld(GameObject& o) {
    const float g = kWorldPlateGrowth;
    if (auto* badge = o.GetComponent<art::BadgeArt>()) {
        const float wider = badge->size.x * (g - 1);
        badge->size = badge->size * g;
        // A pile's plate grows away from the shaft beside it.
        if (platform::Transform* up = o.transform().parent())
            if (auto* pile = up->gameObject().GetComponent<art::PileArt>()) {
                pile->labelSize = badge->size;
                pile->labelAt.x += wider / 2;
                o.transform().localPosition.x += wider / 2;
            }
    }
    // A button grows with the words on it; one with a picture only keeps its size.
    auto* button = o.GetComponent<art::WorldButtonArt>();
    bool words = button && (!button->label.empty() || o.GetComponent<Text>());
    for (platform::Transform* t : o.transform().children()) words = words || t->gameObject().GetComponent<Text>();
    if (button && words) {
        // The shaft's and the street's level badges keep their top corner on the side of their manager's boost
        // (the cabin stands above them); a floor's grows about its centre.
        const float side = o.name() == "ElevatorManager/Level" ? 1 : o.name() == "DeliveryManager/Level" ? -1 : 0;
        if (side != 0)
            o.transform().localPosition = o.transform().localPosition +
                                          Vec3{side * button->size.x * (g - 1) / 2, -button->size.y * (g - 1) / 2, 0};
        button->size = button->size * g;
        if (auto* box = o.GetComponent<BoxCollider2D>()) box->size = box->size * g;
    }
}



// Text and words drawn on buttons take the factor; plates follow the rules of GrowUnder.
void GrowWords(GameObject& o, float f) {
    if (auto* button = o.GetComponent<art::ButtonArt>()) button->fontSize *= f;
    if (auto* text = o.GetComponent<Text>()) {
        text->fontSize *= f;
        if (o.GetComponent<UiRect>() && !o.GetComponent<ShrinkToFit>()) o.AddComponent<ShrinkToFit>()->text = text;
    }
}

// Grows an object and what lies under it. Inside a container (a button) that grew by `zoom` every element
// grows with it, in size and in place, so the container's parts keep their arrangement (a label beside a
// button's icon), and a label then takes what room the container has left; a container grows into the room
// its neighbours leave, before the free labels beside it, and so does a free label.
void GrowUnder(GameObject& o, float f, float zoom, bool inContainer, Grown& grown) {
    if (o.GetComponent<GrownForTextSize>()) return;
    o.AddComponent<GrownForTextSize>();
    auto* ui = o.GetComponent<UiRect>();
    auto children = [&o] {
        std::vector<GameObject*> kids;
        for (platform::Transform* t : o.transform().children()) kids.push_back(&t->gameObject());
        std::stable_partition(kids.begin(), kids.end(), [](GameObject* k) { return Container(*k); });
        return kids;
    };
    if (!ui) {
        GrowWorld(o);
        if (auto* text = o.GetComponent<Text>()) {
            const Vec2 plate = WorldPlate(o);
            if (plate.x > 0) {
                text->fontSize *= f;
                o.AddComponent<TextPlate>()->size = plate;
            }
        }
        for (GameObject* c : children()) GrowUnder(*c, f, 1, false, grown);
        return;
    }
    float inner = 1;
    Vec2 k{1, 1};
    if (inContainer) {
        ui->anchoredPosition = ui->anchoredPosition * zoom;
        ui->sizeDelta = ui->sizeDelta * zoom;
        k = {zoom, zoom};
        if (Fixed(*ui) && o.GetComponent<Text>()) {
            const Vec2 before = ui->sizeDelta;
            ui->sizeDelta = GrownPlate(*ui, before, std::max(1.0f, f / zoom));
            k = {k.x * ui->sizeDelta.x / before.x, k.y * ui->sizeDelta.y / before.y};
        }
        grown[ui] = {k, zoom, {}};
        inner = zoom;
    } else if (Fixed(*ui) && (Container(o) || o.GetComponent<Text>())) {
        const Vec2 before = ui->sizeDelta;
        const Rect was = PlaceOf(*ui, before);
        // The other end of a row it shares grew already: it takes the same plate.
        const UiRect* partner = nullptr;
        if (platform::Transform* up = o.transform().parent())
            for (platform::Transform* c : up->children())
                if (auto* r = c->gameObject().GetComponent<UiRect>(); r && r != ui && grown.count(r)) {
                    const Rect b = grown[r].before;
                    if (b.x == was.x && b.y == was.y && b.w == was.w && b.h == was.h) partner = r;
                }
        if (partner) {
            ui->sizeDelta = partner->sizeDelta;
            ui->anchoredPosition = partner->anchoredPosition;
        } else {
            ui->sizeDelta = GrownPlate(*ui, before, f);
            ui->anchoredPosition = ui->anchoredPosition + EdgeShift(ui->anchorMin, ui->pivot, before, ui->sizeDelta);
        }
        k = {ui->sizeDelta.x / before.x, ui->sizeDelta.y / before.y};
        grown[ui] = {k, 1, was};
        inner = std::min(k.x, k.y);
    }
    GrowWords(o, f);
    const bool container = Container(o);
    for (GameObject* c : children())
        GrowUnder(*c, f, container ? inner : inContainer ? zoom : 1, container || inContainer, grown);
}

// The places a layout gives its elements on a tall and a wide screen grow as the elements did.
void GrowLayoutPlaces(art::ScreenShapeLayout& layout, const Grown& grown) {
    for (auto& e : layout.entries) {
        auto it = grown.find(e.rect);
        if (it == grown.end()) continue;
        const Growth& g = it->second;
        for (art::ScreenShapeLayout::Place* p : {&e.tall, &e.wide}) {
            const Vec2 before = p->size;
            if (p->size.x > 0 && p->size.y > 0) p->size = {p->size.x * g.size.x, p->size.y * g.size.y};
            p->position = p->position * g.place + EdgeShift(p->anchor, e.rect->pivot, before, p->size);
        }
    }
}
}  // namespace

void GrowTextsForSize(World& world, GameObject* root) {
    const float f = TextScale::factor;
    if (f == 1) return;
    Grown grown;
    growing = &grown;
    struct Done {
        ~Done() { growing = nullptr; }
    } done;
    if (root) return GrowUnder(*root, f, 1, false, grown);
    wideScreenPlaces.clear();
    for (const auto& o : world.objects())
        if (auto* menu = o->IsDestroyed() ? nullptr : o->GetComponent<MenuLayout>())
            for (const auto& [name, place] : menu->places)
                if (GameObject* placed = FindSceneObject(world, name))
                    if (auto* r = placed->GetComponent<UiRect>()) wideScreenPlaces[r] = place.second;
    std::vector<GameObject*> roots;
    for (const auto& o : world.objects())
        if (!o->IsDestroyed() && !o->transform().parent()) roots.push_back(o.get());
    for (GameObject* r : roots) GrowUnder(*r, f, 1, false, grown);
    for (const auto& o : world.objects())
        if (auto* layout = o->IsDestroyed() ? nullptr : o->GetComponent<art::ScreenShapeLayout>()) GrowLayoutPlaces(*layout, grown);
    // Rows whose name and value share a plate.
    for (const auto& o : world.objects()) {
        auto* text = o->IsDestroyed() ? nullptr : o->GetComponent<Text>();
        auto* layout = text ? o->GetComponent<TextLayoutOptions>() : nullptr;
        auto* ui = o->GetComponent<UiRect>();
        if (!layout || !ui || layout->hAlign != HAlign::Left || !o->transform().parent()) continue;
        for (platform::Transform* c : o->transform().parent()->children()) {
            GameObject& other = c->gameObject();
            auto* v = other.GetComponent<Text>();
            auto* vLayout = other.GetComponent<TextLayoutOptions>();
            auto* vUi = other.GetComponent<UiRect>();
            if (!v || !vLayout || !vUi || vLayout->hAlign != HAlign::Right || vUi->anchoredPosition != ui->anchoredPosition ||
                vUi->sizeDelta != ui->sizeDelta)
                continue;
            auto* share = o->AddComponent<RowShare>();
            share->name = text;
            share->value = v;
            share->width = ui->sizeDelta.x;
            share->left = ui->anchoredPosition.x - ui->pivot.x * ui->sizeDelta.x;
            break;
        }
    }
}

}  // namespace pizzeria
