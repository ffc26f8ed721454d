#pragma once
#include <iosfwd>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/world.h"

namespace pizzeria {

class Kitchen;

// Plays the real game scene without a window, with a fixed frame length, from a script of player actions.
// Every action is the same call a finger makes; the script format is in docs/headless-runner.md.
class HeadlessRunner {
public:
    struct Options {
        float frameLength = 1.0f / 30.0f;
        uint32_t seed = 1;
        bool echo = false;  // print each command before running it
        std::string saveFile;  // an SQLite save to play on; empty: a save in memory
    };
    explicit HeadlessRunner(Options options);
    ~HeadlessRunner();

    // Runs one command line; false with an error text when the command is unknown or cannot be done.
    bool Execute(const std::string& line, std::ostream& out, std::string& error);
    // Runs a whole script; stops at the first failing line and reports it with its number.
    bool Run(std::istream& script, std::ostream& out, std::string& error);

    nlohmann::ordered_json Dump() const;
    platform::World& world() { return *world_; }
    bool quit() const { return quit_; }
    double gameSeconds() const { return gameSeconds_; }

    void Advance(double seconds);
    void Restart();  // a new run of the application on the same save
    std::vector<Kitchen*> Floors() const;  // every floor of the building, lowest first

private:
    void Boot();
    void BringUpAds();
    Options options_;
    std::unique_ptr<platform::World> world_;
    std::map<std::string, platform::PreferenceStore::Value> saved_;
    platform::PreferenceStore::Values savedLasting_;
    platform::DateTime wallNow_;  // the wall clock when the last run ended
    double gameSeconds_ = 0;  // over all runs
    bool quit_ = false;
    int adRewards_ = 0;  // rewards granted by the runner's own reward button
};

}  // namespace pizzeria
