// Random-kill soak of the save: runs the real game headless on one data directory, kills it with SIGKILL at
// a random moment, starts it again on what the kill left, and checks that the save opens, that nothing was
// kept aside as unreadable, and that every floor and level the game had reported as bought is still there.
//
//   pizzeria_save_soak --game build/ci/src/app/pizzeria [--kills 200] [--seed 1] [--max-ms 400] [--data-dir DIR]
//
// Prints one line per failure and a summary line of kills, failures and anything lost; exits 1 on any.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "economy/save_checks.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "runner/headless_runner.h"

namespace fs = std::filesystem;
using pizzeria::HeadlessRunner;

namespace {
struct Options {
    std::string game;
    int kills = 200;
    unsigned seed = 1;
    int maxMs = 400;
    fs::path dataDir;
};

// What the game is in after a restart: the highest floor owned and floor 0's level.
struct Seen {
    int topOwned = 0;
    int level0 = 1;
    bool ok = true;
    std::string problem;
};

Seen Inspect(const fs::path& dataDir) {
    Seen seen;
    HeadlessRunner::Options o;
    o.saveFile = (dataDir / "preferences.sqlite3").string();
    HeadlessRunner runner(o);
    auto& store = runner.world().preferences();
    if (store.status() != platform::PreferenceStore::OpenStatus::Opened) {
        seen.ok = false;
        seen.problem = "the save did not open as it was";
    }
    for (const auto& [key, value] : store.values())
        if (key.find(".unreadable") != std::string::npos) {
            seen.ok = false;
            seen.problem = "'" + key + "' was kept aside";
        }
    bool forSale = false;
    const auto dump = runner.Dump();
    for (const auto& f : dump["floors"]) {
        const int index = f["index"].get<int>();
        if (f["forSale"].get<bool>()) forSale = true;
        else seen.topOwned = std::max(seen.topOwned, index);
        if (index == 0) seen.level0 = f["record"]["CurrentLevel"].get<int>();
    }
    if (!forSale) {
        seen.ok = false;
        seen.problem = "no floor is for sale";
    }
    return seen;
}

// A session that buys the next floors, levels floor 0 and hires its manager, printing after each action.
std::string Script(const Seen& now, std::mt19937& rng) {
    std::ostringstream s;
    s << "money 1e307\n";  // every floor up to the last one affordable
    if (now.topOwned == 0) s << "manager chef 0\nhire\nprint hired\n";
    for (int i = 0; i < 6; ++i) {
        const int next = now.topOwned + 1 + i;
        s << "buy-floor " << next << "\nprint floor " << next << "\n";
        const int levels = 1 + int(rng() % 20);
        s << "open floor 0\nlevels " << levels << "\nbuy\nclose\n";
        s << "wait " << (rng() % 3) << "\n";
    }
    s << "restart\nwait 1\n";
    return s.str();
}

// The game's output so far: the highest floor it said it bought.
int PromisedFloor(const std::string& out, int before) {
    int top = before;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("floor ", 0) == 0) top = std::max(top, std::atoi(line.c_str() + 6));
    return top;
}

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--help") return false;
        if (!v) return false;
        ++i;
        if (a == "--game") o.game = v;
        else if (a == "--kills") o.kills = std::atoi(v);
        else if (a == "--seed") o.seed = unsigned(std::atoi(v));
        else if (a == "--max-ms") o.maxMs = std::max(1, std::atoi(v));
        else if (a == "--data-dir") o.dataDir = v;
        else return false;
    }
    return !o.game.empty() && o.kills > 0;
}
}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, o)) {
        std::fputs("usage: pizzeria_save_soak --game PIZZERIA [--kills N] [--seed S] [--max-ms MS] [--data-dir DIR]\n\n"
                   "Kills the headless game at random moments (SIGKILL) and checks after each restart that the\n"
                   "save opens whole and that no floor it reported bought is lost.\n",
                   stderr);
        return 2;
    }
    platform::Log::SetThreshold(platform::LogLevel::Error);
    const bool ownDir = o.dataDir.empty();
    if (ownDir) o.dataDir = fs::temp_directory_path() / ("pizzeria-soak-" + std::to_string(getpid()));
    fs::remove_all(o.dataDir);
    fs::create_directories(o.dataDir);
    const fs::path script = o.dataDir / "session.txt";
    std::mt19937 rng(o.seed);
    int kills = 0, finished = 0, failures = 0, lost = 0;
    int promised = 0;  // the highest floor the game reported bought before a kill
    Seen now = Inspect(o.dataDir);
    for (int run = 0; kills < o.kills && run < o.kills * 4; ++run) {
        if (now.topOwned > pizzeria::SaveChecks::MAX_FLOOR_COUNT - 12) {  // the tower is done: a new one
            fs::remove_all(o.dataDir);
            fs::create_directories(o.dataDir);
            promised = 0;
            now = Inspect(o.dataDir);
        }
        std::ofstream(script) << Script(now, rng);
        int out[2];
        if (pipe(out) != 0) return 2;
        const pid_t child = fork();
        if (child < 0) return 2;
        if (child == 0) {
            dup2(out[1], 1);
            close(out[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            execl(o.game.c_str(), o.game.c_str(), "--headless", "--data-dir", o.dataDir.c_str(), "--script",
                  script.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        const auto killAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(rng() % unsigned(o.maxMs));
        std::string output;
        bool exited = false;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(killAt - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{out[0], POLLIN, 0};
            if (poll(&p, 1, int(left.count())) > 0) {
                char buf[4096];
                const ssize_t n = read(out[0], buf, sizeof buf);
                if (n <= 0) {
                    exited = true;
                    break;
                }
                output.append(buf, size_t(n));
            }
        }
        if (!exited) kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        char buf[4096];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) output.append(buf, size_t(n));
        close(out[0]);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        if (killed) ++kills;
        else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) ++finished;
        else {
            ++failures;
            std::printf("run %d: the game ended with status %d\n", run + 1, status);
        }
        promised = PromisedFloor(output, promised);
        const int levelBefore = now.level0;
        now = Inspect(o.dataDir);
        if (!now.ok) {
            ++failures;
            std::printf("run %d: %s\n", run + 1, now.problem.c_str());
        }
        if (now.topOwned < promised) {
            ++lost;
            std::printf("run %d: floor %d was reported bought, the save holds floors up to %d\n", run + 1, promised,
                        now.topOwned);
            promised = now.topOwned;
        }
        if (now.level0 < levelBefore) {
            ++lost;
            std::printf("run %d: floor 0 went back from level %d to %d\n", run + 1, levelBefore, now.level0);
        }
    }
    std::printf("kills: %d, runs that ended on their own: %d, failures: %d, lost: %d\n", kills, finished, failures,
                lost);
    if (ownDir) fs::remove_all(o.dataDir);
    return failures || lost ? 1 : 0;
}
