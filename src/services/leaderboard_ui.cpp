/*
 * Fetches the top entries and lays them out in rows, switching between the loading, failed and
 * empty captions. OpenLeaderboard clears the list through ShowLoading, then sends a request
 * stamped with a counter; the answer is used only if the component still exists and the stamp is
 * still the newest. The first three places reuse the scene's rows, which are merely hidden and
 * shown, while later ones are built from the template, kept in tmpScoreBoxList and destroyed by
 * CloseLeaderboard.
 */
#include "services/leaderboard_ui.h"

#include "frame/game_seams.h"
#include "platform/net/backend_client.h"
#include "services/authentication_manager.h"
#include "toolkit/scroll_view.h"

namespace pizzeria {

void LeaderboardUI::ShowState(bool loading, bool failed, bool empty) {
    SetShown(loadingText.get(), loading);
    SetShown(failedText.get(), failed);
    SetShown(emptyText.get(), empty);
}

void LeaderboardUI::ShowLoading() {
    // A new opening starts from an empty list: the rows of an earlier one never stay under the new ones.
    CloseLeaderboard();
    for (auto& row : scoreBoxList)
        if (row) row->gameObject().SetActive(false);
    if (contentRT) contentRT->sizeDelta.y = 0;
    if (scroll) scroll->ScrollTo(0);
    ShowState(true, false, false);
    // ShowLoading can run twice for one opening, first while a score is being sent and again from
    // OpenLeaderboard, so the trigger is skipped once the window is open.
    if (windowAnim && windowAnim->state() != "Open") windowAnim->SetTrigger("Open");
}

void LeaderboardUI::OpenLeaderboard(const std::string& pLeadName) {
    if (!GameSeams::IsLogged()) {
        if (createAccountPopUp)
            if (auto* anim = createAccountPopUp->GetComponent<Animator>()) anim->SetTrigger("Open");
        return;
    }
    ShowLoading();
    Ref<LeaderboardUI> self(this);
    const int request = ++request_;
    net::BackendClient::Current().Call(
        "GetLeaderboard", {{"StatisticName", pLeadName}, {"StartPosition", 0}, {"MaxResultsCount", maxRecords}}, true,
        [self, request](const nlohmann::json& result) {
            // After two quick openings the first answer carries 1 while request_ is already 2; it
            // is dropped, or its rows would be added beside those of the second.
            if (!self || request != self->request_) return;
            // An answer without a Leaderboard array counts as failed, not as an empty board.
            auto list = result.find("Leaderboard");
            if (list != result.end() && list->is_array()) return self->Fill(*list);
            self->ShowState(false, true, false);
        },
        [self, request](const net::BackendError&) {
            if (self && request == self->request_) self->ShowState(false, true, false);
        });
}

void LeaderboardUI::Fill(const nlohmann::json& leaderboard) {
    // Entries the service got wrong are shown with what can be read of them.
    auto text = [](const nlohmann::json& e, const char* key) {
        auto it = e.find(key);
        return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto value = [](const nlohmann::json& e) {
        auto it = e.find("StatValue");
        return it != e.end() && it->is_number_integer() ? it->get<int>() : 0;
    };
    const std::string& me = AuthenticationManager::PlayFabId();
    const int n = int(std::min<size_t>(leaderboard.size(), maxRecords));
    for (int i = 0; i < n; ++i) {
        // A malformed entry is read as an empty object, so it keeps its place with a blank name
        // and a score of 0 and the entries below it keep their numbers.
        static const nlohmann::json kNothing = nlohmann::json::object();
        const auto& entry = leaderboard[size_t(i)].is_object() ? leaderboard[size_t(i)] : kNothing;
        ScoreBox* row = nullptr;
        // The index counts from 0 and positions from 1: indexes 0 to 2 use the scene's rows, and
        // index 3 is built as position 4.
        if (i < 3) {
            if (size_t(i) < scoreBoxList.size()) row = scoreBoxList[size_t(i)].get();
            if (row) row->SetScore(i + 1, text(entry, "DisplayName"), value(entry));
        } else if (scoreBoxTemplate) {
            row = scoreBoxTemplate(world(), contentParent, i + 1);
            if (row) {
                row->SetScore(i + 1, text(entry, "DisplayName"), value(entry));
                tmpScoreBoxList.push_back(row);
            }
        }
        if (!row) continue;
        row->gameObject().SetActive(true);
        // An empty own id must match nothing, or each entry without a readable id would be marked
        // as the player's.
        row->SetMine(!me.empty() && text(entry, "PlayFabId") == me);
    }
    ShowState(false, false, n == 0);
    // The height follows the number of entries, so the scroll range fits the rows: 10 entries give
    // 880.
    if (contentRT) contentRT->sizeDelta.y = float(n * contentSizeOffsetY);
}

void LeaderboardUI::CloseLeaderboard() {
    for (auto& row : tmpScoreBoxList)
        if (row) Destroy(&row->gameObject());
    tmpScoreBoxList.clear();
}

}  // namespace pizzeria
