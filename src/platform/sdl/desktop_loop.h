#pragma once
#include <functional>
#include <string>
#include <vector>

struct SDL_Window;

#include "platform/render/scene_renderer.h"
#include "platform/sdl/keyboard_actions.h"

namespace platform {
class World;
namespace audio { class AudioEngine; }
namespace input { class PointerInput; }
}

namespace platform::sdl {

// What the running desktop session hands to the app once everything is open.
struct DesktopContext {
    audio::AudioEngine& audio;  // make the game's clips here; silent when there is no sound device
    input::PointerInput& pointer;
    render::SceneRenderer& renderer;
    void RequestClose() const;  // as if the window's close button were pressed
};

struct DesktopOptions {
    int width = 540, height = 960;  // portrait phone proportions
    bool landscape = false;         // swaps width and height
    std::string title = "Pizzeria";
    bool vsync = true;
    bool sound = true;
    std::string fontPattern = "sans-serif:bold";
    render::RenderSettings render;
    std::function<void(DesktopContext&)> onReady;  // before the first frame
    KeyboardActions keys;  // typed text, Backspace, Enter, Escape or the Android back key
    // For measurements: close the window after this many seconds of wall time (0: never), and print when
    // the first frame is presented and how many frames were presented in all.
    double quitAfterSeconds = 0;
    bool reportFrames = false;
    // For measurements: a mouse made up in SDL's queue drags the window's view this many seconds (0: none),
    // pressed a player's reaction (MadeUpDrag::kReaction) after the first frame is shown.
    double dragSeconds = 0;
};

// For measurements: a mouse made up inside SDL's own event queue, pressed in the middle of a window `after`
// seconds, moved up and down 125 times a second (as a desktop mouse reports) and lifted after `seconds`.
class MadeUpDrag {
public:
    // A quick player's reaction to a window that has just shown its first frame.
    static constexpr double kReaction = 0.25;
    MadeUpDrag(SDL_Window* window, double seconds, double after = kReaction);
    ~MadeUpDrag();
    MadeUpDrag(const MadeUpDrag&) = delete;
    MadeUpDrag& operator=(const MadeUpDrag&) = delete;

private:
    static unsigned Tick(unsigned interval, void* self);
    unsigned windowId_ = 0;
    int width_ = 0, height_ = 0, ticks_ = 0, lastTick_ = 0;
    int timer_ = 0;
};

// The intervals between frames shown, for a report: how many frames, the 99th percentile, how many over
// 33 ms, and the slowest with the number of the frame that ended it (frame 1 follows the first frame shown).
// A frame finished with nothing new to show is not shown, yet the screen is up to date when it ends: the
// next interval counts from there.
struct FrameIntervals {
    std::vector<double> gaps;  // gaps[i] ends frame i + 1
    double last = -1;
    void Shown(double seconds);
    void Unchanged(double seconds);
    std::string Report() const;
};

// Opens the window, draws the world into it, feeds it pointer and focus events and sound, and steps
// World::Frame with real time until the window is closed (closing counts as losing focus first).
// Returns a process exit code.
int RunDesktopLoop(World& world, DesktopOptions options = {});

}  // namespace platform::sdl
