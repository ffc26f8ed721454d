#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frame/engine.h"

namespace pizzeria {

class BoostAction;
class Chef;

// A floor's manager: hired through the hiring window, it makes the floor's chefs work without taps and offers
// a boost that doubles their pace for 30 seconds.
class ChefBoss : public Component {
public:
    SpriteRenderer* sprR = nullptr;
    Animator* animator = nullptr;
    GameObject* auraObj = nullptr;
    GameObject* arrowUpObj = nullptr;
    BoostAction* boost = nullptr;
    GameObject* boostCanvasObj = nullptr;
    std::vector<Chef*> myChefs;
    double hiringPrice = 0;
    bool isUnlocked = false;
    uint8_t currLevel = 0;
    static inline const std::string role = "CHEF MANAGER";
    std::string description = "automate pizza's\npreparation process";

    void InitMe(double pHiringPrice, Chef* pChef, bool pIsUnlocked);
    void AddChef(Chef* pChef);
    void UnlockButton();
    void BoostButton();
    void BoostFinish();
    void CheckLevelUpPointer();
    void OnPointerDown(const PointerEvent&) override;

private:
    void ShowHired(bool hired);
};

}  // namespace pizzeria
