#pragma once
#include "frame/engine.h"

namespace pizzeria {

class Kitchen;

// The cover of a floor that is still for sale.
class LockedKitcken : public Component {
public:
    Kitchen* KitchenToBuy = nullptr;
    Text* priceText = nullptr;
    GameObject* levelUpButtonObj = nullptr;
    double price = 0;

    void InitMe(double pPrice);
    void UnlockButton();
    void ForceAdd();
};

}  // namespace pizzeria
