/*
 * Adds up the saved levels into one score and sends it to the backend when it beats the best one
 * already accepted. Losing focus and opening the leaderboard both lead to SendScoreIfImproved,
 * which guards against repeats with two marks: the stored best, written only on success, and
 * inFlight_, which covers the time until the answer. SendScore skips both marks and submits
 * whatever value it is given, provided the player is logged in.
 */
#include "services/leaderboard_manager.h"

#include <algorithm>
#include <cstdint>

#include "economy/player_save.h"
#include "frame/game_seams.h"
#include "platform/net/backend_client.h"

namespace pizzeria {

void LeaderboardManager::Awake() {
    if (Instance && Instance.get() != this) {
        if (leaderboardUI) Instance->leaderboardUI = leaderboardUI;  // this scene's window
        Destroy(&gameObject());
        return;
    }
    Instance = this;
    gameObject().transform().SetParent(nullptr);
    DontDestroyOnLoad(&gameObject());
}

void LeaderboardManager::OpenLeaderboardButton() {
    if (!leaderboardUI) {
        SendScoreIfImproved();
        return;
    }
    // A better score goes first, so the list fetched after it already holds it.
    Ref<LeaderboardUI> ui = leaderboardUI;
    auto open = [ui] {
        if (ui) ui->OpenLeaderboard(LeaderboardName);
    };
    // The callback runs on success and on error alike, so a failed submission delays the list but
    // does not keep it shut. When nothing was sent, no callback will come and the list is opened
    // here.
    if (SendScoreIfImproved(open)) {
        ui->ShowLoading();
    } else {
        open();
    }
}

void LeaderboardManager::CloseLeaderboardButton() {
    if (leaderboardUI) leaderboardUI->CloseLeaderboard();
}

void LeaderboardManager::SendScore(int pScore) {
    if (!GameSeams::IsLogged()) return;
    net::BackendClient::Current().Call(
        "UpdatePlayerStatistics", {{"Statistics", {{{"StatisticName", LeaderboardName}, {"Value", pScore}}}}}, true,
        nullptr, nullptr);
}

void LeaderboardManager::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus && Instance.get() == this) SendScoreIfImproved();
}

int LeaderboardManager::BuildingLevel() {
    long long total = 0;
    int floors = 0;
    // The sum is used right after the loads, so this relies on PlayerSave calling back before each
    // load returns.
    PlayerSave::LoadKitckenManager([&](int index) { floors = index; });
    // The upper bound is inclusive: a loaded index of 2 reads slots 0 to 3, and a slot reported as
    // not found adds nothing.
    for (int i = 0; i <= floors + 1; ++i)
        PlayerSave::LoadKitcken(i, [&](KitchenStats s, bool found) {
            if (found) total += s.CurrentLevel;
        });
    PlayerSave::LoadElevatorManagerStats([&](ElevatorManagerStats s, bool found) {
        if (found) total += s.CurrLevel;
    });
    PlayerSave::LoadDeliveryStats([&](DeliveryStats s, bool found) {
        if (found) total += s.CurrLevel;
    });
    // The sum is kept in 64 bits and capped at 2147483647, so a huge total cannot wrap to a
    // negative score.
    return int(std::min<long long>(total, INT32_MAX));
}

bool LeaderboardManager::SendScoreIfImproved(std::function<void()> then) {
    if (!GameSeams::IsLogged()) return false;
    const int score = BuildingLevel();
    // With 40 stored and 45 on its way, another 45 is held back while 46 goes out.
    if (score <= PlayerPrefs::GetInt(BEST_SENT_KEY, 0) || score <= inFlight_) return false;
    // The mark moves only once the backend has taken the score: a failed submission is sent again next time.
    inFlight_ = score;
    Ref<LeaderboardManager> self(this);
    auto done = [self, score, then] {
        // A higher score may have been sent meanwhile; its mark must stay until its own answer
        // arrives.
        if (self && self->inFlight_ == score) self->inFlight_ = 0;
        if (then) then();
    };
    net::BackendClient::Current().Call(
        "UpdatePlayerStatistics", {{"Statistics", {{{"StatisticName", LeaderboardName}, {"Value", score}}}}}, true,
        [score, done](const nlohmann::json&) {
            // Answers may come out of order, so a late 45 must not lower a stored 46.
            if (score > PlayerPrefs::GetInt(BEST_SENT_KEY, 0)) {
                PlayerPrefs::SetInt(BEST_SENT_KEY, score);
                PlayerPrefs::Save();
            }
            done();
        },
        [done](const net::BackendError&) { done(); });
    return true;
}

}  // namespace pizzeria
