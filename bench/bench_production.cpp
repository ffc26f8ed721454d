// One frame of a fully automated building (30 floors, 4 chefs each, every manager hired) against the empty
// frame, and how many game seconds such a building simulates per wall-clock second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench_tower.h"
#include "economy/player_save.h"
#include "frame/engine.h"
#include "production/elevator.h"
#include "scenes/game_scene.h"

using namespace pizzeria;

namespace {
constexpr float kFrame = 1.0f / 60;
constexpr int kFloors = 30;

std::unique_ptr<World> MakeWorld() {
    World::Options o;
    o.seed = 7;
    o.wallClock = std::make_unique<FakeWallClock>(DateTime::FromUnixSeconds(1798887600.0, 60));
    o.preferences = std::make_unique<PreferenceStore>();  // in memory
    return std::make_unique<World>(std::move(o));
}

std::unique_ptr<World> AutomatedBuilding() {
    auto world = MakeWorld();
    // 30 bought floors at level 300 (three extra chefs each) and every manager hired.
    bench::WriteAutomatedSave(kFloors, 300, 1e300);
    PlayerSave::SetMoneyForTesting(0);
    RegisterGameScene(*world);
    world->LoadSceneNow("GameScene");
    world->Advance(20, kFrame);  // every stage running
    return world;
}

double EmptyFrameSeconds() {
    auto world = MakeWorld();
    constexpr int n = 20000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) world->Frame(kFrame);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / n;
}

void BM_AutomatedBuildingFrame(benchmark::State& state) {
    const double empty = EmptyFrameSeconds();
    auto world = AutomatedBuilding();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) world->Frame(kFrame);
    const double perFrame =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    state.counters["empty_frame_ns"] = empty * 1e9;
    state.counters["ratio_to_empty_frame"] = perFrame / empty;
    state.counters["chefs"] = double(kFloors * 4);
    benchmark::DoNotOptimize(PlayerSave::Money());
}
BENCHMARK(BM_AutomatedBuildingFrame);

void BM_AutomatedBuildingGameSecondsPerWallSecond(benchmark::State& state) {
    auto world = AutomatedBuilding();
    const double moneyBefore = PlayerSave::Money();
    for (auto _ : state) world->Advance(1.0, kFrame);  // one game second per iteration
    state.counters["game_seconds_per_wall_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["earned_per_game_second"] = (PlayerSave::Money() - moneyBefore) / double(state.iterations());
}
BENCHMARK(BM_AutomatedBuildingGameSecondsPerWallSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
