#pragma once
// The benchmarks' tower: built through the headless runner's own commands, as a player builds it.
#include <cstdio>
#include <sstream>
#include <string>

#include "economy/player_save.h"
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

// Writes into the current world's save, straight through the save's own calls, a tower of this many bought
// floors at `level` with every manager hired; `price` is every next level's price (out of reach).
inline void WriteAutomatedSave(int floors, int level, double price) {
    for (int i = 0; i < floors; ++i) {
        KitchenStats s;
        s.CurrentLevel = level;
        s.LevelUpPrice = price;
        s.ChefWalkSpeed = 1.2f;
        s.ChefPreparationTime = 2;
        s.ChefPizzaPrice = 100;
        s.BossIsUnlocked = true;
        PlayerSave::SaveKitcken(i, s);
    }
    if (floors > 0) PlayerSave::SaveKitckenManager(floors);
    ElevatorManagerStats e;
    e.CurrLevel = 50, e.BaseLevelUpPrice = price, e.MoveSpeed = 3, e.LoadTime = 1e5, e.MaxTakeable = 1e6;
    e.BossIsUnlocked = true, e.BossLevel = 1;
    PlayerSave::SaveElevatorManagerStats(e);
    DeliveryStats d;
    d.CurrLevel = 50, d.BaseLevelUpPrice = price, d.MoveSpeed = 3, d.LoadTime = 1e5, d.MaxTakeable = 1e6;
    d.BossIsUnlocked = true, d.BossLevel = 1;
    PlayerSave::SaveDeliveryStats(d);
}

}  // namespace pizzeria::bench
