// Per-frame dispatch through UpdateManager against a plain loop over the same objects, and the price text.
#include <benchmark/benchmark.h>

#include <vector>

#include "frame/update_manager.h"
#include "game/game_manager.h"

using namespace pizzeria;

namespace {
// Each update is one multiply and add, which keeps the work per object small beside the cost of
// reaching it.
struct Mover : IUpdatable {
    float x = 0;
    void MyUpdate() override { x += Time::deltaTime() * 0.8f; }
};
constexpr int kObjects = 1000;

void BM_UpdateManagerFrame(benchmark::State& state) {
    World world;
    auto* um = world.CreateGameObject("UpdateManager")->AddComponent<UpdateManager>();
    um->MyAwake();
    std::vector<Mover> movers(kObjects);
    // The manager is handed addresses of vector elements, so `movers` must not grow or reallocate
    // after this.
    for (auto& m : movers) um->Add(&m);
    // One frame runs before the timed loop, keeping first-frame work out of the measurement.
    world.Frame(1.0f / 60);
    for (auto _ : state) world.Frame(1.0f / 60);
    benchmark::DoNotOptimize(movers.back().x);
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_PlainLoop(benchmark::State& state) {
    World world;
    std::vector<Mover> movers(kObjects);
    std::vector<IUpdatable*> list;
    for (auto& m : movers) list.push_back(&m);
    // The movers are not registered with this world, so this frame does not update them.
    world.Frame(1.0f / 60);
    for (auto _ : state) {
        for (IUpdatable* u : list) u->MyUpdate();
        // Makes the compiler treat the stored positions as observed, so it cannot merge updates
        // across iterations.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(movers.back().x);
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_GetStringPrice(benchmark::State& state) {
    double v = 1234.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GameManager::GetStringPrice(v));
        // Varies the magnitude being formatted: 1234.5 becomes 1692.265, and after roughly 200
        // steps the value passes 1e30 and starts over.
        v = v * 1.37 + 1;
        if (v > 1e30) v = 1234.5;
    }
}
}  // namespace

BENCHMARK(BM_UpdateManagerFrame);
BENCHMARK(BM_PlainLoop);
BENCHMARK(BM_GetStringPrice);

// Prints the dispatch cost as a ratio to the plain loop after the usual table.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Collect : benchmark::ConsoleReporter {
        double frame = 0, loop = 0;
        void ReportRuns(const std::vector<Run>& runs) override {
            for (auto& r : runs) {
                // Times are per iteration and both benchmarks use the default unit, so their ratio
                // needs no conversion. With repetitions, the last run overwrites earlier ones.
                if (r.benchmark_name() == "BM_UpdateManagerFrame") frame = r.GetAdjustedRealTime();
                if (r.benchmark_name() == "BM_PlainLoop") loop = r.GetAdjustedRealTime();
            }
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // `loop` stays 0 when a filter leaves the plain loop out, and dividing by it would be
    // meaningless.
    if (reporter.loop > 0)
        std::printf("UpdateManager frame / plain loop over %d objects: %.2f\n", kObjects, reporter.frame / reporter.loop);
    benchmark::Shutdown();
    return 0;
}
