#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/render/scene_renderer.h"
#include "platform/sdl/offscreen_target.h"
#include "platform/world.h"

namespace pizzeria::test {

// The contrast check: one frame of a world drawn by the game's renderer into pixels (software, offscreen), once
// as it is and once without its texts. Every run of text drawn on the screen is measured on those pixels: its
// glyphs' colour against the plate's pixels beneath them, or, for a run drawn with an outline, against the
// outline's pixels round them. Runs that are fading, covered (a window's dimmed screen over the world) or
// too small to find are passed over.
class ContrastCheck {
public:
    explicit ContrastCheck(platform::Vec2 screenPixels);
    ~ContrastCheck();
    ContrastCheck(const ContrastCheck&) = delete;
    ContrastCheck& operator=(const ContrastCheck&) = delete;

    struct Measured {
        std::string text;
        float ratio = 0;  // the WCAG contrast ratio, 1 to 21
        bool outlined = false;
        platform::render::Rect box;  // pixels
    };
    std::vector<Measured> Measure(platform::World& world);
    // Every run below `least` (4.5:1 by default, the figure for body text), each prefixed with `where`.
    std::vector<std::string> Check(platform::World& world, const std::string& where, float least = 4.5f);

    // The WCAG contrast ratio of two opaque colours.
    static float Ratio(platform::Color a, platform::Color b);

private:
    class Tap;
    platform::sdl::OffscreenTarget target_;
    std::unique_ptr<Tap> tap_;
    std::unique_ptr<platform::render::SceneRenderer> renderer_;
};

}  // namespace pizzeria::test
