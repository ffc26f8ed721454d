#include "production/locked_kitcken.h"

#include "economy/player_save.h"
#include "frame/price_text.h"
#include "production/elevator.h"
#include "production/elevator_manager.h"
#include "production/kitchen.h"
#include "production/kitcken_manager.h"

namespace pizzeria {

void LockedKitcken::InitMe(double pPrice) {
    price = pPrice;
    SetText(priceText, "$" + PriceText::GetStringPrice(pPrice));
}

void LockedKitcken::UnlockButton() {
    if (price > PlayerSave::Money()) return;
    PlayerSave::RemoveMoney(price);
    if (ElevatorManager::Instance) ElevatorManager::Instance->elevator->AddKitchen(KitchenToBuy);
    if (KitckenManager::Instance) KitckenManager::Instance->AddNewKitchenToBuy();
    KitchenToBuy->Unlock();
    SetShown(levelUpButtonObj, true);
    Destroy(&gameObject());
}

void LockedKitcken::ForceAdd() {
    if (ElevatorManager::Instance) ElevatorManager::Instance->elevator->AddKitchen(KitchenToBuy);
    SetShown(levelUpButtonObj, true);
    Destroy(&gameObject());
}

}  // namespace pizzeria
