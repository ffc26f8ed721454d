/*
 * Brings the delivery up from its stored record, or from the new-game values if none was loaded,
 * and relays later changes. The live record is held by the delivery man; this class keeps no copy.
 */
#include "production/delivery_manager.h"

#include "economy/player_save.h"
#include "frame/game_seams.h"
#include "production/delivery_boss.h"
#include "production/delivery_man.h"

namespace pizzeria {

DeliveryStats DeliveryManager::NewGameStats() {
    DeliveryStats s;
    s.CurrLevel = 1;
    s.BaseLevelUpPrice = 480;
    s.MoveSpeed = 1.25f;
    s.LoadTime = 250;
    s.MaxTakeable = 1000;
    s.BossIsUnlocked = false;
    s.BossLevel = 1;
    return s;
}

void DeliveryManager::MyAwake() {
    Instance = this;
    PlayerSave::LoadDeliveryStats([this](DeliveryStats stored, bool loaded) {
        const DeliveryStats record = loaded ? stored : NewGameStats();
        SetText(levelUpText, GameSeams::Text("level", "LEVEL") + "\n" + std::to_string(record.CurrLevel));
        // The man gets his record before the boss is set up, because a hired boss immediately
        // marks him as automated.
        deliveryMan->InitMe(record);
        deliveryBoss->InitMe(record.BossIsUnlocked, record.BossLevel);
    });
}

// Replaces the whole record, so pNewStats should be built from GetCurrStats or the hired flag may
// be lost.
void DeliveryManager::SetLevelUpStats(DeliveryStats pNewStats) {
    SetText(levelUpText, GameSeams::Text("level", "LEVEL") + "\n" + std::to_string(pNewStats.CurrLevel));
    deliveryMan->SetLevelUpStats(pNewStats);
}

DeliveryStats DeliveryManager::GetCurrStats() const { return deliveryMan->GetCurrStats(); }

void DeliveryManager::CheckBossLevelUpArrow() { deliveryBoss->CheckLevelUpPointer(); }

}  // namespace pizzeria
