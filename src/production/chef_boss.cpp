/*
 * Keeps the hired state of a floor's manager and passes it, like the boost, to the chefs in
 * myChefs. A tap opens the hiring window, whose confirmation comes back to UnlockButton; there the
 * price is paid and each listed chef is switched to automatic work. A manager already hired at
 * InitMe skips payment and only sets the chefs going. The boost runs from BoostButton until its
 * timer calls BoostFinish.
 */
#include "production/chef_boss.h"

#include "audio/game_sounds.h"
#include "economy/player_save.h"
#include "economy/statistics.h"
#include "frame/game_seams.h"
#include "frame/timed_actions.h"
#include "production/chef.h"
#include "production/manager_texts.h"
#include "production/offline_earnings_manager.h"

namespace pizzeria {

void ChefBoss::ShowHired(bool hired) {
    SetShown(boostCanvasObj, hired);
    if (sprR) sprR->color = hired ? Color::White() : Color::Black();
    if (animator) animator->SetEnabled(hired);
}

void ChefBoss::InitMe(double pHiringPrice, Chef* pChef, bool pIsUnlocked) {
    myChefs.push_back(pChef);
    isUnlocked = pIsUnlocked;
    if (isUnlocked) {
        if (OfflineEarningsManager::Instance) OfflineEarningsManager::Instance->UnlockKitchenBoss();
        ShowHired(true);
        pChef->SetBossUnlocked();
    } else {
        ShowHired(false);
        hiringPrice = pHiringPrice;
    }
    description = ManagerTextsFor(ManagerKind::Chef, GameSeams::SystemLanguage()).description;
}

// A chef joining after the hire must be automated here, because UnlockButton has already gone
// through the list and will not run again.
void ChefBoss::AddChef(Chef* pChef) {
    myChefs.push_back(pChef);
    if (isUnlocked) pChef->SetBossUnlocked();
}

void ChefBoss::OnPointerDown(const PointerEvent&) {
    if (isUnlocked) return;
    GameSeams::OpenHiringWindow(role, description, hiringPrice, [this] { UnlockButton(); });
}

void ChefBoss::UnlockButton() {
    // Tested again at confirmation, as money or state may have changed since the window opened.
    // Having exactly the price is enough.
    if (isUnlocked || hiringPrice > PlayerSave::Money()) return;
    platform::SaveTransaction save;  // the price and the floor's record together
    Statistics::ManagerHired();
    isUnlocked = true;
    // Hidden by hand, since CheckLevelUpPointer leaves the arrow alone once isUnlocked is set.
    SetShown(arrowUpObj, false);
    PlayerSave::RemoveMoney(hiringPrice);
    ShowHired(true);
    GameSeams::PlayEffect(GameSounds::ManagerHired);
    // UnlockBoss also marks the hire in the kitchen's stats, which SetBossUnlocked does not do.
    for (Chef* chef : myChefs) chef->UnlockBoss();
    GameSeams::CheckLevelUpArrow();
    if (OfflineEarningsManager::Instance) OfflineEarningsManager::Instance->UnlockKitchenBoss();
}

void ChefBoss::BoostButton() {
    Statistics::BoostUsed("chef");
    if (animator) animator->SetTrigger("StartBoost");
    SetShown(auraObj, true);
    for (Chef* chef : myChefs) chef->StartBoost();
    GameSeams::PlayEffect(GameSounds::Boost);
    boost->StartBoost([this] { BoostFinish(); });
}

void ChefBoss::BoostFinish() {
    if (animator) animator->SetTrigger("FinishBoost");
    SetShown(auraObj, false);
    for (Chef* chef : myChefs) chef->StopBoost();
}

void ChefBoss::CheckLevelUpPointer() {
    if (!isUnlocked) SetShown(arrowUpObj, hiringPrice <= PlayerSave::Money());
}

}  // namespace pizzeria
