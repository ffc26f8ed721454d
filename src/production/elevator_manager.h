#pragma once
#include "economy/records.h"
#include "frame/engine.h"
#include "frame/lifecycle.h"

namespace pizzeria {

class Elevator;
class ElevatorBoss;
class Kitchen;

// Owner of the elevator's record: loads it at bring-up, applies and saves level-ups, shows the level.
class ElevatorManager : public Component, public IAwakable {
public:
    static inline Ref<ElevatorManager> Instance;
    Elevator* elevator = nullptr;
    ElevatorBoss* elevatorBoss = nullptr;
    Text* currlevelText = nullptr;

    // The record of a new game.
    static ElevatorManagerStats NewGameStats();

    void MyAwake() override;
    void SetLevelUpStats(ElevatorManagerStats pNewStats);
    void AddKitchen(Kitchen* pKitchen);
    ElevatorManagerStats GetCurrStats() const;
    void CheckLevelUpPointer();
};

}  // namespace pizzeria
