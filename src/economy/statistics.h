#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/preference_store.h"

namespace pizzeria {

// How far the player has come, in this game and in all games. Everything but this game's earnings lives in
// the save's lasting table, which a golden pizza leaves alone. Each figure is written by the action that
// changes it, before that action's own flush, so the two are one commit. A boost saves nothing else: its
// count is its own commit.
class Statistics {
public:
    // In the game's own table: gone with a golden pizza, as the rest of the game is.
    static constexpr const char* GAME_EARNED_KEY = "GameEarned";
    // In the lasting table.
    static constexpr const char* TOTAL_EARNED_KEY = "TotalEarned";
    static constexpr const char* PLAY_TIME_KEY = "PlayTime";  // whole seconds with the game in focus
    static constexpr const char* FLOORS_BOUGHT_KEY = "FloorsBought";
    static constexpr const char* MANAGERS_HIRED_KEY = "ManagersHired";
    static constexpr const char* BOOSTS_USED_KEY = "BoostsUsed";
    static constexpr const char* BEST_INCOME_KEY = "BestIncome";  // money per second
    static constexpr const char* LAST_GOLDEN_PIZZA_KEY = "LastGoldenPizza";  // local date and time, ISO 8601
    static constexpr const char* MILESTONES_KEY = "Milestones";  // {"id": "ISO date", ...} in the order reached
    // Seconds of earnings the best income is measured over: one delivery is not a rate.
    static constexpr int INCOME_WINDOW = 10;

    struct Figures {
        double gameEarned = 0, totalEarned = 0, bestIncome = 0;
        int playTime = 0, floorsBought = 0, managersHired = 0, boostsUsed = 0;
        std::string lastGoldenPizza;  // empty: none yet
        std::vector<std::pair<std::string, std::string>> milestones;  // id, ISO date
    };
    // The stored figures, each checked; a value the game would not have written is kept aside
    // ("<key>.unreadable" in its table), logged, and read as its default.
    static Figures Read();

    static void Earned(double amount);
    static void FloorBought(int floorIndex);
    static void ManagerHired();
    static void BoostUsed(const std::string& which);  // "chef", "elevator" or "delivery"
    static void GoldenPizzaAccepted();  // after the reset, before its flush
    // One second of play with the game in focus: the play time, and the best income over the last seconds.
    static void PlaySecond();
    static void ForgetIncome();  // a new game, or a pause: the measured window starts again

    // Milestone ids in the order the card lists them.
    static const std::vector<std::string>& MilestoneIds();
    // Called once for each milestone when it is reached (the banner).
    static inline std::function<void(const std::string& id)> onMilestone;

    // Every lasting key of an import or a backup, checked as Read checks it; one line per refused key.
    static std::vector<std::string> Check(const platform::PreferenceStore::Values& lasting);

private:
    static void Reach(const std::string& id);
};

}  // namespace pizzeria
