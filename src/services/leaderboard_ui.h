#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frame/engine.h"
#include "platform/render/ui_rect.h"
#include "services/score_box.h"

namespace pizzeria {

class ScrollView;

// The leaderboard window: asks the backend for the top entries and fills its rows, every row numbered by its
// place in the answer and the player's own row marked. While the answer is on its way it says so; an empty
// board and a failed request say so too.
class LeaderboardUI : public Component {
public:
    Ref<Animator> windowAnim;
    Transform* contentParent = nullptr;
    Ref<render::UiRect> contentRT;
    Ref<GameObject> loadingText;
    Ref<GameObject> emptyText;   // "No scores yet"
    Ref<GameObject> failedText;  // shown instead of the loading caption when the request failed
    Ref<ScrollView> scroll;      // brought back to the top at each opening
    Ref<GameObject> createAccountPopUp;
    // Builds a row for positions 4 and beyond under the given parent (the row template).
    std::function<ScoreBox*(World&, Transform* parent, int position)> scoreBoxTemplate;
    std::vector<Ref<ScoreBox>> scoreBoxList;  // the scene's rows for positions 1 to 3
    std::vector<Ref<ScoreBox>> tmpScoreBoxList;
    static constexpr int contentSizeOffsetY = 88;
    static constexpr int maxRecords = 100;

    void OpenLeaderboard(const std::string& pLeadName);
    // The window open on its loading caption, the list emptied (OpenLeaderboard fills it).
    void ShowLoading();
    void CloseLeaderboard();

private:
    void Fill(const nlohmann::json& leaderboard);
    void ShowState(bool loading, bool failed, bool empty);
    int request_ = 0;  // only the answer to the latest opening fills the list
};

}  // namespace pizzeria
