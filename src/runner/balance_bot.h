#pragma once
#include <functional>
#include <string>
#include <vector>

namespace pizzeria {

class HeadlessRunner;

// Plays the game by a simple greedy strategy — tap what rests, hire managers when affordable, buy the
// cheapest upgrade, start boosts when ready — and notes the game time of each milestone.
class BalanceBot {
public:
    struct Milestone {
        double gameSeconds;
        std::string what;
        double money;
    };
    struct Options {
        double maxGameSeconds = 48 * 3600;
        double decisionEvery = 1.0;  // game seconds between decisions
        std::function<void(double gameSeconds, double money, int floors)> progress;  // called about once a game minute
    };

    explicit BalanceBot(HeadlessRunner& runner) : runner_(runner) {}
    // Plays until the golden pizza is offered or the time is up; true when it was offered.
    bool Play(const Options& options);
    const std::vector<Milestone>& milestones() const { return milestones_; }
    std::string ReportTable() const;

private:
    void Decide();
    void Note(const std::string& what);
    HeadlessRunner& runner_;
    std::vector<Milestone> milestones_;
    bool firstManager_ = false, offline_ = false, golden_ = false;
    int floorsBought_ = 0;
};

}  // namespace pizzeria
