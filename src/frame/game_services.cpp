/*
 * Passes the game manager's calls on to the installed services, with a debug line in place of most
 * calls whose service is unset. The pointers are shared static state and are tested on each call,
 * so services can be installed in any order.
 */
#include "frame/game_services.h"

#include "platform/log.h"

namespace pizzeria {
namespace {
void Missing(const char* what) { platform::Log::Debug(std::string(what) + ": no service installed, nothing done"); }
}  // namespace

void GameServices::Mute() { sound ? sound->Mute() : Missing("mute"); }
void GameServices::Unmute() { sound ? sound->Unmute() : Missing("unmute"); }
void GameServices::ShowInterstitialAd(std::function<void()> then) {
    if (ads) return ads->ShowInterstitialAd(std::move(then));
    Missing("interstitial ad");
    // The continuation still runs without an ad service, so the caller's next step is not lost.
    if (then) then();
}
void GameServices::ShowRatingPopUp() { rating ? rating->ShowRatingPopUp() : Missing("rating prompt"); }
void GameServices::SendTTPData() { playTime ? playTime->SendTTPData() : Missing("play-time report"); }
void GameServices::ShowOfflineEarnings() {
    offlineEarnings ? offlineEarnings->ShowOfflineEarnings() : Missing("offline earnings");
}

void GameServices::ClickSFX() { sound ? sound->ClickSFX() : Missing("click sound"); }
bool GameServices::IsLogged() { return accounts && accounts->IsLogged(); }

}  // namespace pizzeria
