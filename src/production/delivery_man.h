#pragma once
#include <cstdint>
#include <functional>

#include "economy/records.h"
#include "frame/engine.h"
#include "frame/lifecycle.h"

namespace pizzeria {

class Client;
class LoadAction;
class PizzaForDelivery;

// Rides from his resting place to the ground stock, loads, rides to the client, where the value he carries
// becomes money, and rides back. Taps send him off; once the delivery manager is hired he rides by himself.
class DeliveryMan : public Component, public IUpdatable {
public:
    static constexpr float yPos = 0.244f;
    static constexpr uint8_t startPosX = 1;
    static constexpr float pizzaTargetX = -0.7f;
    static constexpr float clientTargetX = 4.75f;

    Transform* characterT = nullptr;
    Animator* anim = nullptr;
    PizzaForDelivery* pizzaForDelivery = nullptr;
    Client* client = nullptr;
    AudioSource* scooterEngiineSFX = nullptr;
    GameObject* zzzObj = nullptr;
    GameObject* handPointerObj = nullptr;
    GameObject* valueCanvasObj = nullptr;
    Text* valueText = nullptr;
    LoadAction* loadAction = nullptr;
    double totalValueTransported = 0;
    bool alreadyClicked = false;
    bool isAutomated = false;
    bool isAlreadyCalled = false;
    bool goToTakePizza = false;
    bool goToClient = false;
    int16_t dir = -1;
    uint8_t boostMul = 1;
    DeliveryStats currStats;
    // Told the value of each sale, when it is paid at the client (the scene's rising "+$N").
    std::function<void(double)> onSold;

    void InitMe(const DeliveryStats& pCurrStats);
    void Call();
    void UnlockBoss();
    void SetBossUnlocked() { isAutomated = true; }
    void StartBoost() { boostMul = 2; }
    void StopBoost() { boostMul = 1; }
    void SetLevelUpStats(const DeliveryStats& pNewStats) { currStats = pNewStats; }
    DeliveryStats GetCurrStats() const { return currStats; }

    void OnPointerDown(const PointerEvent&) override;
    void MyUpdate() override;
    void OnDestroy() override;

private:
    void SendOff();
    void AfterLoad();
    void SetTrigger(const char* name);
    void ResetTrigger(const char* name);
};

}  // namespace pizzeria
