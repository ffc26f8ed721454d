#pragma once
#include <cstdint>

#include "frame/engine.h"
#include "frame/lifecycle.h"

namespace pizzeria {

class Kitchen;
class LoadAction;

// A chef of one floor: prepares a pizza at its place, walks it to the drop point by the shaft, puts its value
// on the floor's pile and walks back. Taps start a cycle; once the floor's manager is hired it cycles by itself.
class Chef : public Component, public IUpdatable {
public:
    static constexpr float startPosX = 2.0f;      // resting place, world x
    static constexpr float pizzaTargetX = -1.4f;  // drop point, world x

    Animator* anim = nullptr;
    GameObject* zZzObj = nullptr;
    LoadAction* loadAction = nullptr;
    AudioSource* source = nullptr;
    Kitchen* myKitchen = nullptr;
    bool goToElevator = false;
    bool alreadyClicked = false;
    float defaultWalkSpeed = 0;
    float defaultPreparationTime = 0;
    float walkSpeed = 0;
    float pizzaPreparationTime = 0;
    double pizzaPrice = 0;
    int16_t dir = -1;
    bool isAutomated = false;

    void InitMe(Kitchen* pKitchen, float pSpeed, double pPizzaPrice, float pPizzaPreparationTime);
    void InitAsNewChef(Kitchen* pKitchen, float pSpeed, double pPizzaPrice, float pPizzaPreparationTime,
                       int pChefCount);
    Sequence PreparePizza();
    void LevelUp(float pNewSpeed, double pNewPizzaPrice, float pPizzaPreparationSpeed);
    void StartBoost();
    void StopBoost();
    void UnlockBoss();
    void SetBossUnlocked();

    void OnPointerDown(const PointerEvent&) override;
    void MyUpdate() override;
    void OnDestroy() override;

private:
    void StartPreparation();
};

}  // namespace pizzeria
