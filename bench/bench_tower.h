#pragma once
// The benchmarks' tower: built through the headless runner's own commands, as a player builds it.
#include <cstdio>
#include <sstream>
#include <string>

#include "runner/headless_runner.h"

namespace pizzeria::bench {

inline void Run(HeadlessRunner& runner, const std::string& line) {
    std::ostringstream out;
    std::string error;
    if (!runner.Execute(line, out, error)) std::fprintf(stderr, "bench: %s: %s\n", line.c_str(), error.c_str());
}

// A tower of this many floors, each kitchen with its manager, and the elevator and delivery managers hired:
// every stage runs by itself.
inline void BuildAutomatedTower(HeadlessRunner& runner, int floors) {
    Run(runner, "money 1e60");
    for (int i = 1; i < floors; ++i) Run(runner, "buy-floor " + std::to_string(i));
    for (int i = 0; i < floors; ++i) {
        Run(runner, "manager chef " + std::to_string(i));
        Run(runner, "hire");
    }
    for (const char* who : {"elevator", "delivery"}) {
        Run(runner, std::string("manager ") + who);
        Run(runner, "hire");
    }
    runner.Advance(2);
}

}  // namespace pizzeria::bench
