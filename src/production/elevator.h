#pragma once
#include <cstdint>
#include <vector>

#include "economy/records.h"
#include "frame/engine.h"
#include "frame/lifecycle.h"

namespace pizzeria {

class Kitchen;
class LoadAction;
class PizzaForDelivery;

// The cabin of the shaft: rises to the floors with pizza waiting, loads up to its capacity, comes down and
// hands its load to the ground stock. Also the scene's registry of bought floors, lowest first.
class Elevator : public Component, public IUpdatable {
public:
    static constexpr float startPosY = 3.2f;  // ground stop: a descending cabin at or below it has arrived
    static constexpr float arrivalMargin = 0.5f;

    std::vector<Kitchen*> targetsKitchens;
    std::vector<Kitchen*> kitchens;
    static inline Ref<Elevator> Self;
    GameObject* zzzObj = nullptr;
    GameObject* handPointerObj = nullptr;
    GameObject* valueObj = nullptr;
    Text* valueText = nullptr;
    PizzaForDelivery* pizzaForDelivery = nullptr;
    AudioSource* movementSFX = nullptr;
    LoadAction* loadAction = nullptr;
    ElevatorManagerStats currStats;
    bool alreadyClicked = false;
    bool isAutomated = false;
    bool isAlreadyCalled = false;
    float targetY = 0;
    double totalValueTaked = 0;
    int16_t dir = 0;
    uint8_t boostMul = 1;

    void InitMe(const ElevatorManagerStats& pStats);
    void AddKitchen(Kitchen* pKitchen);
    void GetKitckens(std::vector<Kitchen*>*& pK) { pK = &kitchens; }
    void Call();
    void UnlockBoss();
    void SetBossUnlocked() { isAutomated = true; }
    bool BossIsUnlocked() const { return currStats.BossIsUnlocked; }
    void StartBoost() { boostMul = 2; }
    void StopBoost() { boostMul = 1; }
    void LevelUpStats(const ElevatorManagerStats& pNewStats);
    ElevatorManagerStats GetCurrStats() const { return currStats; }

    void OnPointerDown(const PointerEvent&) override;
    void MyUpdate() override;
    void OnDestroy() override;

private:
    void GatherTargets();
    // Sets off towards the first ready floor; false when none is ready.
    bool StartAutomaticTrip();
    void AfterLoad();
    void Register();
};

}  // namespace pizzeria
