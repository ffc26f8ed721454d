/*
 * Forwards calls from the game scene to whichever service is installed in the registry's static
 * pointers. Each call tests its pointer first, so a scene may run with only some services present.
 * An unset seam logs a debug line, answers a default, or, for an ad, runs the continuation itself.
 * The pointers are not owned: an owner must release its seam before it goes away.
 */
#include "frame/game_seams.h"

#include "platform/log.h"

namespace pizzeria {
namespace {
void Unset(const char* what) { platform::Log::Debug(std::string("no ") + what + " in this scene; call ignored"); }
}  // namespace

void GameSeams::Mute() { sound ? sound->Mute() : Unset("sound"); }
void GameSeams::Unmute() { sound ? sound->Unmute() : Unset("sound"); }
void GameSeams::ClickSFX() { sound ? sound->ClickSFX() : Unset("sound"); }
void GameSeams::PlaySellPizzaSFX() { sound ? sound->PlaySellPizzaSFX() : Unset("sound"); }
void GameSeams::PlayEffect(const std::string& clip, float pitchSpread) {
    sound ? sound->PlayEffect(clip, pitchSpread) : Unset("sound");
}

void GameSeams::ShowInterstitialAd(std::function<void()> then) {
    // The return matters: `then` has been moved from and must not be run again below.
    if (ads) return ads->ShowInterstitialAd(std::move(then));
    Unset("ads");
    // Callers may hang their next step on the continuation, so it runs even without ads; an empty
    // function is skipped, as calling it would throw.
    if (then) then();
}

void GameSeams::ShowRatingPopUp() { rating ? rating->ShowRatingPopUp() : Unset("rating prompt"); }
void GameSeams::SendTTPData() { playTime ? playTime->SendTTPData() : Unset("play-time report"); }
// Silent when unset, unlike SendTTPData.
void GameSeams::HoldPlayTimeForPause(bool paused) {
    if (playTime) playTime->HoldForPause(paused);
}
bool GameSeams::IsLogged() { return accounts && accounts->IsLogged(); }

void GameSeams::OpenHiringWindow(const std::string& pRole, const std::string& pDescription, double hiringPrice,
                                 std::function<void()> pOnClickAction) {
    // Nothing opens, so pOnClickAction is dropped without being run.
    if (!hiringWindow) return Unset("hiring window");
    hiringWindow->Open(pRole, pDescription, hiringPrice, std::move(pOnClickAction));
}

void GameSeams::OpenKitchenLevelUp(const KitchenStats& pCurrStats, Kitchen* pKitcken) {
    if (!kitchenLevelUpWindow) return Unset("kitchen level-up window");
    kitchenLevelUpWindow->OpenKitchenLevelUp(pCurrStats, pKitcken);
}

void GameSeams::CheckLevelUpArrow() { levelUpHints ? levelUpHints->CheckLevelUpArrow() : Unset("HUD for the hints"); }
void GameSeams::StartTimeSequence() { timeSequence ? timeSequence->StartTimeSequence() : Unset("game manager clock"); }
int GameSeams::SystemLanguage() { return systemLanguage ? systemLanguage->SystemLanguage() : English; }
std::string GameSeams::Text(const std::string& key, const std::string& english) {
    return texts ? texts->Text(key, english) : english;
}

// Clears the pointers without deleting the services. A seam added to the class needs its line
// here, or it would outlive a reset.
void GameSeams::Reset() {
    sound = nullptr;
    ads = nullptr;
    rating = nullptr;
    playTime = nullptr;
    accounts = nullptr;
    hiringWindow = nullptr;
    kitchenLevelUpWindow = nullptr;
    levelUpHints = nullptr;
    timeSequence = nullptr;
    systemLanguage = nullptr;
    texts = nullptr;
}

}  // namespace pizzeria
