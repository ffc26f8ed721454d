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
    SendScoreIfImproved();
    if (leaderboardUI) leaderboardUI->OpenLeaderboard(LeaderboardName);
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
    PlayerSave::LoadKitckenManager([&](int index) { floors = index; });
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
    return int(std::min<long long>(total, INT32_MAX));
}

void LeaderboardManager::SendScoreIfImproved() {
    if (!GameSeams::IsLogged()) return;
    const int score = BuildingLevel();
    if (score <= PlayerPrefs::GetInt(BEST_SENT_KEY, 0)) return;
    PlayerPrefs::SetInt(BEST_SENT_KEY, score);
    PlayerPrefs::Save();
    SendScore(score);
}

}  // namespace pizzeria
