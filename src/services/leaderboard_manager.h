#pragma once
#include <functional>
#include <string>

#include "frame/engine.h"
#include "services/leaderboard_ui.h"

namespace pizzeria {

// Opens and closes the leaderboard window and submits the player's score. The score is the building's total
// level: every level bought on every floor, on the elevator and on the delivery, added up.
class LeaderboardManager : public Component {
public:
    static inline Ref<LeaderboardManager> Instance;
    static inline const std::string LeaderboardName = "BuildingLevel";
    static constexpr const char* BEST_SENT_KEY = "LeaderboardBestSent";
    Ref<LeaderboardUI> leaderboardUI;

    void Awake() override;
    void OnApplicationFocus(bool hasFocus) override;

    void OpenLeaderboardButton();
    void CloseLeaderboardButton();
    void SendScore(int pScore);

    // The stored building's total level, and a submission when it beats the best one sent.
    static int BuildingLevel();
    // True when a submission went out; `then` runs once the backend has answered it (whatever the answer).
    bool SendScoreIfImproved(std::function<void()> then = {});

private:
    int inFlight_ = 0;  // the score on its way to the backend, if any
};

}  // namespace pizzeria
