/*
 * Runs the game without a window, driven by the balance bot or by a script from a file or standard
 * input. The exit code is 0 on success, 1 when the save is refused by the lock, the script fails
 * or the bot misses its goal, and 2 when the script can't be opened.
 */
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/app_main.h"
#include "app/save_commands.h"
#include "platform/instance_lock.h"
#include "platform/preference_store.h"
#include "runner/balance_bot.h"
#include "runner/headless_runner.h"

namespace pizzeria {

int RunHeadless(const AppOptions& options) {
    HeadlessRunner::Options ro;
    ro.frameLength = float(options.frame);
    ro.seed = options.seed;
    ro.echo = options.echo;
    // Declared before the runner, so the lock is released only after the runner is gone.
    platform::InstanceLock lock;
    const auto dataDir = platform::DataDirectory(options.dataDir);
    // Without --data-dir no lock is taken and the runner is given no save file.
    if (!options.dataDir.empty()) {
        // Another copy on the same save: wait a while for it to end, then give up without touching the save.
        if (!lock.Acquire(dataDir, options.waitForSave)) {
            std::fprintf(stderr, "pizzeria: %s (waited %g s for it to end)\n", lock.error().c_str(), options.waitForSave);
            return 1;
        }
        ro.saveFile = (dataDir / "preferences.sqlite3").string();
    }
    HeadlessRunner runner(ro);
    if (!options.dataDir.empty())
        if (auto code = CheckOpenedSave(runner.world().preferences(), dataDir)) return *code;
    if (options.bot) {
        BalanceBot bot(runner);
        BalanceBot::Options bo;
        bo.maxGameSeconds = options.botHours * 3600;
        // Starts a second in the past, so the first progress report already passes the 250 ms
        // test.
        auto lastShown = std::chrono::steady_clock::now() - std::chrono::seconds(1);
        bo.progress = [&lastShown](double t, double money, int floors) {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastShown < std::chrono::milliseconds(250)) return;  // a few lines a second at most
            lastShown = now;
            const long long s = (long long)t;
            // The carriage return rewrites one line in place, and the trailing spaces cover a
            // longer earlier one. 3725 seconds show as 1:02:05. Progress goes to stderr, which
            // leaves stdout to the table.
            std::fprintf(stderr, "\r[bot] %lld:%02lld:%02lld game time  $%-10.4g  %d floors   ", s / 3600, s / 60 % 60, s % 60,
                         money, floors);
            std::fflush(stderr);
        };
        const bool offered = bot.Play(bo);
        std::fprintf(stderr, "\n");
        std::fputs(bot.ReportTable().c_str(), stdout);
        if (!offered) std::fprintf(stderr, "pizzeria: the bot did not reach the golden pizza in %.0f hours\n", options.botHours);
        return offered ? 0 : 1;
    }
    std::string error;
    bool ok;
    if (options.script.empty()) {
        ok = runner.Run(std::cin, std::cout, error);
    } else {
        std::ifstream in(options.script);
        if (!in) {
            std::fprintf(stderr, "pizzeria: cannot read the script %s\n", options.script.c_str());
            return 2;
        }
        ok = runner.Run(in, std::cout, error);
    }
    if (!ok) {
        std::fprintf(stderr, "pizzeria: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace pizzeria
