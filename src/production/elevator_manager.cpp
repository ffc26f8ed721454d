/*
 * Brings the elevator's record into play: MyAwake loads it or falls back to the new-game values,
 * then hands it to the cabin and the boss. The working copy lives inside Elevator, not here, so
 * reads go there and a level-up overwrites it there before saving. Both pointers must be wired
 * before the record arrives, as none of the methods checks them.
 */
#include "production/elevator_manager.h"

#include "economy/player_save.h"
#include "frame/game_seams.h"
#include "production/elevator.h"
#include "production/elevator_boss.h"

namespace pizzeria {

ElevatorManagerStats ElevatorManager::NewGameStats() {
    ElevatorManagerStats s;
    s.CurrLevel = 1;
    s.BaseLevelUpPrice = 300;
    s.MoveSpeed = 1.0f;
    s.LoadTime = 125;
    s.MaxTakeable = 600;
    s.BossIsUnlocked = false;
    s.BossLevel = 1;
    return s;
}

void ElevatorManager::MyAwake() {
    Instance = this;
    PlayerSave::LoadElevatorManagerStats([this](ElevatorManagerStats stored, bool loaded) {
        const ElevatorManagerStats record = loaded ? stored : NewGameStats();
        SetText(currlevelText, GameSeams::Text("level", "LEVEL") + "\n" + std::to_string(record.CurrLevel));
        elevator->InitMe(record);
        elevatorBoss->InitMe(record.BossIsUnlocked, record.BossLevel);
    });
}

// Replaces the whole record, BossIsUnlocked included, so pass a copy from GetCurrStats with only
// the levelled fields changed.
void ElevatorManager::SetLevelUpStats(ElevatorManagerStats pNewStats) {
    elevator->currStats = pNewStats;
    PlayerSave::SaveElevatorManagerStats(elevator->currStats);
    SetText(currlevelText, GameSeams::Text("level", "LEVEL") + "\n" + std::to_string(pNewStats.CurrLevel));
}

void ElevatorManager::AddKitchen(Kitchen* pKitchen) { elevator->AddKitchen(pKitchen); }

ElevatorManagerStats ElevatorManager::GetCurrStats() const { return elevator->GetCurrStats(); }

void ElevatorManager::CheckLevelUpPointer() { elevatorBoss->CheckLevelUpPointer(); }

}  // namespace pizzeria
