// The baseline of the web benchmarks: a page that only clears and presents with SDL's software renderer on
// the browser's animation frames, as the game's page draws.
#include <emscripten.h>
#include <SDL2/SDL.h>

namespace {
SDL_Renderer* renderer = nullptr;
int frames = 0;

double workSeconds = 0;
long workFrames = 0;

void Frame(void*) {
    const Uint64 begun = SDL_GetPerformanceCounter();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    // A colour that changes every frame, so every frame is presented.
    SDL_SetRenderDrawColor(renderer, Uint8(frames & 255), 40, 60, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    if (++frames == 1) EM_ASM({ window.benchFirstFrame = performance.now(); });
    workSeconds += double(SDL_GetPerformanceCounter() - begun) / double(SDL_GetPerformanceFrequency());
    ++workFrames;
}
}  // namespace

// The mean work of the frames since the last call, in microseconds, as the game's page tells it.
extern "C" EMSCRIPTEN_KEEPALIVE double bench_frame_work() {
    const double mean = workFrames ? workSeconds / double(workFrames) * 1e6 : 0;
    workSeconds = 0;
    workFrames = 0;
    return mean;
}


int main() {
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    const int width = EM_ASM_INT({ return window.innerWidth; });
    const int height = EM_ASM_INT({ return window.innerHeight; });
    SDL_Window* window = SDL_CreateWindow("empty", 0, 0, width, height, SDL_WINDOW_RESIZABLE);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    emscripten_set_main_loop_arg(Frame, nullptr, 0, 0);
    return 0;
}
