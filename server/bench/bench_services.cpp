// Requests per second and 99th-percentile latency of pizzeria-services on loopback, from 64 keep-alive
// clients, for GetLeaderboard (top 100 of 100,000 ranked players) and LoginWithCustomID, each as a ratio to
// the static endpoint measured in the same run. Three set-ups: SQLite, PostgreSQL, and two instances on one
// PostgreSQL database with the clients spread over both. A summary table is printed at the end.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "database.h"
#include "pizzeria_services/services_server.h"
#include "player_seed.h"
#include "postgres_cluster.h"

namespace {

using nlohmann::json;
using pizzeria_services::ServicesConfig;
using pizzeria_services::ServicesServer;
using Clock = std::chrono::steady_clock;

// Each database is seeded with this many players, and Login takes its player numbers modulo it, so
// the device ids it sends all belong to seeded accounts.
constexpr std::size_t kPlayers = 100000;
constexpr int kClients = 64;
constexpr int kRequestsPerClient = 200;  // one round: 12,800 requests
constexpr const char* kStatistic = "Money";
constexpr int kFloodClients = 32;
// An odd count, so that the median is the figure of a real round: Median takes values[5 / 2], the
// third of five.
constexpr int kPairs = 5;
// GetLeaderboard again while kFloodClients other clients log in with a password, each log-in a real hash.
constexpr const char* kFloodedCall = "GetLeaderboard+flood";

std::string CustomId(std::size_t i) {
    return "bench-device-" + std::to_string(i);
}

// A Result with no response in it tests false, so the status is read only when an answer arrived.
bool Ok(const httplib::Result& result) {
    return result && result->status == 200;
}

// Round fills in everything but the ratio, which Measure sets for the calls other than the static
// endpoint; for that one it stays at 1.
struct Figures {
    double perSecond = 0;
    double p99Ms = 0;
    double ratio = 1;  // to the static endpoint
    int failures = 0;
};

// kClients keep-alive clients, each on its own thread, spread over the servers' ports.
class LoadGenerator {
  public:
    // Clients are dealt out in turn: with two ports, clients 0, 2, 4 and so on go to the first and
    // the rest to the second, 32 each. The list must not be empty, as its size is the divisor.
    explicit LoadGenerator(const std::vector<int>& ports) {
        for (int c = 0; c < kClients; ++c) {
            clients_.push_back(std::make_unique<httplib::Client>("127.0.0.1", ports[c % ports.size()]));
            clients_.back()->set_keep_alive(true);
            clients_.back()->set_tcp_nodelay(true);
            clients_.back()->set_read_timeout(30, 0);
        }
    }

    using Request = std::function<bool(httplib::Client&, int client, int index)>;

    // Each thread sends its next request only once the last one is answered, so at most kClients
    // requests are in flight. The request function is shared by all the threads and must bear
    // being called from them at once.
    Figures Round(const Request& request) {
        std::vector<std::vector<double>> latencies(kClients);
        std::atomic<int> failures = 0;
        auto start = Clock::now();
        std::vector<std::thread> threads;
        for (int c = 0; c < kClients; ++c) {
            // c is captured by value because the loop goes on changing it. The rest is captured by
            // reference, which holds because the threads are joined before Round returns. Each
            // thread writes only its own row of latencies, so only the failure count has to be
            // atomic.
            threads.emplace_back([&, c] {
                latencies[c].reserve(kRequestsPerClient);
                for (int i = 0; i < kRequestsPerClient; ++i) {
                    auto sent = Clock::now();
                    // A failed request is counted here but keeps its latency too, so it still
                    // weighs on the rate and the percentile; read those figures together with the
                    // failures.
                    if (!request(*clients_[c], c, i)) ++failures;
                    latencies[c].push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::vector<double> all;
        for (const auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
        std::sort(all.begin(), all.end());
        Figures f;
        f.perSecond = static_cast<double>(all.size()) / seconds;
        // With 12,800 samples the index is 12,672, which leaves 127 slower ones above it.
        f.p99Ms = all[all.size() * 99 / 100];
        f.failures = failures;
        return f;
    }

  private:
    std::vector<std::unique_ptr<httplib::Client>> clients_;
};

// One set-up: its servers, seeded once, shared by the benchmarks that name it.
struct Setup {
    explicit Setup(std::string n) : name(std::move(n)) {}
    std::string name;
    // Declared before the load generator, so that on destruction the clients go first and the
    // servers after them.
    std::vector<std::unique_ptr<ServicesServer>> servers;
    std::unique_ptr<LoadGenerator> load;
    // A ticket of player 0 from the first server; Leaderboard sends it to every server of the
    // set-up, which works across two instances as they share one database.
    std::string ticket;
    // The first server's port, the one the log-in flood aims at.
    int port = 0;
    std::map<std::string, Figures> results;
};

void Seed(const std::string& location) {
    std::string error;
    auto db = pizzeria_services::Database::Open(location, error);
    if (!db) throw std::runtime_error(error);
    // The sequence starts from a fixed number, so each database gets its scores from the same one.
    // The shift by 33 leaves 31 bits, which fit a signed 64-bit value without a sign, and the
    // remainder puts the score between 0 and 1,999,999,999.
    std::uint64_t state = 12345;
    pizzeria_services::SeedPlayers(*db, kStatistic, kPlayers, [&](std::size_t i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return pizzeria_services::SeedPlayer{CustomId(i), "Chef" + std::to_string(i),
                                             static_cast<std::int64_t>(state >> 33) % 2000000000};
    });
}

// The database must be seeded before this runs: the log-in below does not ask for an account to be
// created, so it succeeds only if player 0 is there. The configured port stays 0, so several
// servers can run side by side, each on a free port of its own.
void StartServers(Setup& setup, const std::string& location, int count) {
    std::vector<int> ports;
    for (int i = 0; i < count; ++i) {
        ServicesConfig config;
        config.databasePath = location;
        config.passwordCost =
            pizzeria_services::PasswordCost::Interactive;  // as deployed: the flood's hashes cost
        // All the clients come from 127.0.0.1. During a flood one server holds 64 + 32 = 96 of
        // their connections, over the default cap of 64 but under the 128 set here.
        config.maxConnectionsPerAddress = 2 * kClients;
        auto server = std::make_unique<ServicesServer>();
        if (!server->Start(config)) throw std::runtime_error(server->LastError());
        ports.push_back(server->Port());
        setup.servers.push_back(std::move(server));
    }
    setup.load = std::make_unique<LoadGenerator>(ports);
    httplib::Client client("127.0.0.1", ports[0]);
    auto login =
        client.Post("/Client/LoginWithCustomID", json{{"CustomId", CustomId(0)}}.dump(), "application/json");
    if (!Ok(login)) throw std::runtime_error("bench log-in failed");
    setup.ticket = json::parse(login->body)["data"]["SessionTicket"];
    auto signup = client.Post(
        "/Client/RegisterPlayFabUser",
        json{{"Username", "Flooder"}, {"Email", "flood@example.com"}, {"Password", "margherita"}}.dump(),
        "application/json");
    // The second set-up on the PostgreSQL database finds Flooder already registered by the first,
    // so a refusal with 400 is as good as a new account.
    if (!signup || (signup->status != 200 && signup->status != 400))
        throw std::runtime_error("bench sign-up failed");
    setup.port = ports[0];
}

// Clients that log in with a password (a real hash each) as fast as the server answers, while they exist.
class LogInFlood {
  public:
    // The threads start at once and keep a pointer to this object, so it has to stay where it is
    // until the destructor has joined them.
    LogInFlood(int port, int clients) {
        for (int c = 0; c < clients; ++c) {
            threads_.emplace_back([this, port] {
                httplib::Client client("127.0.0.1", port);
                client.set_keep_alive(true);
                std::string body = json{{"Username", "Flooder"}, {"Password", "margherita"}}.dump();
                while (!stop_) client.Post("/Client/LoginWithPlayFab", body, "application/json");
            });
        }
    }
    // The flag is looked at between requests, so the destructor waits for each thread's current
    // log-in to be answered.
    ~LogInFlood() {
        stop_ = true;
        for (std::thread& thread : threads_) thread.join();
    }

  private:
    // Declared before the threads, so that it is initialised before the first of them reads it.
    std::atomic<bool> stop_ = false;
    std::vector<std::thread> threads_;
};

bool Ping(httplib::Client& client, int, int) {
    return Ok(client.Get("/static/ping"));
}

LoadGenerator::Request Leaderboard(const std::string& ticket) {
    std::string body =
        json{{"StatisticName", kStatistic}, {"StartPosition", 0}, {"MaxResultsCount", 100}}.dump();
    httplib::Headers headers = {{"X-Authorization", ticket}};
    // Body and headers are built once and copied into the function, so the rounds do not pay for
    // making the JSON, and the threads only read them.
    return [body, headers](httplib::Client& client, int, int) {
        auto result = client.Post("/Client/GetLeaderboard", headers, body, "application/json");
        // A 200 with a short list counts as a failure too, so an empty leaderboard cannot pass for
        // a fast one.
        return Ok(result) && result->body.size() > 5000;  // a hundred rows
    };
}

bool Login(httplib::Client& client, int c, int i) {
    // Each request of a round logs in a different player: the last one, client 63 with index 199,
    // gives 12,799 * 7 = 89,593, still below kPlayers. Larger client or request counts could wrap
    // round and repeat players.
    std::size_t player =
        (static_cast<std::size_t>(c) * kRequestsPerClient + static_cast<std::size_t>(i)) * 7 % kPlayers;
    return Ok(client.Post("/Client/LoginWithCustomID", json{{"CustomId", CustomId(player)}}.dump(),
                          "application/json"));
}

// The median of each figure over several rounds.
Figures Median(std::vector<Figures> rounds) {
    // Sorts one figure on its own, so the medians of the rate, the latency and the ratio may come
    // from different rounds. There must be at least one round.
    auto middle = [&](auto field) {
        std::vector<double> values;
        for (const Figures& f : rounds) values.push_back(field(f));
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    Figures median;
    median.perSecond = middle([](const Figures& f) { return f.perSecond; });
    median.p99Ms = middle([](const Figures& f) { return f.p99Ms; });
    median.ratio = middle([](const Figures& f) { return f.ratio; });
    // Failures are added up, not taken as a median, so that a single one in any round still shows.
    for (const Figures& f : rounds) median.failures += f.failures;
    return median;
}

// Each round of a call follows a round of the static endpoint, and its ratio is taken against that one, so
// that what else the machine does at the time weighs on both alike; the figures are the medians of kPairs.
void Measure(benchmark::State& state, Setup* setup, const std::string& call) {
    bool flooded = call == kFloodedCall;
    bool ping = call == "StaticPing";
    // Any name not matched here is measured as LoginWithCustomID, so a new entry in kCalls needs
    // its own branch.
    LoadGenerator::Request request = ping                                  ? LoadGenerator::Request(Ping)
                                     : call == "GetLeaderboard" || flooded ? Leaderboard(setup->ticket)
                                                                           : LoadGenerator::Request(Login);
    if (ping) setup->load->Round(Ping);  // warm the connections and the caches
    Figures figures;
    for (auto _ : state) {
        auto start = Clock::now();
        std::vector<Figures> rounds;
        for (int pair = 0; pair < kPairs; ++pair) {
            Figures baseline = setup->load->Round(Ping);
            if (ping) {
                rounds.push_back(baseline);
                continue;
            }
            // Created after the baseline round and destroyed at the end of each pass, where its
            // destructor joins the threads, so the next baseline again runs without the flood.
            std::unique_ptr<LogInFlood> flood;
            if (flooded) {
                flood = std::make_unique<LogInFlood>(setup->port, kFloodClients);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let the flood fill the queue
            }
            Figures measured = setup->load->Round(request);
            // For example, 5,000 requests per second against a baseline of 20,000 give 0.25.
            measured.ratio = measured.perSecond / baseline.perSecond;
            rounds.push_back(measured);
        }
        figures = Median(rounds);
        // The reported time covers all the pairs, baselines and flood waits included; the call's
        // own speed is in the counters.
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    setup->results[call] = figures;
    state.counters["req_per_s"] = figures.perSecond;
    state.counters["p99_ms"] = figures.p99Ms;
    state.counters["ratio_to_static"] = figures.ratio;
    state.counters["failures"] = figures.failures;
    if (figures.failures > 0) state.SkipWithError("some requests failed");
}

// The order of registration and of the rows in the summary. StaticPing comes first, so its warm-up
// round precedes the set-up's other calls.
const char* const kCalls[] = {"StaticPing", "GetLeaderboard", "LoginWithCustomID", kFloodedCall};

// The benchmarks keep the address of the set-up, which must therefore live until they have run.
void Register(Setup& setup, bool withFlood) {
    for (const char* call : kCalls) {
        if (!withFlood && std::string(call) == kFloodedCall) continue;
        benchmark::RegisterBenchmark((setup.name + "/" + call).c_str(), Measure, &setup, std::string(call))
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

void Summary(const std::vector<Setup*>& setups) {
    std::printf(
        "\n%d keep-alive clients; top 100 of %zu players; medians of %d rounds; ratio = requests/s against "
        "the "
        "static endpoint's round just before\n",
        kClients, kPlayers, kPairs);
    std::printf(
        "GetLeaderboard+flood: the same while %d more clients log in with a password (a real hash each)\n",
        kFloodClients);
    std::printf("%-26s %-20s %10s %9s %7s\n", "set-up", "call", "req/s", "p99 ms", "ratio");
    for (Setup* setup : setups) {
        for (const char* call : kCalls) {
            auto found = setup->results.find(call);
            // A call left out by a benchmark filter, or the flood where it was not registered, has
            // no figures and gets no row.
            if (found == setup->results.end()) continue;
            const Figures& f = found->second;
            std::printf("%-26s %-20s %10.0f %9.2f %7.2f\n", setup->name.c_str(), call, f.perSecond, f.p99Ms,
                        f.ratio);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags out of argv, so the loop below sees what is left.
    benchmark::Initialize(&argc, argv);
    bool sqliteOnly = false;  // --sqlite-only: leave the PostgreSQL set-ups out
    for (int i = 1; i < argc; ++i) sqliteOnly = sqliteOnly || std::string(argv[i]) == "--sqlite-only";
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pizzeria-services-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);

    Setup sqlite("SQLite");
    std::string sqlitePath = (folder / "services.db").string();
    Seed(sqlitePath);
    StartServers(sqlite, sqlitePath, 1);
    Register(sqlite, true);

    pizzeria_services::testkit::PostgresCluster cluster;
    std::string error;
    Setup postgres("PostgreSQL");
    Setup twoInstances("2 instances, 1 PostgreSQL");
    // Holds only the set-ups that were started; the summary and the shutdown go by this list.
    std::vector<Setup*> setups = {&sqlite};
    if (sqliteOnly) {
        std::fprintf(stderr, "PostgreSQL set-ups left out (--sqlite-only)\n");
    } else if (cluster.Start(error)) {
        std::string url = cluster.CreateDatabase("bench", error);
        if (url.empty()) throw std::runtime_error(error);
        Seed(url);
        StartServers(postgres, url, 1);
        // Uses the database seeded just above, with no second seeding.
        StartServers(twoInstances, url, 2);
        Register(postgres, true);
        Register(twoInstances, false);
        setups.push_back(&postgres);
        setups.push_back(&twoInstances);
    } else {
        std::fprintf(stderr, "PostgreSQL set-ups left out: %s\n", error.c_str());
    }

    benchmark::RunSpecifiedBenchmarks();
    Summary(setups);
    benchmark::Shutdown();

    // Shutdown runs from the outside in: the clients close their connections, the servers stop,
    // and only then the PostgreSQL cluster they use.
    for (Setup* setup : setups) {
        setup->load.reset();
        for (auto& server : setup->servers) server->Stop();
    }
    cluster.Stop();
    std::error_code ignored;
    // The error_code overload does not throw, so a folder that cannot be removed does not spoil a
    // finished run.
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
