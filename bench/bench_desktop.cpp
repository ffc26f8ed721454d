// The desktop side: a frame of the game scene with 30 automated floors drawn offscreen against an SDL loop that
// only clears and presents the same kind of target; launching the game to its first drawn frame against
// launching it to print its help; resident memory after ten minutes of automated play.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "economy/player_save.h"
#include "platform/render/scene_renderer.h"
#include "platform/sdl/offscreen_target.h"
#include "runner/headless_runner.h"

extern char** environ;

using namespace pizzeria;

namespace {
constexpr int kWidth = 540, kHeight = 960;
constexpr float kFrame = 1.0f / 30;  // the game's frame length in the headless runner

// Mean wall seconds per iteration of each measurement, for the ratios printed at the end.
double gameFrame = 0, clearPresent = 0, launchShot = 0, launchHelp = 0;
long residentBefore = 0, residentAfter = 0;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void Run(HeadlessRunner& runner, const std::string& line) {
    std::ostringstream out;
    std::string error;
    if (!runner.Execute(line, out, error)) std::fprintf(stderr, "bench: %s: %s\n", line.c_str(), error.c_str());
}

// A tower of 30 floors, each kitchen with its manager, and the elevator and delivery managers hired.
void BuildAutomatedTower(HeadlessRunner& runner, int floors) {
    Run(runner, "money 1e60");
    for (int i = 1; i < floors; ++i) Run(runner, "buy-floor " + std::to_string(i));
    for (int i = 0; i < floors; ++i) {
        Run(runner, "manager chef " + std::to_string(i));
        Run(runner, "hire");
    }
    for (const char* who : {"elevator", "delivery"}) {
        Run(runner, std::string("manager ") + who);
        Run(runner, "hire");
    }
    runner.Advance(2);
}

long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_GameSceneFrame30Floors(benchmark::State& state) {
    HeadlessRunner runner({});
    BuildAutomatedTower(runner, 30);
    platform::sdl::OffscreenTarget target(kWidth, kHeight);
    platform::render::TextMetrics::SetActive(&target.device().metrics());
    platform::render::SceneRenderer renderer(target.device());
    const auto start = Clock::now();
    for (auto _ : state) {
        runner.world().Frame(kFrame);
        renderer.Render(runner.world());
        target.device().EndFrame();
    }
    gameFrame = Seconds(Clock::now() - start) / double(state.iterations());
    platform::render::TextMetrics::SetActive(nullptr);
}

void BM_ClearAndPresent(benchmark::State& state) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    const auto start = Clock::now();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 90, 168, 230, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
    }
    clearPresent = Seconds(Clock::now() - start) / double(state.iterations());
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}

// Wall time of one run of the game executable with these arguments, headless drivers.
double Launch(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string exe = PIZZERIA_EXE;
    argv.push_back(exe.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    double took = -1;
    if (posix_spawn(&pid, exe.c_str(), &quiet, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) took = Seconds(Clock::now() - start);
    }
    posix_spawn_file_actions_destroy(&quiet);
    return took;
}

void BM_LaunchToFirstFrame(benchmark::State& state) {
    const std::string png = "/tmp/pizzeria_bench_" + std::to_string(getpid()) + ".png";
    double total = 0;
    for (auto _ : state) {
        const double t = Launch({"--screenshot", png, "--scene", "MainMenuScene"});
        if (t < 0) state.SkipWithError("the game did not draw its first frame");
        total += t;
    }
    std::remove(png.c_str());
    launchShot = total / double(state.iterations());
}

void BM_LaunchToHelp(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) total += Launch({"--help"});
    launchHelp = total / double(state.iterations());
}

void BM_ResidentAfterTenMinutes(benchmark::State& state) {
    for (auto _ : state) {
        HeadlessRunner::Options o;
        o.frameLength = kFrame;
        HeadlessRunner runner(o);
        residentBefore = ResidentKilobytes();
        BuildAutomatedTower(runner, 10);
        const double start = runner.gameSeconds();
        runner.Advance(600);
        residentAfter = ResidentKilobytes();
        state.counters["game_s"] = runner.gameSeconds() - start;
        state.counters["floors"] = double(runner.Floors().size());
        state.counters["money"] = PlayerSave::Money();
    }
    state.counters["resident_kB"] = double(residentAfter);
    state.counters["grown_kB"] = double(residentAfter - residentBefore);
}
}  // namespace

// The memory first, while the process holds nothing of the other measurements.
BENCHMARK(BM_ResidentAfterTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GameSceneFrame30Floors)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ClearAndPresent)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LaunchToHelp)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gameFrame > 0 && clearPresent > 0)
        std::printf("game frame (30 automated floors, offscreen) / clear and present: %.1f\n", gameFrame / clearPresent);
    if (launchShot > 0 && launchHelp > 0)
        std::printf("launch to first frame (%.0f ms) / launch to help: %.1f\n", launchShot * 1e3, launchShot / launchHelp);
    if (residentAfter > 0)
        std::printf("resident after ten minutes of automated play: %ld kB (%.2f of the started game)\n", residentAfter,
                    double(residentAfter) / double(residentBefore));
    return 0;
}
