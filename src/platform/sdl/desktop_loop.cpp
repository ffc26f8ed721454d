#include "platform/sdl/desktop_loop.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/audio/audio_engine.h"
#include "platform/frame_pacer.h"
#include "platform/input/pointer_input.h"
#include "platform/log.h"
#include "platform/sdl/font_locator.h"
#include "platform/sdl/sdl_audio_output.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_render_device.h"
#include "platform/world.h"

namespace platform::sdl {
namespace {
constexpr float kLongestFrame = 0.25f;  // a stall (a dragged window, a debugger) counts as this much time

// The window's own events (closing, focus, exposure); pointers and keys go through the translator.
struct EventPump {
    EventTranslator translator;
    bool focused = true;
    bool quit = false;
    input::PointerInput& pointer;
    SdlRenderDevice& device;

    void Focus(World& w, bool has) {
        if (has == focused) return;
        focused = has;
        w.QueueFocus(has);
    }

    void Pump(World& w) {
        pointer.BeginFrame();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (EventTranslator::Superseded(e) || translator.Translate(w, e)) continue;
            if (e.type == SDL_QUIT) {
                Focus(w, false);
                quit = true;
            } else if (e.type == SDL_WINDOWEVENT) {
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) Focus(w, false);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED) Focus(w, true);
                if (e.window.event == SDL_WINDOWEVENT_LEAVE) pointer.Leave(w, 0);
                // The window's pixels must be drawn again (shown, resized, exposed): by this frame, whose
                // drawing follows its events. (The window is shown and exposed in the first frame's events:
                // drawn whole anyway, it leaves the next frame nothing more to draw.)
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESTORED)
                    device.Invalidate();
            }
        }
    }
};
// Whether the machine has a device a GPU driver draws through (Linux: a DRM node, or NVIDIA's).
bool HasGpuDevice() {
#ifdef __linux__
    return access("/dev/dri", F_OK) == 0 || access("/dev/nvidia0", F_OK) == 0;
#else
    return true;
#endif
}

// Whether an OpenGL renderer is a software rasteriser.
bool DrawsOnTheProcessor(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned kGlRenderer = 0x1F01;
    const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    if (!name) return false;
    const std::string n = name;
    return n.find("llvmpipe") != std::string::npos || n.find("softpipe") != std::string::npos ||
           n.find("Software Rasterizer") != std::string::npos || n.find("swrast") != std::string::npos;
}
// Sleeps until `clock()` reads `at` (seconds), to well within a millisecond.
template <class Clock>
void WaitUntil(const Clock& clock, double at) {
    for (double left = at - clock(); left > 0.0001; left = at - clock())
        std::this_thread::sleep_for(std::chrono::duration<double>(left > 0.002 ? left - 0.001 : left / 2));
}
}  // namespace

MadeUpDrag::MadeUpDrag(SDL_Window* window, double seconds, double after) {
    if (!window || seconds <= 0 || SDL_InitSubSystem(SDL_INIT_TIMER) != 0) return;
    windowId_ = SDL_GetWindowID(window);
    SDL_GetWindowSize(window, &width_, &height_);
    lastTick_ = std::max(1, int(seconds * 125));
    timer_ = SDL_AddTimer(std::max(1, int(after * 1000)), &MadeUpDrag::Tick, this);
}

MadeUpDrag::~MadeUpDrag() {
    if (timer_) SDL_RemoveTimer(timer_);
}

// On SDL's timer thread: only SDL_PushEvent, which may be called from any thread, and the drag's own count.
unsigned MadeUpDrag::Tick(unsigned interval, void* self) {
    auto* d = static_cast<MadeUpDrag*>(self);
    const int t = d->ticks_++;
    // Up and down over a fifth of the window's height, 6 pixels a report.
    constexpr int kStep = 6;
    const int span = std::max(kStep, d->height_ / 5), period = 2 * span / kStep;
    auto at = [&](int k) {
        const int phase = k % period;
        return d->height_ / 2 - span / 2 + (phase < period / 2 ? phase : period - phase) * kStep;
    };
    SDL_Event e{};
    if (t == 0 || t >= d->lastTick_) {
        e.type = t == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = d->windowId_;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = t == 0 ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = d->width_ / 2, e.button.y = at(t);
        SDL_PushEvent(&e);
        return t == 0 ? 8 : 0;
    }
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = d->windowId_;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = d->width_ / 2, e.motion.y = at(t);
    e.motion.yrel = at(t) - at(t - 1);
    SDL_PushEvent(&e);
    return interval;
}

void FrameIntervals::Shown(double seconds) {
    if (last >= 0) gaps.push_back(seconds - last);
    last = seconds;
}

void FrameIntervals::Unchanged(double seconds) {
    if (last >= 0) last = seconds;
}

std::string FrameIntervals::Report() const {
    std::vector<double> g = gaps;
    std::sort(g.begin(), g.end());
    const double p99 = g.empty() ? 0 : g[std::min(g.size() - 1, size_t(double(g.size()) * 0.99))];
    const long over = long(std::count_if(g.begin(), g.end(), [](double x) { return x > 0.033; }));
    const auto slowest = std::max_element(gaps.begin(), gaps.end());
    char line[192];
    std::snprintf(line, sizeof line, "frame intervals: %zu frames, p99 %.2f ms, %ld over 33 ms, slowest %.2f ms at frame %ld",
                  g.size() + (last >= 0), p99 * 1e3, over, slowest == gaps.end() ? 0.0 : *slowest * 1e3,
                  slowest == gaps.end() ? 0L : long(slowest - gaps.begin()) + 1);
    return line;
}

void DesktopContext::RequestClose() const {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

int RunDesktopLoop(World& world, DesktopOptions o) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("cannot start the video system: ") + SDL_GetError());
        return 1;
    }
    // With no display SDL falls back to a driver that draws nowhere: say so instead of running unseen.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && !(asked && *asked) && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        Log::Error("no display was found to open the game window; run it on a desktop, or use --headless or --screenshot");
        SDL_Quit();
        return 1;
    }
    if (o.landscape) std::swap(o.width, o.height);
    SDL_Window* window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                          o.height, SDL_WINDOW_RESIZABLE);
    if (!window) {
        Log::Error(std::string("cannot open the window: ") + SDL_GetError());
        SDL_Quit();
        return 1;
    }
    // OpenGL drawn by the processor (Mesa's llvmpipe on a machine without a GPU) costs far more than SDL's own
    // software renderer, which redraws only what changed straight into the window: use that one instead,
    // unless a renderer was asked for. Without a GPU device there is nothing else to find out; with one,
    // the OpenGL renderer says what draws it.
    const char* askedRenderer = SDL_getenv("SDL_RENDER_DRIVER");
    const bool choose = !(askedRenderer && *askedRenderer);
    SDL_Renderer* sdlRenderer =
        choose && !HasGpuDevice() ? nullptr
                                  : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (sdlRenderer && choose && DrawsOnTheProcessor(sdlRenderer)) {
        SDL_DestroyRenderer(sdlRenderer);
        sdlRenderer = nullptr;
    }
    if (!sdlRenderer) {
        // The window's own pixels, not a texture that a software OpenGL would draw again.
        if (choose) SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
        sdlRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdlRenderer) {
        Log::Error(std::string("cannot draw into the window: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    int code = 0;
    {
        auto fonts = std::make_shared<FontCache>(LocateFont(o.fontPattern));
        SdlRenderDevice device(sdlRenderer, fonts);
        render::TextMetrics::SetActive(fonts.get());
        render::SceneRenderer renderer(device, o.render);
        renderer.Attach(world);
        audio::AudioEngine audio;
        audio.Install(&world);
        std::unique_ptr<SdlAudioOutput> output = o.sound ? SdlAudioOutput::Open(audio.mixer()) : nullptr;
        input::PointerInput pointer(renderer);
        EventPump pump{EventTranslator(pointer, window, o.keys), true, false, pointer, device};
        SDL_StartTextInput();
        auto alive = std::make_shared<EventPump*>(&pump);
        world.AddEventSource([weak = std::weak_ptr<EventPump*>(alive)](World& w) {
            if (auto p = weak.lock()) (*p)->Pump(w);
        });
        DesktopContext context{audio, pointer, renderer};
        audio.mixer().HoldMaking(true);  // the sounds are made on the mixer's thread once the first frame is up
        if (o.onReady) o.onReady(context);

        // The pace of frames (see FramePacer): the display's rate while frames show something new or
        // something animates, slower and slower while they change nothing; never more than one a refresh.
        // A frame that changes nothing is not shown. Game time is real time in either case. Without the
        // display's sync the loop keeps the beat itself (FrameBeat): a frame waits for its beat to be shown.
        SDL_DisplayMode mode{};
        const int hz = SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window)), &mode) == 0 && mode.refresh_rate > 0
                           ? mode.refresh_rate
                           : 60;
        // SDL's software renderer says it syncs where it has only been asked to: it never waits itself.
        SDL_RendererInfo info{};
        const bool synced = SDL_GetRendererInfo(sdlRenderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0 &&
                            (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        const double frequency = double(SDL_GetPerformanceFrequency());
        const Uint64 opened = SDL_GetPerformanceCounter();
        auto clock = [&] { return double(SDL_GetPerformanceCounter() - opened) / frequency; };
        FrameBeat beat(1.0 / double(hz));
        std::unique_ptr<MadeUpDrag> drag;
        FrameIntervals intervals;
        double last = -1.0 / double(hz);  // the first frame steps the world by a refresh too, as every one after it
        long presented = 0, frames = 0;
        bool closeAsked = false;
        while (!pump.quit) {
            const double now = clock();
            const float dt = std::min(kLongestFrame, float(now - last));
            last = now;
            world.Frame(dt);
            double at = clock();
            if (!synced) WaitUntil(clock, at = beat.ShowAt(at));
            const bool shown = device.Present();
            if (synced) at = clock();
            if (frames++ == 0) audio.mixer().HoldMaking(false);
            beat.Shown(at, shown, world.animating());
            if (o.reportFrames) shown ? intervals.Shown(clock()) : intervals.Unchanged(clock());
            // The made-up mouse presses as a player could: once the window shows something.
            if (shown && presented == 0 && o.dragSeconds > 0) drag = std::make_unique<MadeUpDrag>(window, o.dragSeconds);
            if (shown && ++presented == 1 && o.reportFrames) {
                std::printf("first frame presented\n");
                std::fflush(stdout);
            }
            if (o.quitAfterSeconds > 0 && !closeAsked && clock() >= o.quitAfterSeconds) {
                closeAsked = true;
                DesktopContext{audio, pointer, renderer}.RequestClose();
            }
            // While frames change nothing the next one waits longer; an event ends that wait.
            for (double wait = beat.NextStart() - clock(); wait > 0.0005; wait = beat.NextStart() - clock()) {
                if (SDL_WaitEventTimeout(nullptr, std::max(1, int(wait * 1000))) != 1) continue;
                beat.Woken();
                break;
            }
        }
        drag.reset();
        if (o.reportFrames) std::printf("%s\nframes presented: %ld\n", intervals.Report().c_str(), presented);
        // The frame that saw the close has delivered the focus loss; run one more so its results land.
        world.Frame(0);
        world.SetRenderer(nullptr);
        alive.reset();
        output.reset();
        audio.Uninstall();
        render::TextMetrics::SetActive(nullptr);
    }
    SDL_DestroyRenderer(sdlRenderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return code;
}

}  // namespace platform::sdl
