// Requests per second of pizzeria-services on loopback, each call as a ratio to the static endpoint of the
// same server, measured by the same load generator. The database holds 100,000 ranked players.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "database.h"
#include "pizzeria_services/services_server.h"
#include "player_seed.h"

namespace {

using nlohmann::json;
using pizzeria_services::ServicesConfig;
using pizzeria_services::ServicesServer;

constexpr std::size_t kPlayers = 100000;
constexpr int kClientThreads = 4;
constexpr int kRequestsPerThread = 250;  // one batch: 1,000 requests
constexpr const char* kStatistic = "Money";

std::string CustomId(std::size_t i) {
    return "bench-device-" + std::to_string(i);
}

// Keep-alive clients, one per thread, that send a batch of requests in parallel.
class LoadGenerator {
  public:
    explicit LoadGenerator(int port) {
        for (int t = 0; t < kClientThreads; ++t) {
            clients_.push_back(std::make_unique<httplib::Client>("127.0.0.1", port));
            clients_.back()->set_keep_alive(true);
            clients_.back()->set_tcp_nodelay(true);
        }
    }

    using Request = std::function<bool(httplib::Client&, int thread, int index)>;

    // Seconds that one batch took; failed requests are counted in `failures`.
    double Batch(const Request& request) {
        auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (int t = 0; t < kClientThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kRequestsPerThread; ++i) {
                    if (!request(*clients_[t], t, i)) ++failures;
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    std::atomic<int> failures = 0;

  private:
    std::vector<std::unique_ptr<httplib::Client>> clients_;
};

bool Ok(const httplib::Result& result) {
    return result && result->status == 200;
}

bool Ping(httplib::Client& client, int, int) {
    return Ok(client.Get("/static/ping"));
}

// One server, seeded once, shared by every benchmark of the run.
struct Bench {
    std::filesystem::path folder;
    ServicesServer server;
    std::unique_ptr<LoadGenerator> load;
    std::string ticket;
    double staticRate = 0;  // requests per second of /static/ping

    Bench() {
        folder =
            std::filesystem::temp_directory_path() / ("pizzeria-services-bench-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::string path = (folder / "services.db").string();
        {
            std::string error;
            auto db = pizzeria_services::Database::Open(path, error);
            if (!db) throw std::runtime_error(error);
            std::uint64_t state = 12345;
            pizzeria_services::SeedPlayers(*db, kStatistic, kPlayers, [&](std::size_t i) {
                state = state * 6364136223846793005ULL + 1442695040888963407ULL;
                return pizzeria_services::SeedPlayer{CustomId(i), "Chef" + std::to_string(i),
                                                     static_cast<std::int64_t>(state >> 33) % 2000000000};
            });
        }
        ServicesConfig config;
        config.databasePath = path;
        config.passwordCost = pizzeria_services::PasswordCost::Minimum;
        if (!server.Start(config)) throw std::runtime_error(server.LastError());
        load = std::make_unique<LoadGenerator>(server.Port());

        httplib::Client client("127.0.0.1", server.Port());
        auto login = client.Post("/Client/LoginWithCustomID", json{{"CustomId", CustomId(0)}}.dump(),
                                 "application/json");
        if (!Ok(login)) throw std::runtime_error("bench log-in failed");
        ticket = json::parse(login->body)["data"]["SessionTicket"];

        load->Batch(Ping);  // warm the connections
        double seconds = 0;
        constexpr int kBaselineBatches = 3;
        for (int i = 0; i < kBaselineBatches; ++i) seconds += load->Batch(Ping);
        staticRate = kBaselineBatches * kClientThreads * kRequestsPerThread / seconds;
    }

    ~Bench() {
        load.reset();
        server.Stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Bench& Shared() {
    static Bench bench;
    return bench;
}

void Measure(benchmark::State& state, const LoadGenerator::Request& request) {
    Bench& bench = Shared();
    bench.load->failures = 0;
    double seconds = 0;
    for (auto _ : state) {
        double batch = bench.load->Batch(request);
        seconds += batch;
        state.SetIterationTime(batch);
    }
    double requests = static_cast<double>(state.iterations()) * kClientThreads * kRequestsPerThread;
    double rate = requests / seconds;
    state.counters["req_per_s"] = rate;
    state.counters["ratio_to_static"] = rate / bench.staticRate;
    state.counters["failures"] = bench.load->failures.load();
    if (bench.load->failures > 0) state.SkipWithError("some requests failed");
}

void BM_StaticPing(benchmark::State& state) {
    Measure(state, Ping);
}

void BM_GetLeaderboardTop100(benchmark::State& state) {
    const std::string body =
        json{{"StatisticName", kStatistic}, {"StartPosition", 0}, {"MaxResultsCount", 100}}.dump();
    const httplib::Headers headers = {{"X-Authorization", Shared().ticket}};
    Measure(state, [&](httplib::Client& client, int, int) {
        return Ok(client.Post("/Client/GetLeaderboard", headers, body, "application/json"));
    });
}

void BM_LoginWithCustomID(benchmark::State& state) {
    std::atomic<std::size_t> next = 0;
    Measure(state, [&](httplib::Client& client, int, int) {
        std::string body = json{{"CustomId", CustomId(next++ % kPlayers)}}.dump();
        return Ok(client.Post("/Client/LoginWithCustomID", body, "application/json"));
    });
}

BENCHMARK(BM_StaticPing)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetLeaderboardTop100)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoginWithCustomID)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
