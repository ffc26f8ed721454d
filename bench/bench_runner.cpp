// The headless runner: game time a 30-floor automated tower and the balance bot simulate per wall-clock second
// (the tower against the goal of 10,000, and against the runner's frames of an empty world), and the
// runner's start (the game scene built, brought up and its first frame played).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_tower.h"
#include "runner/balance_bot.h"
#include "runner/headless_runner.h"

using namespace pizzeria;

namespace {
constexpr float kFrame = 1.0f / 60;
double towerRate = 0, emptyRate = 0, towerSlowest = 0, towerFastest = 0;

// Ten game seconds in frames of 1/60 s. A function of its own, so that
// `valgrind --tool=callgrind --toggle-collect='*TenGameSeconds*'` counts only the measured frames.
[[gnu::noinline]] void TenGameSeconds(platform::World& world) {
    for (int i = 0; i < 600; ++i) world.Frame(kFrame);
}

// Game seconds per wall second of a world stepped in frames of 1/60 s for a few wall seconds.
double GameSecondsPerWallSecond(platform::World& world, double wallSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    long frames = 0;
    while (std::chrono::duration<double>(Clock::now() - start).count() < wallSeconds) {
        TenGameSeconds(world);
        frames += 600;
    }
    return double(frames) * kFrame / std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_TowerOf30FloorsGameSecondsPerWallSecond(benchmark::State& state) {
    HeadlessRunner::Options o;
    o.frameLength = kFrame;
    HeadlessRunner runner(o);
    bench::BuildAutomatedTower(runner, 30);
    runner.Advance(20);  // every stage running
    // The median of five one-second slices: a slice the machine slowed (another process, a busy host) does not
    // stand for the game.
    std::vector<double> slices;
    for (auto _ : state)
        for (int i = 0; i < 5; ++i) slices.push_back(GameSecondsPerWallSecond(runner.world(), 1));
    std::sort(slices.begin(), slices.end());
    towerRate = slices[slices.size() / 2];
    towerSlowest = slices.front(), towerFastest = slices.back();
    state.counters["game_s_per_wall_s"] = towerRate;
}

void BM_EmptyWorldGameSecondsPerWallSecond(benchmark::State& state) {
    platform::World world;
    for (auto _ : state) emptyRate = GameSecondsPerWallSecond(world, 1);
    state.counters["game_s_per_wall_s"] = emptyRate;
}

void BM_RunnerStartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        HeadlessRunner runner({});
        benchmark::DoNotOptimize(runner.gameSeconds());
    }
}

void BM_BotGameSecondsPerWallSecond(benchmark::State& state) {
    double simulated = 0;
    for (auto _ : state) {
        HeadlessRunner runner({});
        BalanceBot bot(runner);
        BalanceBot::Options o;
        o.maxGameSeconds = double(state.range(0));
        bot.Play(o);
        simulated += runner.gameSeconds();
    }
    // Items are game seconds: items_per_second is game time simulated per wall-clock second.
    state.SetItemsProcessed(int64_t(simulated));
}
}  // namespace

BENCHMARK(BM_TowerOf30FloorsGameSecondsPerWallSecond)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_EmptyWorldGameSecondsPerWallSecond)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_RunnerStartToFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BotGameSecondsPerWallSecond)->Arg(3600)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (towerRate > 0)
        std::printf("\nheadless 30-floor automated tower, frames of 1/60 s: %.0f game seconds per wall second (goal >= 10,000);"
                    " slices from %.0f to %.0f\n",
                    towerRate, towerSlowest, towerFastest);
    if (towerRate > 0 && emptyRate > 0)
        std::printf("  an empty world steps %.0f game seconds per wall second: the tower costs %.0f times an empty frame\n", emptyRate,
                    emptyRate / towerRate);
    return 0;
}
