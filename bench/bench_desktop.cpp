// The desktop figures, each against a baseline measured in the same run:
//   - a drawn frame of an automated tower (1 to 57 floors), offscreen with the software renderer, against the
//     same program's clear-and-present at the same size, the two measured in alternating slices;
//   - the game window started to its first drawn menu frame, against an empty SDL window started to its first;
//   - CPU per wall second of the window idling on the menu and on a 30-floor game, against an empty SDL window
//     presenting at the rate the game presented at, from a second after the first frame and from the first frame
//     (the second that covers making the scene's piece of music);
//   - a scrolling frame, a fling, scrolling and resting by turns, a level-up window open during a boost, and
//     that window opening and closing every second, over the 30-floor tower, offscreen, against
//     clear-and-present like the drawn frame, with the slowest frame;
//   - a fresh 30-floor game's first frames offscreen (at rest, with the welcome-back window opening, scrolled or
//     flung from the second frame, a window opened, to the menu and back): the slowest frame after the first;
//   - a made-up mouse dragging the 30-floor game's window: CPU a frame, frame intervals' 99th percentile,
//     frames over 33 ms and the slowest interval with its frame, against an empty window dragged alike, in
//     runs taking turns with it;
//   - resident memory of the game window after some minutes on a 30-floor game, against an empty SDL window's.
// The window figures run under an Xvfb of their own (skipped without one); `bench_desktop --empty-window RATE
// SECONDS` is the empty window itself, and `bench_desktop --tower-save DIR` writes into DIR the 30-floor save
// the window figures play (to run or profile the game window by hand: `pizzeria --data-dir DIR --scene
// GameScene`). Options after the benchmark ones: --idle-seconds N (30), --memory-minutes M (10),
// --drag-seconds S (30), --drag-runs N (5), --frames-to DIR (writes the last drawn frame of each tower there
// as a PNG, to look at).
// The program replaces operator new to count allocations; GCC takes the library's frees of them for mismatches.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/scene_renderer.h"
#include "platform/sdl/desktop_loop.h"
#include "platform/sdl/offscreen_target.h"
#include "bench_tower.h"
#include "production/offline_earnings_manager.h"
#include "runner/headless_runner.h"
#include "toolkit/camera_movement.h"

extern char** environ;

// Every allocation the program's C++ makes is counted, so a frame's can be reported.
namespace {
std::atomic<long> allocations{0};
}
void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace pizzeria;
namespace fs = std::filesystem;

namespace {
constexpr int kWidth = 540, kHeight = 960;
constexpr float kFrame = 1.0f / 60;
double idleSeconds = 30, memoryMinutes = 10;
std::string framesDir;

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Figures for the table printed at the end.
std::map<std::string, double> figures;

using bench::BuildAutomatedTower;

// ---- Offscreen frames -------------------------------------------------------------------------------------

// One frame: the game's step, then drawing and presenting it. The measured frames go through their own copy,
// so `valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*'` counts only those.
void Frame(HeadlessRunner& runner, platform::render::SceneRenderer& renderer, platform::sdl::OffscreenTarget& target) {
    runner.world().Frame(kFrame);
    renderer.Render(runner.world());
    target.device().Present();
}
[[gnu::noinline]] void MeasuredFrame(HeadlessRunner& runner, platform::render::SceneRenderer& renderer,
                                     platform::sdl::OffscreenTarget& target) {
    Frame(runner, renderer, target);
}

// SDL's software renderer clearing and presenting a surface of the frame's size: the baseline of a frame.
class ClearAndPresent {
public:
    ClearAndPresent() : surface_(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32)),
                        renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {}
    ~ClearAndPresent() {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            SDL_SetRenderDrawColor(renderer_, 90, 168, 230, 255);
            SDL_RenderClear(renderer_);
            SDL_RenderPresent(renderer_);
        }
    }

private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The drawn frame and the clear-and-present baseline measured in alternating slices of frames, so that a
// machine whose speed drifts during the run (a shared host) slows both alike: each figure is the median of
// its slices, the ratio the median of the slices' ratios. One iteration is one slice of each.
constexpr int kSlice = 600;

// What happens before each frame of a measurement (the frame's number given): nothing for a still view.
using BeforeFrame = std::function<void(HeadlessRunner&, long)>;

// Measures the drawn frame against the baseline in alternating slices; figures go under `name`.
void MeasureFrames(benchmark::State& state, int floors, const std::string& name, const BeforeFrame& before = {}) {
    HeadlessRunner runner({});
    BuildAutomatedTower(runner, floors);
    platform::sdl::OffscreenTarget target(kWidth, kHeight);
    platform::render::TextMetrics::SetActive(&target.device().metrics());
    platform::render::SceneRenderer renderer(target.device());
    ClearAndPresent baseline;
    long frame = 0;
    for (int i = 0; i < 600; ++i, ++frame) {  // ten seconds of play warm the caches
        if (before) before(runner, frame);
        Frame(runner, renderer, target);
    }
    std::vector<double> game, clear, ratio;
    long redrawn = 0, frames = 0;
    double worst = 0;  // the slowest measured frame: a hitch where pictures are made all at once
    const long allocated = allocations;
    for (auto _ : state) {
        Clock::duration spent{};
        for (int i = 0; i < kSlice; ++i, ++frame) {
            if (before) before(runner, frame);  // not timed: the player's input
            const auto t0 = Clock::now();
            MeasuredFrame(runner, renderer, target);
            const auto took = Clock::now() - t0;
            spent += took;
            worst = std::max(worst, Seconds(took));
            redrawn += target.device().lastRedrawnPixels();
        }
        const auto t1 = Clock::now();
        baseline.Frames(kSlice);
        const auto t2 = Clock::now();
        game.push_back(Seconds(spent) / kSlice);
        clear.push_back(Seconds(t2 - t1) / kSlice);
        ratio.push_back(game.back() / clear.back());
        frames += kSlice;
    }
    figures["allocations " + name] = double(allocations - allocated) / double(frames);
    state.counters["allocations"] = figures["allocations " + name];
    state.counters["redrawn_px"] = double(redrawn) / double(frames);
    state.counters["commands"] = double(renderer.lastFrame().size());
    state.counters["worst_ms"] = worst * 1e3;
    figures["worst " + name] = worst;
    figures["frame " + name] = Median(game);
    figures["clear " + name] = Median(clear);
    figures["ratio " + name] = Median(ratio);
    state.counters["ratio"] = figures["ratio " + name];
    if (!framesDir.empty()) target.SavePng((fs::path(framesDir) / ("frame_" + name + ".png")).string());
    platform::render::TextMetrics::SetActive(nullptr);
}

void BM_DrawnFrame(benchmark::State& state) {
    const int floors = int(state.range(0));
    MeasureFrames(state, floors, std::to_string(floors));
}

// The view dragged up and down the whole tower at a steady speed, turning at each end, as a finger scrolls.
BeforeFrame Scrolling(float unitsPerFrame) {
    return [unitsPerFrame, direction = 1.0f](HeadlessRunner& runner, long) mutable {
        auto* cam = runner.world().FindObjectOfType<CameraMovement>();
        if (!cam) return;
        platform::Vec3 p = cam->transform().position();
        const float low = cam->MinPosY(), high = cam->MaxPosY();
        p.y = std::clamp(p.y + direction * unitsPerFrame, low, high);
        if (p.y <= low || p.y >= high) direction = -direction;
        cam->transform().SetPosition(p);
        cam->Clamp();
    };
}

void BM_ScrollingFrame(benchmark::State& state) { MeasureFrames(state, 30, "scroll", Scrolling(1.13f)); }
// A second of scrolling, then a second at rest, and again: the frames where the view comes to rest and
// starts again (its slowest frame tells whether pictures are made all at once there).
void BM_ScrollAndRestFrame(benchmark::State& state) {
    MeasureFrames(state, 30, "scroll and rest", [scroll = Scrolling(1.13f)](HeadlessRunner& runner, long frame) mutable {
        if (frame / 60 % 2 == 0) scroll(runner, frame);
    });
}
void BM_FlingFrame(benchmark::State& state) { MeasureFrames(state, 30, "fling", Scrolling(3.07f)); }

// The elevator's level-up window open over the ground view while a manager's boost runs: a boost lasts half
// a minute, so every ten seconds the next floor's manager starts one.
void BM_WindowAndBoostFrame(benchmark::State& state) {
    MeasureFrames(state, 30, "window", [](HeadlessRunner& runner, long frame) {
        if (frame == 0) bench::Run(runner, "open elevator");
        if (frame % 600 == 0) bench::Run(runner, "boost chef " + std::to_string(frame / 600 % 30));
    });
}

// The elevator's level-up window opening and closing every second while a boost runs: it grows open over
// the first quarter of each second, stays half a second, and shrinks away.
void BM_WindowOpenCloseFrame(benchmark::State& state) {
    MeasureFrames(state, 30, "window open and close", [](HeadlessRunner& runner, long frame) {
        if (frame % 600 == 0) bench::Run(runner, "boost chef " + std::to_string(frame / 600 % 30));
        if (frame % 60 == 0) bench::Run(runner, "open elevator");
        if (frame % 60 == 40) bench::Run(runner, "close elevator");
    });
}

// ---- The first frames a player meets -------------------------------------------------------------------------

// The frames after a start, offscreen: each iteration a fresh 30-floor game, renderer and screen, the game's
// first frame drawn, then `frames` more with `before` run before each (from frame 1 on, the frame's number
// given); the slowest of those after the first, as the pictures first seen are made. Figures go under `name`:
// the median first frame, the median and the worst of the iterations' slowest frames.
void MeasureFirstFrames(benchmark::State& state, const std::string& name, const BeforeFrame& before, int frames = 120,
                        bool welcomeBack = false) {
    std::vector<double> first, slowest;
    double worst = 0;
    long worstAt = 0;
    for (auto _ : state) {
        state.PauseTiming();
        HeadlessRunner runner({});
        BuildAutomatedTower(runner, 30);
        platform::sdl::OffscreenTarget target(kWidth, kHeight);
        platform::render::TextMetrics::SetActive(&target.device().metrics());
        // The tower just built opened again, as a start opens it: a player's first start, or (with the time
        // the game was last played kept) a returning player's, whom the welcome-back window meets.
        if (!welcomeBack) runner.world().preferences().SetString(OfflineEarningsManager::LAST_ONLINE_KEY, "");
        runner.world().LoadSceneNow("GameScene");
        state.ResumeTiming();
        double slow = 0;
        long slowAt = 0;
        {
            platform::render::SceneRenderer renderer(target.device());
            for (long f = 0; f <= frames; ++f) {
                if (before && f > 0) before(runner, f);
                const auto t0 = Clock::now();
                MeasuredFrame(runner, renderer, target);
                const double took = Seconds(Clock::now() - t0);
                if (f == 0) first.push_back(took);
                else if (took > slow) slow = took, slowAt = f;
            }
        }
        slowest.push_back(slow);
        if (slow > worst) worst = slow, worstAt = slowAt;
        platform::render::TextMetrics::SetActive(nullptr);
    }
    figures["first " + name] = Median(first);
    figures["first slowest " + name] = Median(slowest);
    figures["first worst " + name] = worst;
    figures["first worst at " + name] = double(worstAt);
    state.counters["first_ms"] = Median(first) * 1e3;
    state.counters["slowest_ms"] = Median(slowest) * 1e3;
    state.counters["worst_ms"] = worst * 1e3;
    state.counters["worst_at"] = double(worstAt);
}

// The game's first two seconds at rest, for a new player and for a returning one (the welcome-back window
// opening in the first frames).
void BM_FirstFrames(benchmark::State& state) { MeasureFirstFrames(state, "still", {}); }
void BM_FirstFramesWelcomeBack(benchmark::State& state) { MeasureFirstFrames(state, "welcome back", {}, 120, true); }
// The view dragged (scrolling) from the frame after the first, and flung.
void BM_FirstFramesDragged(benchmark::State& state) { MeasureFirstFrames(state, "scroll", Scrolling(1.13f)); }
void BM_FirstFramesFlung(benchmark::State& state) { MeasureFirstFrames(state, "fling", Scrolling(3.07f)); }
// The elevator's level-up window opened half a second after the start (the first window opened), closed a
// second later.
void BM_FirstFramesLevelUpWindow(benchmark::State& state) {
    MeasureFirstFrames(state, "window", [](HeadlessRunner& runner, long frame) {
        if (frame == 30) bench::Run(runner, "open elevator");
        if (frame == 90) bench::Run(runner, "close elevator");
    });
}
// A second of the game, the menu for a second (the headless runner's, an empty scene), and back to the game
// for two seconds: the game's scene is made again, and its pictures with it.
void BM_FirstFramesMenuAndBack(benchmark::State& state) {
    MeasureFirstFrames(
        state, "menu and back",
        [](HeadlessRunner& runner, long frame) {
            if (frame == 60) runner.world().LoadScene("MainMenuScene");
            if (frame == 120) runner.world().LoadScene("GameScene");
        },
        240);
}

// ---- Processes --------------------------------------------------------------------------------------------

struct Child {
    pid_t pid = -1;
    int out = -1;  // its standard output
    Clock::time_point started;
    std::string buffered;

    // Waits for a line holding `text`; false after `timeout` seconds or at the end of its output.
    bool WaitFor(const std::string& text, double timeout, std::string* line = nullptr) {
        const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
        for (;;) {
            for (size_t nl; (nl = buffered.find('\n')) != std::string::npos;) {
                std::string l = buffered.substr(0, nl);
                buffered.erase(0, nl + 1);
                if (l.find(text) != std::string::npos) {
                    if (line) *line = l;
                    return true;
                }
            }
            const double left = Seconds(until - Clock::now());
            if (left <= 0) return false;
            pollfd p{out, POLLIN, 0};
            if (poll(&p, 1, int(left * 1000) + 1) <= 0) continue;
            char chunk[4096];
            const ssize_t n = read(out, chunk, sizeof chunk);
            if (n <= 0) return false;
            buffered.append(chunk, size_t(n));
        }
    }
    int Wait() {
        int status = 0;
        if (pid > 0) waitpid(pid, &status, 0);
        pid = -1;
        if (out >= 0) close(out);
        out = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~Child() {
        if (pid > 0) kill(pid, SIGKILL);
        Wait();
    }
};

std::string display;  // of our own Xvfb, empty without one
pid_t xvfb = -1;

Child Spawn(const std::vector<std::string>& args, bool quiet = true) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "SDL_", 4) != 0) env.push_back(*e);
    env.push_back("DISPLAY=" + display);
    env.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<char*> argv, envp;
    std::vector<std::string> a = args;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    int pipefd[2];
    Child c;
    if (pipe(pipefd) != 0) return c;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
    posix_spawn_file_actions_addclose(&fa, pipefd[0]);
    if (quiet) posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    c.started = Clock::now();
    if (posix_spawn(&c.pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(pipefd[1]);
    c.out = pipefd[0];
    return c;
}

// Starts an Xvfb on a free display; false when there is none to start.
bool StartXvfb() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args{"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    const int spawned = posix_spawnp(&xvfb, "Xvfb", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        xvfb = -1;
        return false;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char ch;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(fds[0]);
    if (number.empty()) return false;
    display = ":" + number;
    return true;
}

void StopXvfb() {
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
}

// User plus system CPU seconds of a process so far.
double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(stat)), {});
    const size_t close = s.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(s.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::atof(field.c_str());
        if (i == 15) stime = std::atof(field.c_str());
    }
    return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

long ResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

std::string SelfPath() { return fs::read_symlink("/proc/self/exe").string(); }

std::vector<std::string> EmptyWindow(double rate, double seconds, bool drag = false) {
    std::vector<std::string> args{SelfPath(), "--empty-window", std::to_string(rate), std::to_string(seconds)};
    if (drag) args.push_back("--drag");
    return args;
}

// The data directories a run made, removed when the benchmark program ends.
struct MadeDirs {
    std::vector<fs::path> dirs;
    ~MadeDirs() {
        std::error_code ignored;
        for (const fs::path& d : dirs) fs::remove_all(d, ignored);
    }
};

std::string FreshDataDir() {
    static int n = 0;
    static MadeDirs made;
    const fs::path dir = fs::temp_directory_path() / ("pizzeria_bench_" + std::to_string(getpid()) + "_" + std::to_string(++n));
    fs::remove_all(dir);
    fs::create_directories(dir);
    made.dirs.push_back(dir);
    return dir.string();
}

// A data directory holding a save of a 30-floor automated tower.
std::string TowerDataDir() {
    const std::string dir = FreshDataDir();
    HeadlessRunner::Options o;
    o.saveFile = (fs::path(dir) / "preferences.sqlite3").string();
    {
        HeadlessRunner runner(o);
        BuildAutomatedTower(runner, 30);
    }
    return dir;
}

std::vector<std::string> Game(const std::string& dataDir, const std::string& scene, double quitAfter) {
    return {PIZZERIA_EXE, "--data-dir", dataDir, "--scene", scene, "--frame-report", "--quit-after", std::to_string(quitAfter)};
}

bool NeedDisplay(benchmark::State& state) {
    if (!display.empty()) return true;
    state.SkipWithError("no Xvfb to run a window in");
    return false;
}

// Seconds from the start of a process to its first presented frame, or -1.
double StartToFirstFrame(const std::vector<std::string>& args) {
    Child c = Spawn(args);
    if (!c.WaitFor("first frame presented", 30)) return -1;
    const double t = Seconds(Clock::now() - c.started);
    kill(c.pid, SIGTERM);
    c.Wait();
    return t;
}

void BM_StartToFirstMenuFrame(benchmark::State& state) {
    if (!NeedDisplay(state)) return;
    // The median of the starts: one start slowed by the machine (a cold disk cache) says nothing of the game.
    std::vector<double> game, empty;
    for (auto _ : state) {
        const double g = StartToFirstFrame(Game(FreshDataDir(), "MainMenuScene", 30));
        const double e = StartToFirstFrame(EmptyWindow(60, 30));
        if (g < 0 || e < 0) {
            state.SkipWithError("a window did not show its first frame");
            return;
        }
        game.push_back(g), empty.push_back(e);
    }
    figures["start game"] = Median(game);
    figures["start empty"] = Median(empty);
}

struct Idle {
    double cpuPerSecond = 0, rate = 0;
    double fromFirstFrame = 0;  // CPU per wall second from the first frame on, the settling second with it
};

// CPU per wall second of a window idling for idleSeconds, after a settling second; the frames it presented a
// second over the whole run.
Idle IdleWindow(const std::vector<std::string>& args, double runSeconds) {
    Child c = Spawn(args);
    Idle r;
    if (!c.WaitFor("first frame presented", 30)) return r;
    const double cpuFirst = CpuSeconds(c.pid);
    const auto first = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double cpu0 = CpuSeconds(c.pid);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
    const double cpu1 = CpuSeconds(c.pid);
    r.cpuPerSecond = (cpu1 - cpu0) / Seconds(Clock::now() - t0);
    r.fromFirstFrame = (cpu1 - cpuFirst) / Seconds(Clock::now() - first);
    std::string line;
    if (c.WaitFor("frames presented:", runSeconds + 30, &line)) r.rate = std::atof(line.c_str() + line.find(':') + 1) / runSeconds;
    c.Wait();
    return r;
}

void IdleAgainstEmpty(benchmark::State& state, const std::string& name, const std::string& dataDir, const std::string& scene) {
    const double run = idleSeconds + 2;
    for (auto _ : state) {
        const Idle game = IdleWindow(Game(dataDir, scene, run), run);
        const Idle empty = IdleWindow(EmptyWindow(std::max(game.rate, 1.0), run), run);
        figures["idle " + name] = game.cpuPerSecond;
        figures["idle " + name + " empty"] = empty.cpuPerSecond;
        figures["idle " + name + " rate"] = game.rate;
        figures["idle " + name + " first"] = game.fromFirstFrame;
        figures["idle " + name + " first empty"] = empty.fromFirstFrame;
        state.counters["game_cpu"] = game.cpuPerSecond;
        state.counters["empty_cpu"] = empty.cpuPerSecond;
        state.counters["frames_per_s"] = game.rate;
    }
}

void BM_IdleMenu(benchmark::State& state) {
    if (NeedDisplay(state)) IdleAgainstEmpty(state, "menu", FreshDataDir(), "MainMenuScene");
}

void BM_IdleGame30Floors(benchmark::State& state) {
    if (NeedDisplay(state)) IdleAgainstEmpty(state, "game", TowerDataDir(), "GameScene");
}

void BM_ResidentAfterMinutes(benchmark::State& state) {
    if (!NeedDisplay(state)) return;
    const double run = memoryMinutes * 60;
    for (auto _ : state) {
        Child game = Spawn(Game(TowerDataDir(), "GameScene", run + 5));
        Child empty = Spawn(EmptyWindow(60, run + 5));
        if (!game.WaitFor("first frame presented", 30) || !empty.WaitFor("first frame presented", 30)) {
            state.SkipWithError("a window did not show its first frame");
            return;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(run));
        figures["memory game"] = double(ResidentKilobytes(game.pid));
        figures["memory empty"] = double(ResidentKilobytes(empty.pid));
        game.Wait();
        empty.Wait();
    }
}

// A made-up mouse (125 reports a second) drags the view of a 30-floor game up and down for dragSeconds,
// pressed a quick player's reaction (a quarter of a second) after the window shows its first frame; the
// game's CPU a frame and its frame intervals against an empty window dragged alike, presenting at the
// display's rate. The game's run starts at its process and counts every frame from its first shown: the
// start-up work a player meets in the first frames is in the figures, the drag starting among them. Game and empty window take turns,
// dragRuns of each (the first of a pair alternating), and each figure is the median of its runs.
double dragSeconds = 30;
int dragRuns = 5;
struct Dragged {
    double cpuPerFrame = 0, p99 = 0, slowest = 0;
    long frames = 0, over33 = 0, slowestFrame = 0;
};
Dragged DragWindow(const std::vector<std::string>& args) {
    Child c = Spawn(args);
    Dragged r;
    if (!c.WaitFor("first frame presented", 30)) return r;
    const double cpu0 = CpuSeconds(c.pid);
    std::string line;
    if (!c.WaitFor("frame intervals:", dragSeconds + 30, &line)) return r;
    const double cpu = CpuSeconds(c.pid) - cpu0;
    std::sscanf(line.c_str(), "frame intervals: %ld frames, p99 %lf ms, %ld over 33 ms, slowest %lf ms at frame %ld", &r.frames, &r.p99,
                &r.over33, &r.slowest, &r.slowestFrame);
    r.cpuPerFrame = r.frames > 0 ? cpu / double(r.frames) : 0;
    c.Wait();
    return r;
}

std::vector<std::string> dragLines;  // one a run, printed under the table

void BM_WindowDrag(benchmark::State& state) {
    if (!NeedDisplay(state)) return;
    const double run = dragSeconds + 1;
    for (auto _ : state) {
        std::vector<Dragged> games, empties;
        for (int i = 0; i < dragRuns; ++i) {
            std::vector<std::string> game = Game(TowerDataDir(), "GameScene", run);
            game.insert(game.end(), {"--drag-for", std::to_string(dragSeconds)});
            Dragged g, e;
            if (i % 2 == 0) g = DragWindow(game), e = DragWindow(EmptyWindow(60, run, true));
            else e = DragWindow(EmptyWindow(60, run, true)), g = DragWindow(game);
            if (g.frames == 0 || e.frames == 0) {
                state.SkipWithError("a window did not report its frames");
                return;
            }
            games.push_back(g), empties.push_back(e);
            char line[256];
            std::snprintf(line, sizeof line,
                          "  drag run %d (%s first): game %.2f ms CPU a frame, p99 %.2f ms, %ld over 33 ms, slowest %.1f ms at frame %ld; "
                          "empty %.2f ms, p99 %.2f ms, %ld over 33 ms, slowest %.1f ms at frame %ld",
                          i + 1, i % 2 == 0 ? "game" : "empty", g.cpuPerFrame * 1e3, g.p99, g.over33, g.slowest, g.slowestFrame,
                          e.cpuPerFrame * 1e3, e.p99, e.over33, e.slowest, e.slowestFrame);
            dragLines.push_back(line);
        }
        auto median = [](const std::vector<Dragged>& runs, auto field) {
            std::vector<double> v;
            for (const Dragged& d : runs) v.push_back(double(d.*field));
            return Median(v);
        };
        auto slowest = [](const std::vector<Dragged>& runs) {
            return *std::max_element(runs.begin(), runs.end(), [](const Dragged& a, const Dragged& b) { return a.slowest < b.slowest; });
        };
        figures["drag cpu"] = median(games, &Dragged::cpuPerFrame), figures["drag cpu empty"] = median(empties, &Dragged::cpuPerFrame);
        figures["drag p99"] = median(games, &Dragged::p99), figures["drag p99 empty"] = median(empties, &Dragged::p99);
        figures["drag over33"] = median(games, &Dragged::over33), figures["drag over33 empty"] = median(empties, &Dragged::over33);
        long over = 0, overEmpty = 0;
        for (const Dragged& d : games) over += d.over33;
        for (const Dragged& d : empties) overEmpty += d.over33;
        figures["drag over33 all"] = double(over), figures["drag over33 all empty"] = double(overEmpty);
        figures["drag slowest"] = slowest(games).slowest, figures["drag slowest frame"] = double(slowest(games).slowestFrame);
        figures["drag slowest empty"] = slowest(empties).slowest, figures["drag slowest frame empty"] = double(slowest(empties).slowestFrame);
        figures["drag rate"] = median(games, &Dragged::frames) / run, figures["drag rate empty"] = median(empties, &Dragged::frames) / run;
        state.counters["game_cpu_ms"] = figures["drag cpu"] * 1e3;
        state.counters["empty_cpu_ms"] = figures["drag cpu empty"] * 1e3;
        state.counters["p99_ratio"] = figures["drag p99"] / figures["drag p99 empty"];
        state.counters["over_33ms"] = double(over);
    }
}

// ---- The empty window -------------------------------------------------------------------------------------

int EmptyWindowMain(double rate, double seconds, bool drag) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!r && w) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) return 1;
    const double period = 1.0 / std::max(rate, 0.1);
    std::unique_ptr<platform::sdl::MadeUpDrag> dragging;
    platform::sdl::FrameIntervals intervals;
    const auto start = Clock::now();
    auto next = start;
    long frames = 0;
    for (bool quit = false; !quit && Seconds(Clock::now() - start) < seconds;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) quit = true;
        SDL_SetRenderDrawColor(r, 90, 168, 230, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        intervals.Shown(Seconds(Clock::now() - start));
        if (++frames == 1) {
            // Pressed as in the game's window: a player's reaction after the first frame.
            if (drag) dragging = std::make_unique<platform::sdl::MadeUpDrag>(w, seconds - 1);
            std::printf("first frame presented\n");
            std::fflush(stdout);
        }
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
        const double wait = Seconds(next - Clock::now());
        if (wait > 0) SDL_WaitEventTimeout(nullptr, int(wait * 1000));
        else next = Clock::now();
    }
    dragging.reset();
    std::printf("%s\nframes presented: %ld\n", intervals.Report().c_str(), frames);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

double Figure(const std::string& name) {
    auto it = figures.find(name);
    return it == figures.end() ? 0 : it->second;
}

void PrintTable() {
    std::printf("\n%-58s %12s %12s %8s %s\n", "figure", "game", "baseline", "ratio", "goal");
    auto row = [](const std::string& what, double game, double base, const char* unit, double scale, const char* goal) {
        if (game <= 0 || base <= 0) return;
        std::printf("%-58s %9.2f %-2s %9.2f %-2s %8.2f %s\n", what.c_str(), game * scale, unit, base * scale, unit, game / base, goal);
    };
    for (int floors : {1, 5, 10, 30, 57}) {
        const std::string n = std::to_string(floors);
        const double r = Figure("ratio " + n), r30 = Figure("ratio 30");
        if (r <= 0) continue;
        char goal[64] = "";
        if (floors == 30) std::snprintf(goal, sizeof goal, "<= 2 (goal 1.25)");
        if ((floors == 5 || floors == 57) && r30 > 0) std::snprintf(goal, sizeof goal, "within 10%% of 30 floors: %+.0f%%", (r / r30 - 1) * 100);
        std::printf("%-58s %9.2f %-2s %9.2f %-2s %8.2f %s\n", ("drawn frame, " + n + " floors, offscreen software / clear+present").c_str(),
                    Figure("frame " + n) * 1e3, "ms", Figure("clear " + n) * 1e3, "ms", r, goal);
    }
    const double still = Figure("ratio 30");
    for (auto [name, what] : {std::pair{"scroll", "scrolling 1.13 units a frame, up and down"}, std::pair{"fling", "a fling, 3.07 units a frame"},
                              std::pair{"scroll and rest", "scrolling a second, resting a second"},
                              std::pair{"window", "the elevator's level-up window open while a boost runs"},
                              std::pair{"window open and close", "that window opening and closing every second"}}) {
        const double r = Figure(std::string("ratio ") + name);
        if (r <= 0) continue;
        char goal[64] = "";
        if (still > 0) std::snprintf(goal, sizeof goal, "<= 3 (goal %.2f: 1.25 x still)", 1.25 * still);
        std::printf("%-58s %9.2f %-2s %9.2f %-2s %8.2f %s (slowest frame %.1f ms)\n", (std::string("30 floors, ") + what).c_str(),
                    Figure(std::string("frame ") + name) * 1e3, "ms", Figure(std::string("clear ") + name) * 1e3, "ms", r, goal,
                    Figure(std::string("worst ") + name) * 1e3);
    }
    for (auto [name, what] : {std::pair{"still", "at rest"}, std::pair{"welcome back", "the welcome-back window opening"},
                              std::pair{"scroll", "scrolled from the second frame"},
                              std::pair{"fling", "flung from the second frame"}, std::pair{"window", "a level-up window opened at 0.5 s"},
                              std::pair{"menu and back", "to the menu and back to the game"}}) {
        if (Figure(std::string("first slowest ") + name) <= 0) continue;
        std::printf("%-58s %9.2f ms (worst %.2f ms at frame %.0f; the first frame %.2f ms)    %s\n",
                    (std::string("a fresh 30-floor game's slowest frame after its first, ") + what).c_str(),
                    Figure(std::string("first slowest ") + name) * 1e3, Figure(std::string("first worst ") + name) * 1e3,
                    Figure(std::string("first worst at ") + name), Figure(std::string("first ") + name) * 1e3, "< 33 ms");
    }
    row("start to first menu frame / empty window's first frame", Figure("start game"), Figure("start empty"), "ms", 1e3, "<= 1.3");
    for (const char* scene : {"menu", "game"}) {
        const std::string k = std::string("idle ") + scene;
        char what[128];
        std::snprintf(what, sizeof what, "CPU idling on the %s (%.1f frames/s) / empty window", scene == std::string("menu") ? "menu" : "30-floor game",
                      Figure(k + " rate"));
        row(what, Figure(k), Figure(k + " empty"), "%", 100, "<= 1.5");
        // The same with the first second after the first frame, in which the scene's piece of music is made.
        row(std::string("the same from the first frame (making the ") + scene + "'s piece with it)", Figure(k + " first"),
            Figure(k + " first empty"), "%", 100, "");
    }
    if (Figure("drag cpu") > 0) {
        char what[128];
        std::snprintf(what, sizeof what, "CPU a frame dragging a 30-floor game %.0f s (%.1f frames/s) / empty window", dragSeconds, Figure("drag rate"));
        row(what, Figure("drag cpu"), Figure("drag cpu empty"), "ms", 1e3, "<= 3");
        row("the same, frame intervals p99 / empty window's", Figure("drag p99"), Figure("drag p99 empty"), "ms", 1, "<= 1.25");
        std::printf("%-58s %9.0f    %12.0f       %8s %s\n", "the same, frames over 33 ms (median of the runs)", Figure("drag over33"),
                    Figure("drag over33 empty"), "", "none");
        char all[96];
        std::snprintf(all, sizeof all, "the same, frames over 33 ms in all %d runs", dragRuns);
        std::printf("%-58s %9.0f    %12.0f       %8s\n", all, Figure("drag over33 all"), Figure("drag over33 all empty"), "");
        std::printf("%-58s %6.1f ms @%-4.0f %6.1f ms @%-4.0f\n", "the same, slowest interval of all runs, at frame", Figure("drag slowest"),
                    Figure("drag slowest frame"), Figure("drag slowest empty"), Figure("drag slowest frame empty"));
        for (const std::string& line : dragLines) std::printf("%s\n", line.c_str());
    }
    row("resident memory after " + std::to_string(int(memoryMinutes * 60)) + " s, 30-floor game / empty window", Figure("memory game"),
        Figure("memory empty"), "MB", 1.0 / 1024, "<= 1.3");
}
}  // namespace

BENCHMARK(BM_DrawnFrame)->Arg(1)->Arg(5)->Arg(10)->Arg(30)->Arg(57)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_ScrollingFrame)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_FlingFrame)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_ScrollAndRestFrame)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_WindowAndBoostFrame)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_WindowOpenCloseFrame)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_FirstFrames)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstFramesWelcomeBack)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstFramesDragged)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstFramesFlung)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstFramesLevelUpWindow)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstFramesMenuAndBack)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartToFirstMenuFrame)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_IdleMenu)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_IdleGame30Floors)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_WindowDrag)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_ResidentAfterMinutes)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) {
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--empty-window") == 0)
        return EmptyWindowMain(std::atof(argv[2]), std::atof(argv[3]), argc == 5 && std::strcmp(argv[4], "--drag") == 0);
    if (argc == 3 && std::strcmp(argv[1], "--tower-save") == 0) {
        HeadlessRunner::Options o;
        fs::create_directories(argv[2]);
        o.saveFile = (fs::path(argv[2]) / "preferences.sqlite3").string();
        HeadlessRunner runner(o);
        BuildAutomatedTower(runner, 30);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--idle-seconds") == 0 && i + 1 < argc) idleSeconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--memory-minutes") == 0 && i + 1 < argc) memoryMinutes = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--frames-to") == 0 && i + 1 < argc) framesDir = argv[++i];
        else if (std::strcmp(argv[i], "--drag-seconds") == 0 && i + 1 < argc) dragSeconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--drag-runs") == 0 && i + 1 < argc) dragRuns = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "bench_desktop: unknown option %s\n", argv[i]);
            return 1;
        }
    }
    if (!StartXvfb()) std::fprintf(stderr, "bench_desktop: no Xvfb; the window figures are skipped\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopXvfb();
    PrintTable();
    return 0;
}
