#pragma once
#include <cstdint>
#include <string>

#include "frame/engine.h"

namespace pizzeria {

class BoostAction;
class Elevator;

// The elevator's manager: once hired the elevator runs by itself, and its boost doubles travel and loading.
class ElevatorBoss : public Component {
public:
    static constexpr double HIRING_PRICE = 400;

    SpriteRenderer* sprR = nullptr;
    Animator* animator = nullptr;
    GameObject* auraObj = nullptr;
    GameObject* arrowUpObj = nullptr;
    Elevator* elevator = nullptr;
    BoostAction* boost = nullptr;
    GameObject* boostCanvasObj = nullptr;
    std::string role = "ELEVATOR MANAGER";
    std::string description = "automate elevator's\nworking process";
    bool isUnlocked = false;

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
