/*
 * Renders a world to a recording device and looks for interface texts, buttons and windows that
 * are cut off, drawn over each other or too small. LayOut must run first, since the checks read
 * the calls of the last render. Check then measures texts, buttons and panels as rectangles in
 * pixels and hands them to Problems, which compares them and also notes the text sizes.
 * NotSmallerThan reads the sizes left by the latest Problems call, so it belongs right after it,
 * while SmallestReport sums up what has gathered under each where and comes last.
 */
#include "support/layout_check.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

#include "platform/render/draw_order.h"
#include "platform/render/drawable.h"
#include "platform/render/ui_rect.h"
#include "platform/sdl/font_locator.h"
#include "platform/widgets.h"
#include "toolkit/magic_button.h"
#include "toolkit/window_panel.h"

namespace pizzeria::test {
namespace {
using namespace platform;
using render::UiRect;
using render::Rect;
using render::Affine;
constexpr float kSlack = 1.5f;  // pixels: rounding of glyph positions, never a visible fault


// Rectangles that do not meet give a width or height of 0, never a negative one, so callers can
// test the size alone.
Rect Intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}


bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.w <= outer.x + outer.w + kSlack && inner.y + inner.h <= outer.y + outer.h + kSlack;
}

// The slash must follow the ancestor's name at once: "Shop/Buy/Label" is under "Shop/Buy", but
// "Shop/BuyAll" is not, nor is "Shop/Buy" under itself.
bool Under(const std::string& name, const std::string& ancestor) {
    return name.size() > ancestor.size() && name.compare(0, ancestor.size(), ancestor) == 0 && name[ancestor.size()] == '/';
}

std::string Px(const Rect& r) {
    std::ostringstream s;
    s << std::lround(r.w) << "x" << std::lround(r.h) << " px at (" << std::lround(r.x) << ", " << std::lround(r.y) << ")";
    return s.str();
}

render::TextStyle StyleOf(const Text& t) {
    render::TextStyle s;
    s.fontSize = t.fontSize;
    if (auto* o = t.gameObject().GetComponent<render::TextLayoutOptions>()) {
        s.hAlign = o->hAlign;
        s.vAlign = o->vAlign;
        s.wrap = o->wrap;
    }
    return s;
}
}  // namespace

namespace layout {
bool Visible(const GameObject& o) { return o.activeInHierarchy() && !o.IsDestroyed() && render::GroupAlpha(o) > 0.01f; }

// Only the first argument may be empty, so a rectangle being gathered has to be passed first; an
// empty second one would still pull the result towards its position.
Rect Union(const Rect& a, const Rect& b) {
    if (a.w <= 0 && a.h <= 0) return b;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Both directions must share more than 3 px. Boxes 10 px wide at x = 0 and x = 8 share 2 px and
// pass as neighbours; at x = 0 and x = 6 they share 4 px and count, if their heights do too.
bool Overlap(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 2 * kSlack && h > 2 * kSlack;
}
}  // namespace layout
using namespace layout;

LayoutCheck::LayoutCheck(Vec2 screenPixels)
    : fonts_(std::make_shared<sdl::FontCache>(sdl::LocateFont())), device_(screenPixels), renderer_(device_) {
    render::TextMetrics::SetActive(fonts_.get());  // what self-fitting labels measure with, as in the window
}

// The active metrics are a plain pointer to this object's fonts, so it is cleared before they go.
// Code that measures through TextMetrics::Active() needs the check to be alive.
LayoutCheck::~LayoutCheck() { render::TextMetrics::SetActive(nullptr); }

// The frame between the two renders lets components react to the first layout; the second render
// records the result, which is the one DrawnTexts reads.
void LayoutCheck::LayOut(World& world) {
    renderer_.Render(world);
    world.Frame(1.0f / 60);
    renderer_.Render(world);
}

// Two filters work in turn: with only set, the object or one of its ancestors must bear that name;
// after that, skip drops an object if it accepts the object itself or any ancestor. Dropping a
// parent thus drops its whole subtree.
bool LayoutCheck::Skipped(const GameObject& o, const Options& options) {
    if (!options.only.empty()) {
        bool under = false;
        for (const Transform* t = &o.transform(); t && !under; t = t->parent()) under = t->gameObject().name() == options.only;
        if (!under) return true;
    }
    if (!options.skip) return false;
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (options.skip(t->gameObject())) return true;
    return false;
}

Rect LayoutCheck::ToPixels(const GameObject& o, Rect local) const {
    const auto* ui = o.GetComponent<UiRect>();
    if (!ui) return {};
    const Affine map = renderer_.UiMap(render::ResolveUiFrame(*ui));
    const Vec2 a = map.Apply({local.x, local.y}), b = map.Apply({local.x + local.w, local.y + local.h});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Lays the text out afresh instead of reading the recorded calls, so that the ink can be compared
// with the plate the text belongs to. Without a UiRect or a positive scale the ink stays empty and
// the size 0.
LayoutCheck::Placed LayoutCheck::Measure(const GameObject& o, const std::string& text, const render::TextStyle& style,
                                         Rect box) const {
    Placed p{o.name(), text, ToPixels(o, box), {}, true};
    const auto* ui = o.GetComponent<UiRect>();
    if (!ui) return p;
    const Affine map = renderer_.UiMap(render::ResolveUiFrame(*ui));
    const float scale = map.Scale();
    if (scale <= 0) return p;
    // As the canvas draws a text: laid out within the plate's width at the pixel scale, never below the floor,
    // placed by alignment.
    render::TextStyle drawn = style;
    drawn.minPixels = floor();
    const render::TextBlock block = render::LayOutText(text, drawn, box.w * scale, *fonts_, scale);
    // Local y grows upwards and the block's height is in pixels. For a box at y = -20, 40 high, at
    // scale 2, a block of 30 px is 15 units high: its top is 20 by default, 7.5 for Middle and -5
    // for Bottom.
    float top = box.y + box.h;
    if (style.vAlign == render::VAlign::Middle) top = box.y + box.h / 2 + block.size.y / scale / 2;
    if (style.vAlign == render::VAlign::Bottom) top = box.y + block.size.y / scale;
    const Vec2 origin = map.Apply({box.x, top});
    for (const render::PlacedRun& run : block.runs) {
        if (render::StripRichText(run.text).find_first_not_of(' ') == std::string::npos) continue;
        p.ink = Union(p.ink, {origin.x + run.topLeft.x, origin.y + run.topLeft.y, run.width, fonts_->LineHeight(run.size)});
        p.pixelSize = p.pixelSize > 0 ? std::min(p.pixelSize, run.size) : run.size;
    }
    // A block taller than its plate overflows it even where its first lines are placed inside.
    if (block.size.y > p.plate.h + kSlack) p.ink.h = std::max(p.ink.h, block.size.y);
    if (block.size.x > p.plate.w + kSlack) p.ink.w = std::max(p.ink.w, block.size.x);
    return p;
}

std::vector<LayoutCheck::Placed> LayoutCheck::VisibleTexts(const World& world, const Options& options) const {
    std::vector<Placed> out;
    for (const render::DrawItem& item : render::CollectDrawItems(world)) {
        auto* text = dynamic_cast<Text*>(item.component);
        if (!text || item.layer != render::DrawLayer::Screen) continue;
        const GameObject& o = text->gameObject();
        if (!Visible(o) || Skipped(o, options) || text->color.a <= 0.01f) continue;
        if (render::StripRichText(text->text).find_first_not_of(" \n") == std::string::npos) continue;
        const auto* ui = o.GetComponent<UiRect>();
        if (!ui) continue;
        const Rect local = render::ResolveUiFrame(*ui).localRect;
        Placed p = Measure(o, text->text, StyleOf(*text), local);
        if (p.plate.w <= 0.5f || p.plate.h <= 0.5f) continue;
        // Under a mask only the part inside it is drawn; the plate must hold the text all the same.
        Rect clip{};
        if (renderer_.ClipOf(o, clip)) {
            if (!Inside(p.ink, p.plate)) {
                out.push_back(p);  // reported as too big for its plate, wherever it is scrolled
                continue;
            }
            // What remains is the part seen through the mask, so a row scrolled half out is not
            // blamed for lying over things beside the list.
            p.ink = Intersection(p.ink, clip);
            if (p.ink.w <= 0.5f || p.ink.h <= 0.5f) continue;
        }
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<LayoutCheck::Placed> LayoutCheck::VisibleButtons(const World& world, const Options& options) const {
    std::vector<Placed> out;
    for (const auto& o : world.objects()) {
        if (o->IsDestroyed() || !o->GetComponent<MagicButton>() || !Visible(*o) || Skipped(*o, options)) continue;
        const auto* ui = o->GetComponent<UiRect>();
        if (!ui) continue;
        Rect r = ToPixels(*o, render::ResolveUiFrame(*ui).localRect);
        if (Rect clip{}; renderer_.ClipOf(*o, clip)) r = Intersection(r, clip);
        if (r.w > 0.5f && r.h > 0.5f) out.push_back({o->name(), "", r, r, false});
    }
    return out;
}

// The panel is what must be visible and gets measured, but the filters look at the object holding
// the WindowPanel. A name in only therefore has to match that object or one of its ancestors.
std::vector<LayoutCheck::Placed> LayoutCheck::OpenPanels(const World& world, const Options& options) const {
    std::vector<Placed> out;
    for (const auto& o : world.objects()) {
        auto* window = o->IsDestroyed() ? nullptr : o->GetComponent<WindowPanel>();
        if (!window || !window->panel || !Visible(*window->panel) || Skipped(*o, options)) continue;
        const auto* ui = window->panel->GetComponent<UiRect>();
        if (!ui) continue;
        const Rect r = ToPixels(*window->panel, render::ResolveUiFrame(*ui).localRect);
        if (r.w > 0.5f && r.h > 0.5f) out.push_back({window->panel->name(), "", r, r, false});
    }
    return out;
}

std::vector<std::string> LayoutCheck::Check(const World& world, const std::string& where, const Options& options,
                                            const std::vector<Placed>& extraTexts) const {
    std::vector<Placed> texts = VisibleTexts(world, options);
    texts.insert(texts.end(), extraTexts.begin(), extraTexts.end());
    return Problems(texts, VisibleButtons(world, options), OpenPanels(world, options), where, options);
}

// Compares the lists with the screen and with each other, and records sizes on the way. It reads
// the last render through DrawnTexts, so even lists built by a caller must belong to that render.
std::vector<std::string> LayoutCheck::Problems(const std::vector<Placed>& texts, const std::vector<Placed>& buttons,
                                               const std::vector<Placed>& panels, const std::string& where,
                                               const Options& options) const {
    std::vector<std::string> out;
    const Rect screenRect{0, 0, screen().x, screen().y};
    auto allowed = [&](const std::string& a, const std::string& b) {
        for (const auto& [x, y] : options.mayOverlap)
            if ((a == x && b == y) || (a == y && b == x)) return true;
        return false;
    };
    auto say = [&](const std::string& what) { out.push_back(where + ": " + what); };
    const float smallest = options.smallestPixels > 0 ? options.smallestPixels : floor();
    auto tooSmall = [&](const Placed& t) {
        say("\"" + t.text + "\" (" + t.name + ") is drawn " + std::to_string(int(std::lround(t.pixelSize))) +
            " px high, too small to read (the floor is " + std::to_string(int(std::lround(smallest))) + " px)");
    };
    Smallest& least = smallest_[where];
    // Sizes are kept for one call, while the smallest text stays under its where and can only go
    // down over repeated calls.
    lastSizes_.clear();
    auto note = [&](const Placed& t) {
        if (t.pixelSize <= 0) return;
        if (least.pixels == 0 || t.pixelSize < least.pixels) least = {t.pixelSize, t.text};
        auto [at, fresh] = lastSizes_.try_emplace({t.name, t.text}, t.pixelSize);
        if (!fresh) at->second = std::min(at->second, t.pixelSize);
    };
    // Every run drawn on the screen counts, also those the placed texts do not model (a drawing's own words);
    // its size is compared with the other screen's only where it lies on a window checked, over what it dims.
    // A run is known by the placed text it is part of (a question's first word is not the button that says the
    // same word); a drawing's own words by their words alone.
    auto owner = [&](const Placed& run) -> const Placed* {
        // Among the placed texts that contain the run, in words and in position, the one with the
        // smallest plate wins, as the closest fit.
        const Placed* best = nullptr;
        for (const Placed& p : texts)
            if (p.text.find(run.text) != std::string::npos && (Inside(run.ink, p.ink) || Inside(run.ink, p.plate)) &&
                (!best || p.plate.w * p.plate.h < best->plate.w * best->plate.h))
                best = &p;
        return best;
    };
    for (Placed t : DrawnTexts()) {
        bool onPanel = false;
        if (t.overCover)
        for (const Placed& p : panels) onPanel = onPanel || Inside(t.ink, p.plate);
        if (onPanel) {
            if (const Placed* p = owner(t)) t.name = p->name;
            note(t);
        } else if (t.pixelSize > 0 && (least.pixels == 0 || t.pixelSize < least.pixels)) {
            least = {t.pixelSize, t.text};
        }
        if (t.pixelSize < smallest - 0.01f) tooSmall(t);
    }
    for (const Placed& t : texts) {
        note(t);
        if (!Inside(t.ink, t.plate))
            say("\"" + t.text + "\" (" + t.name + ") is drawn " + Px(t.ink) + ", past its plate of " + Px(t.plate));
        if (!Inside(t.ink, screenRect)) say("\"" + t.text + "\" (" + t.name + ") reaches off the screen: " + Px(t.ink));
        if (t.pixelSize > 0 && t.pixelSize < smallest - 0.01f) tooSmall(t);
    }
    // Inks are compared, not plates: two labels may have overlapping boxes as long as their
    // letters stay apart.
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (Overlap(texts[i].ink, texts[j].ink) && !allowed(texts[i].name, texts[j].name))
                say("\"" + texts[i].text + "\" (" + texts[i].name + ") and \"" + texts[j].text + "\" (" + texts[j].name +
                    ") are drawn over each other");
    // A button's own caption is exempt through Under, because its name continues the button's
    // name.
    for (const Placed& b : buttons) {
        if (!Inside(b.plate, screenRect)) say(b.name + " reaches off the screen: " + Px(b.plate));
        for (const Placed& t : texts)
            if (!Under(t.name, b.name) && Overlap(t.ink, b.plate) && !allowed(t.name, b.name))
                say("\"" + t.text + "\" (" + t.name + ") is drawn over the button " + b.name);
    }
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j)
            if (Overlap(buttons[i].plate, buttons[j].plate) && !allowed(buttons[i].name, buttons[j].name))
                say(buttons[i].name + " and " + buttons[j].name + " lie on top of each other");
    for (const Placed& p : panels)
        if (!Inside(p.plate, screenRect)) say("the window " + p.name + " reaches off the screen: " + Px(p.plate));
    return out;
}

std::vector<LayoutCheck::Placed> LayoutCheck::DrawnTexts() const {
    const auto& calls = device_.calls();
    // Walks back to the last Clear, so that calls of earlier renders do not count.
    size_t from = calls.size();
    while (from > 0 && calls[from - 1].kind != render::NullRenderDevice::Call::Kind::Clear) --from;
    std::vector<Placed> out;
    const Rect screenRect{0, 0, screen().x, screen().y};
    // The last fairly opaque shape over the full screen is taken as the cover. With such shapes at
    // calls 4 and 20, a text at 12 lies beneath and one at 25 above. With none, cover stays at the
    // first call, and the texts after it count as above.
    size_t cover = from;
    for (size_t i = from; i < calls.size(); ++i)
        if (calls[i].kind == render::NullRenderDevice::Call::Kind::Triangles && calls[i].color.a > 0.2f &&
            Inside(screenRect, calls[i].bounds))
            cover = i;
    for (size_t i = from; i < calls.size(); ++i) {
        const auto& c = calls[i];
        if (c.kind != render::NullRenderDevice::Call::Kind::Text || c.color.a <= 0.01f) continue;
        if (c.text.find_first_not_of(' ') == std::string::npos || Intersection(c.bounds, screenRect).w <= 0.5f ||
            Intersection(c.bounds, screenRect).h <= 0.5f)
            continue;
        Placed p{"drawn", c.text, c.bounds, c.bounds, true, c.pixelSize, i > cover};
        out.push_back(std::move(p));
    }
    return out;
}

// Compares texts by name and words with the sizes given in upright; a text that is missing there
// is passed over, not reported.
std::vector<std::string> LayoutCheck::NotSmallerThan(const Sizes& upright, float uprightFloor,
                                                     const std::string& where) const {
    constexpr float kRounding = 0.05f;  // pixels: a size fitted by search, not a smaller text
    std::vector<std::string> out;
    float least = 0;
    for (const auto& [key, size] : lastSizes_) {
        const auto there = upright.find(key);
        if (there == upright.end() || there->second <= 0) continue;  // laid out in other lines, or not shown upright
        // A text that stood at its floor upright may shrink to the floor of this screen. With an
        // upright floor of 16 and a floor of 10 here, a text of 16 px needs 10, while one of 24 px
        // still needs 24.
        const float wanted = there->second <= uprightFloor + kRounding ? std::min(there->second, floor()) : there->second;
        const float share = size / wanted;
        if (least == 0 || share < least) least = share;
        if (size < wanted - kRounding) {
            std::ostringstream s;
            s << where << ": \"" << key.second << "\" (" << key.first << ") is drawn " << std::fixed << std::setprecision(1)
              << size << " px high, smaller than the " << wanted << " px it is drawn on the same screen upright";
            out.push_back(s.str());
        }
    }
    // A later call for the same where replaces the share, unlike the smallest size; if no text
    // could be compared, the old share stays.
    if (least > 0) leastShare_[where] = least;
    return out;
}

// Lists each where that Problems has seen, even one without texts, which shows 0 px. The share
// upright is added where NotSmallerThan has stored one under the same where.
std::string LayoutCheck::SmallestReport() const {
    std::ostringstream s;
    s << "The smallest text drawn on each screen (the floor is " << std::lround(floor()) << " px):\n";
    for (const auto& [where, least] : smallest_) {
        s << "  " << where << ": " << std::fixed << std::setprecision(1) << least.pixels << " px, \"" << least.text << "\"";
        if (const auto share = leastShare_.find(where); share != leastShare_.end())
            s << "; every text at least " << std::setprecision(2) << share->second << " of its size upright";
        s << "\n";
    }
    return s.str();
}

}  // namespace pizzeria::test
