/*
 * Handles the hire and the boost of the delivery's manager, acting on the one delivery man. A tap
 * leads through the hiring window to UnlockButton, which charges the fixed price and automates
 * him. InitMe restores the same state from a stored record without charging. A boost is just a
 * change of the man's boostMul, which he reads in his own update.
 */
#include "production/delivery_boss.h"

#include "audio/game_sounds.h"
#include "economy/player_save.h"
#include "economy/statistics.h"
#include "frame/game_seams.h"
#include "frame/timed_actions.h"
#include "production/delivery_man.h"
#include "production/manager_texts.h"
#include "production/offline_earnings_manager.h"

namespace pizzeria {

void DeliveryBoss::ShowHired(bool hired) {
    SetShown(boostCanvasObj, hired);
    if (sprR) sprR->color = hired ? Color::White() : Color::Black();
    if (animator) animator->SetEnabled(hired);
}

void DeliveryBoss::InitMe(bool pIsUnlocked, uint8_t pBossLevel) {
    isUnlocked = pIsUnlocked;
    currLevel = pBossLevel;
    if (isUnlocked) {
        if (OfflineEarningsManager::Instance) OfflineEarningsManager::Instance->UnlockDeliveryBoss();
        ShowHired(true);
        // Sets the man's flag only; no ride starts here, so his first one waits for a Call or a
        // tap.
        deliveryMan->SetBossUnlocked();
    } else {
        ShowHired(false);
    }
    const ManagerTexts texts = ManagerTextsFor(ManagerKind::Delivery, GameSeams::SystemLanguage());
    role = texts.role;
    description = texts.description;
}

void DeliveryBoss::OnPointerDown(const PointerEvent&) {
    if (isUnlocked) return;
    GameSeams::OpenHiringWindow(role, description, HIRING_PRICE, [this] { UnlockButton(); });
}

void DeliveryBoss::UnlockButton() {
    // The window's callback can come late, so both conditions are checked again. With a price of
    // 400, 400 passes and 399 does not.
    if (isUnlocked || PlayerSave::Money() < HIRING_PRICE) return;
    platform::SaveTransaction save;  // the record and the price together
    Statistics::ManagerHired();
    isUnlocked = true;
    SetShown(arrowUpObj, false);
    // Stores the hire in the delivery record, so it has to stay inside the save transaction
    // together with the payment.
    deliveryMan->UnlockBoss();
    PlayerSave::RemoveMoney(HIRING_PRICE);
    ShowHired(true);
    GameSeams::PlayEffect(GameSounds::ManagerHired);
    GameSeams::CheckLevelUpArrow();
    if (OfflineEarningsManager::Instance) OfflineEarningsManager::Instance->UnlockDeliveryBoss();
}

void DeliveryBoss::StartBoostButton() {
    Statistics::BoostUsed("delivery");
    // Set rather than multiplied, so a repeated start still gives 2. It doubles the riding speed
    // and halves a load started during the boost.
    deliveryMan->boostMul = 2;
    if (animator) animator->SetTrigger("StartBoost");
    SetShown(auraObj, true);
    GameSeams::PlayEffect(GameSounds::Boost);
    boost->StartBoost([this] { StopBoost(); });
}

void DeliveryBoss::StopBoost() {
    deliveryMan->boostMul = 1;
    SetShown(auraObj, false);
    if (animator) animator->SetTrigger("FinishBoost");
}

void DeliveryBoss::CheckLevelUpPointer() {
    if (!isUnlocked) SetShown(arrowUpObj, PlayerSave::Money() >= HIRING_PRICE);
}

}  // namespace pizzeria
