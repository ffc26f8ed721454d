#pragma once
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "frame/game_seams.h"
#include "platform/render/null_render_device.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/text_layout.h"
#include "platform/sdl/font_cache.h"
#include "platform/world.h"

namespace pizzeria::test {

// The six languages the game ships, each as its flag in the menu names it.
struct CheckedLanguage {
    const char* name;
    int code;
};
inline constexpr CheckedLanguage kLanguages[] = {
    {"English", LanguageCode::English}, {"Dutch", LanguageCode::Dutch},     {"French", LanguageCode::French},
    {"German", LanguageCode::German},   {"Italian", LanguageCode::Italian}, {"Spanish", LanguageCode::Spanish}};

// The screens the layout checks lay the interface out on: a phone held upright and sideways, and a screen
// twice as wide as high (a common phone and browser shape) with its upright twin, at the game's own text size;
// and the phone both ways at large text. A wide one is measured against its upright twin too.
struct CheckedShape {
    const char* name;
    platform::Vec2 size;
    bool largeText = false;
    bool wide() const { return size.x > size.y; }
    platform::Vec2 upright() const { return {size.y, size.x}; }
};
inline constexpr CheckedShape kShapes[] = {
    {"Portrait", {540, 960}},   {"Landscape", {960, 540}},
    {"TwoToOne", {1170, 540}},  {"OneToTwo", {540, 1170}},
    {"PortraitLargeText", {540, 960}, true}, {"LandscapeLargeText", {960, 540}, true}};
inline void PrintTo(const CheckedShape& shape, std::ostream* out) { *out << shape.name; }

// What the checks share: what counts as seen, and rects in window pixels.
namespace layout {
bool Visible(const platform::GameObject& o);
platform::render::Rect Union(const platform::render::Rect& a, const platform::render::Rect& b);
// More than the rounding of glyph positions on both axes.
bool Overlap(const platform::render::Rect& a, const platform::render::Rect& b);
}  // namespace layout

// What one check looks at and lets pass.
struct LayoutCheckOptions {
    // Pairs of object names (either order) that may overlap, e.g. a caption drawn over its picture.
    std::vector<std::pair<std::string, std::string>> mayOverlap;
    // When set, only the object of this name and what lies under it are checked (one open window, say).
    std::string only;
    // Texts drawn smaller than this many pixels cannot be read (a label shrunk too far to fit); 0 is the
    // floor of the screen's height.
    float smallestPixels = 0;
    // Objects left out of the check entirely (and everything under them).
    std::function<bool(const platform::GameObject&)> skip;
};

// The layout check: what one frame of a world draws on a screen of a given size, measured as it is drawn, with
// the game's real font at the screen's scale. It finds texts wider or taller than their plates, texts that
// overlap, texts too small to read, buttons on top of each other and anything reaching outside the screen.
//
// A test opens each window of its scene in turn (in every language and both orientations) and calls Check;
// texts that a scene draws itself (a Drawable's own label) join through Measure.
class LayoutCheck {
public:
    // Something drawn, in window pixels (y down): its plate (the rect it must keep within) and, for a text,
    // the ink (the laid-out lines as drawn).
    struct Placed {
        std::string name, text;
        platform::render::Rect plate, ink;
        bool isText = false;
        float pixelSize = 0;  // the smallest font size it is drawn at, in pixels
        bool overCover = false;  // a run drawn after the last fill over the whole screen (a window's dimming)
    };
    using Options = LayoutCheckOptions;

    explicit LayoutCheck(platform::Vec2 screenPixels);
    ~LayoutCheck();
    LayoutCheck(const LayoutCheck&) = delete;
    LayoutCheck& operator=(const LayoutCheck&) = delete;

    bool hasFont() const { return fonts_->hasFont(); }
    platform::Vec2 screen() const { return device_.pixelSize(); }
    float floor() const { return platform::render::LegibleFloor(screen()); }
    platform::render::SceneRenderer& renderer() { return renderer_; }

    // Draws a frame to nowhere, so every size that follows the screen (windows fitting it, the landscape
    // layout) is set for this screen; then one frame of play so the components see it.
    void LayOut(platform::World& world);

    // The interface texts and buttons visible now, and every open window's panel.
    std::vector<Placed> VisibleTexts(const platform::World& world, const Options& options = {}) const;
    std::vector<Placed> VisibleButtons(const platform::World& world, const Options& options = {}) const;
    std::vector<Placed> OpenPanels(const platform::World& world, const Options& options = {}) const;
    // A text laid out within a rect of an interface object's own units, as the canvas draws it.
    Placed Measure(const platform::GameObject& object, const std::string& text,
                   const platform::render::TextStyle& style, platform::render::Rect localPlate) const;

    // Every fault of what is visible now, each prefixed with `where` ("French, landscape, AccountWindow: ...").
    std::vector<std::string> Check(const platform::World& world, const std::string& where,
                                   const Options& options = {}, const std::vector<Placed>& extraTexts = {}) const;
    // The faults among placed things: plates, overlaps and the screen's edges.
    std::vector<std::string> Problems(const std::vector<Placed>& texts, const std::vector<Placed>& buttons,
                                      const std::vector<Placed>& panels, const std::string& where,
                                      const Options& options) const;

    // The smallest font drawn on each screen checked so far (the texts placed and every run the last frame
    // drew on the screen), by the `where` it was checked under, and a table of them for a test's log.
    struct Smallest {
        float pixels = 0;
        std::string text;
    };
    const std::map<std::string, Smallest>& smallest() const { return smallest_; }
    std::string SmallestReport() const;

    // The size each text of the last check was drawn at, in pixels, by its object's name and its words (the
    // smallest where the same words are drawn more than once).
    using Sizes = std::map<std::pair<std::string, std::string>, float>;
    const Sizes& lastSizes() const { return lastSizes_; }
    // The texts drawn on this (wide) screen smaller than the same texts on the same screen turned upright,
    // measured there (a portrait check of the same moment, whose floor is `uprightFloor`): a landscape layout
    // reads at least as large as the portrait one. A text the upright screen raises to its floor needs only
    // this screen's floor (a taller screen's floor is higher). The smallest share of its upright size joins the
    // report under `where`.
    std::vector<std::string> NotSmallerThan(const Sizes& upright, float uprightFloor, const std::string& where) const;

    // Whether options leave the object out (not under `only`, or under something `skip` names).
    static bool Skipped(const platform::GameObject& object, const Options& options);

private:
    platform::render::Rect ToPixels(const platform::GameObject& object, platform::render::Rect local) const;

    // The runs of text the last frame drew inside the screen.
    std::vector<Placed> DrawnTexts() const;

    mutable std::map<std::string, Smallest> smallest_;
    mutable std::map<std::string, float> leastShare_;  // by where: the smallest drawn / upright size
    mutable Sizes lastSizes_;
    std::shared_ptr<platform::sdl::FontCache> fonts_;
    platform::render::NullRenderDevice device_;
    platform::render::SceneRenderer renderer_;
};

}  // namespace pizzeria::test
