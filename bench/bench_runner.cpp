// The headless runner: game time the balance bot simulates per wall-clock second, and the runner's start (the
// game scene built, brought up and its first frame played).
#include <benchmark/benchmark.h>

#include "runner/balance_bot.h"
#include "runner/headless_runner.h"

using namespace pizzeria;

namespace {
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

BENCHMARK(BM_RunnerStartToFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BotGameSecondsPerWallSecond)->Arg(3600)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
