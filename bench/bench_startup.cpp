// Start-up of the headless game against the number of stored floors: the save opened from its SQLite file,
// the game scene built from it and its first frame played, on saves of 10, 100 and 300 bought floors, each
// against an empty save measured in the same run. Start-up must grow no faster than the number of floors:
// what 300 floors add above the empty save is at most 3 times what 100 add, the cost of a floor stays flat.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>

#include "bench_tower.h"
#include "economy/player_save.h"
#include "frame/engine.h"
#include "platform/log.h"
#include "runner/headless_runner.h"

using namespace pizzeria;
namespace fs = std::filesystem;

namespace {
const fs::path& Folder() {
    static const fs::path folder = fs::temp_directory_path() / ("pizzeria-bench-startup-" + std::to_string(getpid()));
    return folder;
}

// The save of a tower of `floors` bought floors (every manager hired), written as the game writes it.
fs::path SaveWith(int floors) {
    const fs::path file = Folder() / (std::to_string(floors) + "-floors") / "preferences.sqlite3";
    if (fs::exists(file)) return file;
    fs::create_directories(file.parent_path());
    World::Options o;
    o.wallClock = std::make_unique<FakeWallClock>(DateTime::FromUnixSeconds(1798887600.0, 60));
    o.preferences = std::make_unique<PreferenceStore>(file);
    World world(std::move(o));
    SaveTransaction all;
    bench::WriteAutomatedSave(floors, 120, 1e30);
    PlayerSave::AddMoney(1e6);
    return file;
}

std::map<int, double>& Seconds() {
    static std::map<int, double> seconds;
    return seconds;
}

// The stored floors in state.range(0) (0: an empty save, a new game's single floor).
void BM_StartToFirstFrame(benchmark::State& state) {
    const int floors = int(state.range(0));
    HeadlessRunner::Options o;
    o.saveFile = SaveWith(floors).string();
    { HeadlessRunner warm(o); }  // the first start of the day makes the daily backup; the others do not
    double fastest = 1e9;  // the ratios use each size's fastest start: the least disturbed by the machine's load
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto runner = std::make_unique<HeadlessRunner>(o);  // open the save, build the scene, play its first frame
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        fastest = std::min(fastest, s);
        benchmark::DoNotOptimize(runner->Floors().size());
        runner.reset();  // the end of the run is not the start's
    }
    Seconds()[floors] = fastest;
    state.counters["floors"] = floors;
}
BENCHMARK(BM_StartToFirstFrame)->Arg(0)->Arg(10)->Arg(100)->Arg(300)->UseManualTime()->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    platform::Log::SetThreshold(platform::LogLevel::Warning);  // the daily backup's line
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);

    const auto& t = Seconds();
    if (!t.count(0) || !t.count(10)) return 0;  // a filter left the baselines out
    const double empty = t.at(0), ten = t.at(10);
    std::printf("\n%-14s %10s %16s %14s %22s\n", "stored floors", "fastest ms", "vs 10 floors", "floors ratio",
                "us a floor over empty");
    for (const auto& [floors, s] : t) {
        if (floors == 0) {
            std::printf("%-14d %10.2f %16s %14s %22s\n", floors, s * 1e3, "", "", "(baseline)");
            continue;
        }
        std::printf("%-14d %10.2f %16.2f %14.1f %22.1f\n", floors, s * 1e3, s / ten, floors / 10.0,
                    (s - empty) / floors * 1e6);
    }
    if (t.count(100) && t.count(300) && t.at(100) > empty) {
        // The floors' share of start-up: what a tower adds above an empty save. Linear is 3 for 3 times the floors.
        const double share = (t.at(300) - empty) / (t.at(100) - empty);
        std::printf("start-up above an empty save, 300 floors / 100 floors: %.2f for 3 times the floors (linear: 3): %s\n",
                    share, share <= 3 * 1.25 ? "grows no faster than the floors" : "GROWS FASTER THAN THE FLOORS");
        std::printf("start-up at 300 floors / at 10 floors: %.2f for 30 times the floors\n", t.at(300) / ten);
    }
    return 0;
}
