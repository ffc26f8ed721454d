#pragma once
#include <cstdint>
#include <string>

#include "frame/engine.h"

namespace pizzeria {

class BoostAction;
class DeliveryMan;

// The delivery's manager: once hired the delivery man rides by himself, and its boost doubles his pace.
class DeliveryBoss : public Component {
public:
    static constexpr double HIRING_PRICE = 400;

    SpriteRenderer* sprR = nullptr;
    Animator* animator = nullptr;
    GameObject* auraObj = nullptr;
    GameObject* arrowUpObj = nullptr;
    DeliveryMan* deliveryMan = nullptr;
    BoostAction* boost = nullptr;
    GameObject* boostCanvasObj = nullptr;
    std::string role = "DELIVERY MANAGER";
    std::string description = "AUTOMATE DELIVERY\nWORKING PROCESS";
    bool isUnlocked = false;
    uint8_t currLevel = 0;

    void InitMe(bool pIsUnlocked, uint8_t pBossLevel);
    void UnlockButton();
    void StartBoostButton();
    void StopBoost();
    void CheckLevelUpPointer();
    void OnPointerDown(const PointerEvent&) override;

private:
    void ShowHired(bool hired);
};

}  // namespace pizzeria
