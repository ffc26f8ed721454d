// An exported save read back and written, at three sizes: the fitted complexity (printed after the table) says
// how the time grows with the keys, which should be linearly (about N log N with the sorted map).
#include <benchmark/benchmark.h>

#include <string>

#include "economy/save_transfer.h"

using namespace pizzeria;
using platform::PreferenceStore;

namespace {
// Keys the checks pass over (no key the game reads): only the reading and the writing are measured.
PreferenceStore::Values ManyKeys(int64_t count) {
    PreferenceStore::Values values;
    for (int64_t i = 0; i < count; ++i) {
        const std::string key = "Extra." + std::to_string(i);
        if (i % 3 == 0) values[key] = std::string("text ") + std::to_string(i);
        else if (i % 3 == 1) values[key] = int(i);
        else values[key] = float(i) / 8;
    }
    return values;
}

void BM_ImportDocument(benchmark::State& state) {
    const std::string text = SaveTransfer::ToJson(ManyKeys(state.range(0)));
    for (auto _ : state) {
        std::string error;
        auto values = SaveTransfer::FromJson(text, error);
        if (!values) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(values);
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ExportDocument(benchmark::State& state) {
    const auto values = ManyKeys(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(SaveTransfer::ToJson(values));
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
}  // namespace

BENCHMARK(BM_ImportDocument)->Arg(12500)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ExportDocument)->Arg(12500)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK_MAIN();
