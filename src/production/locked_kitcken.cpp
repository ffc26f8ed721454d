#include "production/locked_kitcken.h"

#include "audio/game_sounds.h"
#include "economy/player_save.h"
#include "economy/statistics.h"
#include "frame/game_seams.h"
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
    platform::SaveTransaction save;  // the money, the floor and the next floor's count: all or nothing
    Statistics::FloorBought(KitchenToBuy->kitchenIndex);
    PlayerSave::RemoveMoney(price);
    if (ElevatorManager::Instance) ElevatorManager::Instance->elevator->AddKitchen(KitchenToBuy);
    // Only the top floor opens the next one (a floor lost from a damaged save is sold again in its place).
    if (KitckenManager::Instance && KitchenToBuy->kitchenIndex == KitckenManager::Instance->stats.CurrentHouseIndex)
        KitckenManager::Instance->AddNewKitchenToBuy();
    KitchenToBuy->Unlock();
    GameSeams::PlayEffect(GameSounds::FloorBought);
    SetShown(levelUpButtonObj, true);
    Destroy(&gameObject());
}

void LockedKitcken::ForceAdd() {
    if (ElevatorManager::Instance) ElevatorManager::Instance->elevator->AddKitchen(KitchenToBuy);
    SetShown(levelUpButtonObj, true);
    Destroy(&gameObject());
}

}  // namespace pizzeria
