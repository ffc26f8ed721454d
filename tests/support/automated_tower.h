#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "runner/headless_runner.h"

namespace pizzeria {

// Runs one line of the headless runner's script, failing the test with the runner's message if it is refused.
inline void Exec(HeadlessRunner& runner, const std::string& line) {
    std::ostringstream out;
    std::string error;
    ASSERT_TRUE(runner.Execute(line, out, error)) << line << ": " << error;
}

// A tower taller than the screen whose kitchens run by themselves: fourteen floors, twelve with a manager.
inline void BuildAutomatedTower(HeadlessRunner& runner) {
    Exec(runner, "money 1e30");
    for (int i = 1; i < 14; ++i) Exec(runner, "buy-floor " + std::to_string(i));
    for (int i = 0; i < 12; ++i) {
        Exec(runner, "manager chef " + std::to_string(i));
        Exec(runner, "hire");
    }
}

}  // namespace pizzeria
