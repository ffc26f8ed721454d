#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frame/engine.h"
#include "platform/render/ui_rect.h"
#include "services/score_box.h"

namespace pizzeria {

// The leaderboard window: asks the backend for the top entries and fills its rows.
class LeaderboardUI : public Component {
public:
    Animator* windowAnim = nullptr;
    Transform* contentParent = nullptr;
    render::UiRect* contentRT = nullptr;
    GameObject* loadingText = nullptr;
    GameObject* createAccountPopUp = nullptr;
    // Builds a row for positions 4 and beyond under the given parent (the row template).
    std::function<ScoreBox*(World&, Transform* parent)> scoreBoxTemplate;
    std::vector<ScoreBox*> scoreBoxList;  // the scene's rows for positions 1 to 3
    std::vector<Ref<ScoreBox>> tmpScoreBoxList;
    static constexpr int contentSizeOffsetY = 88;
    static constexpr int maxRecords = 100;

    void OpenLeaderboard(const std::string& pLeadName);
    void CloseLeaderboard();

private:
    void Fill(const nlohmann::json& leaderboard);
};

}  // namespace pizzeria
