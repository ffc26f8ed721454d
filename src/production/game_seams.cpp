/*
 * Forwards calls from the production code to whichever interface objects are currently plugged
 * into the static pointers. Each call tests its pointer first, so a scene may run with some of
 * them absent.
 */
#include "production/game_seams.h"

#include "economy/player_save.h"
#include "platform/log.h"

namespace pizzeria {
namespace {
void Unset(const char* what) { platform::Log::Debug(std::string("no ") + what + " in this scene; call ignored"); }
}  // namespace

void GameSeams::OpenHiringWindow(const std::string& pRole, const std::string& pDescription, double hiringPrice,
                                 std::function<void()> pOnClickAction) {
    if (!hiringWindow) return Unset("hiring window");
    hiringWindow->Open(pRole, pDescription, hiringPrice, std::move(pOnClickAction));
}

void GameSeams::OpenKitchenLevelUp(const KitchenStats& pCurrStats, Kitchen* pKitcken) {
    if (!kitchenLevelUpWindow) return Unset("kitchen level-up window");
    kitchenLevelUpWindow->OpenKitchenLevelUp(pCurrStats, pKitcken);
}

// Goes through PlayerSave::view instead of a seam pointer, so Reset does not switch this call off.
void GameSeams::CheckLevelUpArrow() {
    if (!PlayerSave::view) return Unset("HUD to re-check the hints");
    PlayerSave::view->CheckLevelUpArrow();
}

void GameSeams::StartTimeSequence() {
    if (!timeSequence) return Unset("game manager clock");
    timeSequence->StartTimeSequence();
}

void GameSeams::PlaySellPizzaSFX() {
    if (!sellPizzaSound) return Unset("audio manager");
    sellPizzaSound->PlaySellPizzaSFX();
}

// Without a provider this answers English and, unlike the other calls, logs nothing.
int GameSeams::SystemLanguage() {
    if (!systemLanguage) return English;
    return systemLanguage->SystemLanguage();
}

// Only forgets the pointers; the objects behind them are not deleted here.
void GameSeams::Reset() {
    hiringWindow = nullptr;
    kitchenLevelUpWindow = nullptr;
    timeSequence = nullptr;
    sellPizzaSound = nullptr;
    systemLanguage = nullptr;
}

}  // namespace pizzeria
