#pragma once
#include <functional>
#include <string>

#include "platform/render/scene_renderer.h"
#include "platform/sdl/desktop_loop.h"

namespace platform {
class World;
namespace input { class PointerInput; }
}

namespace platform::web {

struct WebOptions {
    std::string fontPattern = "sans-serif:bold";
    render::RenderSettings render;
    bool sound = true;
    std::function<void(sdl::DesktopContext&)> onReady;  // before the first frame
    sdl::KeyboardActions keys;  // typed text, Backspace, Enter, Escape
    std::function<void()> afterFrame;  // after each frame is drawn (the page keeps its save here)
};

// Opens the canvas as SDL's window, drawn by SDL's software renderer as the desktop's screenshots are, and
// steps World::Frame on the browser's animation frames with real time. Returns at once (false when the canvas
// could not be opened); the loop lives as long as the page. The world and everything the options reach must
// outlive it.
bool StartWebLoop(World& world, WebOptions options);

// The page was hidden or is going away: the world loses focus and one frame runs at once, since a hidden page
// gets no animation frames. Shown again, it gains focus at its next frame.
void PageHidden();
void PageShown();

// The renderer drawing the canvas and the pointer input picking through it (null before the loop starts).
render::SceneRenderer* PageRenderer();
input::PointerInput* PagePointer();
// The mean time of the frames stepped since the last call, in microseconds (the benchmarks read it).
double TakeMeanFrameMicroseconds();

}  // namespace platform::web
