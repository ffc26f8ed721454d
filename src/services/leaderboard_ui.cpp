#include "services/leaderboard_ui.h"

#include "frame/game_seams.h"
#include "platform/net/backend_client.h"

namespace pizzeria {

void LeaderboardUI::OpenLeaderboard(const std::string& pLeadName) {
    if (!GameSeams::IsLogged()) {
        if (createAccountPopUp)
            if (auto* anim = createAccountPopUp->GetComponent<Animator>()) anim->SetTrigger("Open");
        return;
    }
    SetShown(loadingText, true);
    if (windowAnim) windowAnim->SetTrigger("Open");
    Ref<LeaderboardUI> self(this);
    net::BackendClient::Current().Call(
        "GetLeaderboard", {{"StatisticName", pLeadName}, {"StartPosition", 0}, {"MaxResultsCount", maxRecords}}, true,
        [self](const nlohmann::json& result) {
            if (!self) return;
            auto list = result.find("Leaderboard");
            if (list != result.end() && list->is_array()) self->Fill(*list);
        },
        [](const net::BackendError&) {});
}

void LeaderboardUI::Fill(const nlohmann::json& leaderboard) {
    // Entries the service got wrong are shown with what can be read of them.
    auto name = [](const nlohmann::json& e) {
        auto it = e.find("DisplayName");
        return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto value = [](const nlohmann::json& e) {
        auto it = e.find("StatValue");
        return it != e.end() && it->is_number_integer() ? it->get<int>() : 0;
    };
    const int n = int(std::min<size_t>(leaderboard.size(), maxRecords));
    for (int i = 0; i < n; ++i) {
        const auto& entry = leaderboard[size_t(i)];
        if (!entry.is_object()) continue;
        if (i < 3) {
            if (size_t(i) < scoreBoxList.size() && scoreBoxList[size_t(i)]) scoreBoxList[size_t(i)]->SetScore(name(entry), value(entry));
            continue;
        }
        if (!scoreBoxTemplate) continue;
        ScoreBox* row = scoreBoxTemplate(world(), contentParent);
        if (!row) continue;
        row->SetScore(i + 1, name(entry), value(entry));
        tmpScoreBoxList.push_back(row);
    }
    SetShown(loadingText, false);
    if (contentRT) contentRT->sizeDelta.y = float(n * contentSizeOffsetY);
}

void LeaderboardUI::CloseLeaderboard() {
    for (auto& row : tmpScoreBoxList)
        if (row) Destroy(&row->gameObject());
    tmpScoreBoxList.clear();
}

}  // namespace pizzeria
