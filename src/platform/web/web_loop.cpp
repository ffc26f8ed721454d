/*
 * Runs the world's frames from the browser's animation callback and brings the canvas's events to
 * it. StartWebLoop builds the single Page, registers its Pump as an event source of the world and
 * starts the callback. Each callback measures the time passed and calls Step, which runs
 * World::Frame (Pump is called from inside it) and then presents the picture. PageHidden and
 * PageShown come from outside that rhythm. Everything goes through the one page pointer, which
 * stays null until a start has got its window and renderer.
 */
#include "platform/web/web_loop.h"

#include <emscripten.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <memory>

#include "platform/audio/audio_engine.h"
#include "platform/input/pointer_input.h"
#include "platform/log.h"
#include "platform/sdl/font_cache.h"
#include "platform/sdl/font_locator.h"
#include "platform/sdl/sdl_audio_output.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_render_device.h"
#include "platform/world.h"

namespace platform::web {
namespace {
constexpr float kLongestFrame = 0.25f;  // a tab left in the background counts as this much time

struct Page {
    Page(World& w, WebOptions o) : world(w), options(std::move(o)) {}
    World& world;
    WebOptions options;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::shared_ptr<sdl::FontCache> fonts;
    std::unique_ptr<sdl::SdlRenderDevice> device;
    std::unique_ptr<render::SceneRenderer> renderer;
    std::unique_ptr<audio::AudioEngine> audio;
    std::unique_ptr<sdl::SdlAudioOutput> output;
    std::unique_ptr<input::PointerInput> pointer;
    std::unique_ptr<sdl::EventTranslator> translator;
    bool focused = true;
    bool uncovered = true;
    Uint64 last = 0;
    double workSeconds = 0;  // spent in the frames stepped since the benchmarks last asked
    long workFrames = 0;

    // Queues changes only, so PageHidden followed by the browser's own focus-lost event tells the
    // world once. A change queued from Pump still arrives in the same frame, because the world
    // empties its focus queue after its event sources have run.
    void Focus(bool has) {
        if (has == focused) return;
        focused = has;
        world.QueueFocus(has);
    }

    // The canvas's own events (focus, size); pointers and keys go through the translator.
    void Pump(World& w) {
        pointer->BeginFrame();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // The translator sees each event first, and one it takes goes no further.
            if (translator->Translate(w, e) || e.type != SDL_WINDOWEVENT) continue;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Focus(false);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Focus(true);
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) pointer->Leave(w, 0);
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                uncovered = true;
        }
    }

    void Step(float dt) {
        // Pump runs inside world.Frame below, so an expose event sets the flag after this test and
        // the full redraw comes with the next Step. Clearing the flag after Frame would lose that
        // event.
        if (uncovered) device->Invalidate();
        uncovered = false;
        world.Frame(dt);
        device->Present();
        if (options.afterFrame) options.afterFrame();
        audio->mixer().MakeNextClip();  // no threads in a page: one sound made a frame, after the first ones
    }
};

Page* page = nullptr;

void AnimationFrame(void*) {
    const Uint64 now = SDL_GetPerformanceCounter();
    const float dt = std::min(kLongestFrame, float(double(now - page->last) / double(SDL_GetPerformanceFrequency())));
    page->last = now;
    page->Step(dt);
    // Counts the work done in the callback, not the gap between callbacks: a step of 4 ms adds
    // 0.004 whatever the display's rate. The extra frame of PageHidden is not counted.
    page->workSeconds += double(SDL_GetPerformanceCounter() - now) / double(SDL_GetPerformanceFrequency());
    ++page->workFrames;
}
}  // namespace

// A second call after a successful start returns false and changes nothing. A failed start leaves
// page null, so it may be tried again.
bool StartWebLoop(World& world, WebOptions o) {
    if (page) return false;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("cannot start the video system: ") + SDL_GetError());
        return false;
    }
    // The canvas fills the browser's window and follows its size (SDL resizes a resizable canvas itself).
    const int width = EM_ASM_INT({ return window.innerWidth; });
    const int height = EM_ASM_INT({ return window.innerHeight; });
    SDL_Window* window = SDL_CreateWindow("Pizzeria", 0, 0, std::max(1, width), std::max(1, height), SDL_WINDOW_RESIZABLE);
    if (!window) {
        Log::Error(std::string("cannot open the canvas: ") + SDL_GetError());
        return false;
    }
    // Set before the renderer is created, since SDL's software renderer takes the window's surface
    // at that moment.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* sdlRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer) {
        Log::Error(std::string("cannot draw into the canvas: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        return false;
    }
    page = new Page(world, std::move(o));  // lives as long as the page
    page->window = window;
    page->sdlRenderer = sdlRenderer;
    page->fonts = std::make_shared<sdl::FontCache>(sdl::LocateFont(page->options.fontPattern));
    page->device = std::make_unique<sdl::SdlRenderDevice>(sdlRenderer, page->fonts);
    render::TextMetrics::SetActive(page->fonts.get());
    page->renderer = std::make_unique<render::SceneRenderer>(*page->device, page->options.render);
    page->renderer->Attach(world);
    page->audio = std::make_unique<audio::AudioEngine>();
    page->audio->Install(&world);
    // The browser lets sound start only after the player's first tap; SDL resumes it then by itself.
    if (page->options.sound) page->output = sdl::SdlAudioOutput::Open(page->audio->mixer());
    page->pointer = std::make_unique<input::PointerInput>(*page->renderer);
    page->translator = std::make_unique<sdl::EventTranslator>(*page->pointer, window, page->options.keys);
    SDL_StartTextInput();
    world.AddEventSource([](World& w) {
        if (page) page->Pump(w);
    });
    // The context is a local: onReady may keep the objects it refers to, but not the context
    // itself.
    sdl::DesktopContext context{*page->audio, *page->pointer, *page->renderer};
    if (page->options.onReady) page->options.onReady(context);
    // Taken after onReady, so the time spent building the app does not count in the first frame.
    page->last = SDL_GetPerformanceCounter();
    // A rate of 0 means the browser's animation frames, and the last 0 makes the call return
    // instead of holding the caller here.
    emscripten_set_main_loop_arg(AnimationFrame, nullptr, 0, 0);
    return true;
}

// The focus loss is only queued, and the Step delivers it and runs afterFrame. With a length of 0
// the frame moves no clock, though the frame count still rises.
void PageHidden() {
    if (!page) return;
    page->Focus(false);
    page->Step(0);
}

render::SceneRenderer* PageRenderer() { return page ? page->renderer.get() : nullptr; }
input::PointerInput* PagePointer() { return page ? page->pointer.get() : nullptr; }

// Three frames that took 0.012 s together give 4000. Reading resets both sums; with no frame since
// the last call the answer is 0.
double TakeMeanFrameMicroseconds() {
    if (!page || page->workFrames == 0) return 0;
    const double mean = page->workSeconds / double(page->workFrames) * 1e6;
    page->workSeconds = 0;
    page->workFrames = 0;
    return mean;
}

void PageShown() {
    if (!page) return;
    page->Focus(true);
    // Restarts the frame clock, so a minute spent hidden adds nothing to the next frame, not even
    // the capped 0.25 s.
    page->last = SDL_GetPerformanceCounter();
}

}  // namespace platform::web
