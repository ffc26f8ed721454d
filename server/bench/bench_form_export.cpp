// export-forms at three sizes of a form's posts: the fitted complexity (printed after the table) says how the
// time grows with the posts, which should be linearly.
#include <benchmark/benchmark.h>

#include <sstream>
#include <stdexcept>

#include "database.h"
#include "form_store.h"

using namespace pizzeria_services;

namespace {
void BM_ExportForms(benchmark::State& state) {
    std::string error;
    std::unique_ptr<Database> db = Database::Open(":memory:", error);
    if (!db) throw std::runtime_error(error);
    FormStore forms(*db);
    for (int64_t i = 0; i < state.range(0); ++i) {
        forms.Add("feedback", {{"entry.1785138206", "More floors, please " + std::to_string(i)},
                               {"entry.1650682159", "Linux"},
                               {"entry.824427488", "id-" + std::to_string(i)},
                               {"entry.email", "player" + std::to_string(i) + "@example.com"}});
    }
    for (auto _ : state) {
        std::ostringstream out;
        forms.ExportCsv("feedback", out);
        benchmark::DoNotOptimize(out.str().size());
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
}  // namespace

BENCHMARK(BM_ExportForms)->Arg(400)->Arg(1600)->Arg(6400)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK_MAIN();
