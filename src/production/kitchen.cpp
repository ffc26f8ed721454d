/*
 * Runs one floor from loading through production to level-ups. InitAsFirt or InitMe restores the
 * stored record or builds a new one, then PizzaReady adds to totalPizzaValue and TakePizza takes
 * from it. Level-ups and unlocks change currentStats and save it under kitchenIndex, so the index
 * has to be set first. prevLevel and chefCount record how far the extra chefs have been handed
 * out.
 */
#include "production/kitchen.h"

#include "economy/player_save.h"
#include "frame/game_seams.h"
#include "frame/price_text.h"
#include "production/chef.h"
#include "production/chef_boss.h"
#include "production/elevator.h"
#include "production/locked_kitcken.h"
#include "production/offline_earnings_manager.h"

namespace pizzeria {

KitchenStats Kitchen::NewFloorRecord(double pLevelUpPrice, float chefWalkSpeed, float chefPreparationTime,
                                     double chefPizzaPrice) {
    KitchenStats s;
    s.CurrentLevel = 1;
    s.LevelUpPrice = pLevelUpPrice;
    s.ChefWalkSpeed = chefWalkSpeed;
    s.ChefPreparationTime = chefPreparationTime;
    s.ChefPizzaPrice = chefPizzaPrice;
    s.BossIsUnlocked = false;
    return s;
}

void Kitchen::ShowLevel() { SetText(levelText, GameSeams::Text("level", "LEVEL") + "\n" + std::to_string(currentStats.CurrentLevel)); }

void Kitchen::InitAsFirt(double pLevelUpPrice, float chefWalkSpeed, float chefPreparationTime, double chefPizzaPrice,
                         double pHiringPrice) {
    kitchenIndex = 0;
    SetShown(&myChef->gameObject(), true);
    SetShown(&myChefBoss->gameObject(), true);
    // The callback captures the parameters by reference, and ShowLevel below reads the record it
    // fills, so both rely on LoadKitcken calling back before it returns.
    PlayerSave::LoadKitcken(0, [&](KitchenStats stored, bool loaded) {
        if (loaded) {
            currentStats = stored;
            myChef->InitMe(this, stored.ChefWalkSpeed, stored.ChefPizzaPrice, stored.ChefPreparationTime);
            myChefBoss->InitMe(pHiringPrice, myChef, stored.BossIsUnlocked);
            // ForceAdd skips the elevator while ElevatorManager::Instance is unset, so that
            // manager has to wake before the floors are set up.
            lockKitchen->ForceAdd();
            // Comes after the record and the boss are set up, because extra chefs take their
            // values from currentStats and are added to the boss.
            SpawnChefsOnLoad();
        } else {
            myChef->InitMe(this, chefWalkSpeed, chefPizzaPrice, chefPreparationTime);
            myChefBoss->InitMe(pHiringPrice, myChef, false);
            lockKitchen->ForceAdd();
            currentStats = NewFloorRecord(pLevelUpPrice, chefWalkSpeed, chefPreparationTime, chefPizzaPrice);
            prevLevel = 1;
            PlayerSave::SaveKitcken(0, currentStats);
        }
    });
    ShowLevel();
}

void Kitchen::InitMe(double pBaseBuyPrice, double pLevelUpPrice, float chefWalkSpeed, float chefPreparationTime,
                     double chefPizzaPrice, double pHiringPrice, int pIndex) {
    kitchenIndex = pIndex;
    PlayerSave::LoadKitcken(pIndex, [&](KitchenStats stored, bool loaded) {
        if (loaded) {
            currentStats = stored;
            SetShown(&myChef->gameObject(), true);
            SetShown(&myChefBoss->gameObject(), true);
            lockKitchen->ForceAdd();
            myChef->InitMe(this, stored.ChefWalkSpeed, stored.ChefPizzaPrice, stored.ChefPreparationTime);
            myChefBoss->InitMe(pHiringPrice, myChef, stored.BossIsUnlocked);
            SpawnChefsOnLoad();
        } else {
            lockKitchen->InitMe(pBaseBuyPrice);
            myChef->InitMe(this, chefWalkSpeed, chefPizzaPrice, chefPreparationTime);
            myChefBoss->InitMe(pHiringPrice, myChef, false);
            // Kept in memory only: a floor for sale has no stored record until Unlock saves it,
            // which is how the next load tells it from a bought one.
            currentStats = NewFloorRecord(pLevelUpPrice, chefWalkSpeed, chefPreparationTime, chefPizzaPrice);
            prevLevel = 1;
        }
    });
    ShowLevel();
}

void Kitchen::PizzaReady(double pPizzaPrice) {
    isPizzaReady_ = true;
    SetShown(pizzaObj, true);
    totalPizzaValue += pPizzaPrice;
    // Called after the flag and the value are set, so the elevator finds this floor ready.
    if (Elevator::Self) Elevator::Self->Call();
    SetText(totalPriceText, PriceText::GetStringPrice(totalPizzaValue));
}

// Hands over at most pMaxTakeable. With 1000 waiting and a limit of 600 it returns 600, leaves 400
// and the floor stays ready; the next call returns 400 and clears the flag. A limit equal to the
// pile empties it.
double Kitchen::TakePizza(double pMaxTakeable) {
    if (pMaxTakeable >= totalPizzaValue) {
        const double all = totalPizzaValue;
        totalPizzaValue = 0;
        isPizzaReady_ = false;
        return all;
    }
    totalPizzaValue -= pMaxTakeable;
    SetText(totalPriceText, PriceText::GetStringPrice(totalPizzaValue));
    return pMaxTakeable;
}

void Kitchen::DisablePizza() {
    // The exact comparison works because TakePizza assigns 0 when it empties the pile. Leftovers,
    // or pizza added since, keep the object visible.
    if (totalPizzaValue == 0) SetShown(pizzaObj, false);
}

void Kitchen::OpenLevelUpWindowButton() { GameSeams::OpenKitchenLevelUp(currentStats, this); }

void Kitchen::LevelUpStats(KitchenStats& levelUpStats) {
    currentStats = levelUpStats;
    myChef->LevelUp(currentStats.ChefWalkSpeed, currentStats.ChefPizzaPrice, currentStats.ChefPreparationTime);
    ShowLevel();
    PlayerSave::SaveKitcken(kitchenIndex, currentStats);
    if (OfflineEarningsManager::Instance) OfflineEarningsManager::Instance->UpdateOfflineEarnings();
    // Has to follow the change of currentStats, from which it reads the new level and the values
    // for the new chefs.
    SpawnNewChef();
}

void Kitchen::Unlock() {
    SetShown(&myChef->gameObject(), true);
    SetShown(&myChefBoss->gameObject(), true);
    PlayerSave::SaveKitcken(kitchenIndex, currentStats);
    CheckLevelUpArrow();
}

void Kitchen::UnlockBoss() {
    currentStats.BossIsUnlocked = true;
    PlayerSave::SaveKitcken(kitchenIndex, currentStats);
}

void Kitchen::CheckLevelUpArrow() {
    // Having exactly the price is enough to show the arrow.
    SetShown(arrowUpObj, currentStats.LevelUpPrice <= PlayerSave::Money());
    if (myChefBoss) myChefBoss->CheckLevelUpPointer();
}

// A floor without a hired boss counts as earning nothing. With a price of 20 and a preparation
// time of 5 the result is about 0.4 per second.
double Kitchen::GetEarningsPerSecond() const {
    if (!currentStats.BossIsUnlocked) return 0;
    return currentStats.ChefPizzaPrice / currentStats.ChefPreparationTime * double(0.1f);
}

void Kitchen::SpawnNewChef() {
    // Levels gained since the last grant: going from 1 to 201 gives 200, hence two chefs.
    const int d = currentStats.CurrentLevel - prevLevel;
    if (d < 100) return;
    prevLevel = currentStats.CurrentLevel;
    // Drawn once per batch, so chefs created together share the same offset from myChef.
    const float r = Random::Range(-1.0f, -0.3f);
    for (int i = 0; i < d / 100; ++i) {
        ++chefCount;
        if (chefCount > MAX_EXTRA_CHEFS) return;  // the count goes on past the last chef granted
        CreateExtraChef(r);
    }
}

void Kitchen::SpawnChefsOnLoad() {
    const float r = Random::Range(-1.0f, -0.3f);
    prevLevel = currentStats.CurrentLevel;
    int n = currentStats.CurrentLevel / 100;
    // Level 450 gives 4, which is cut to 3.
    if (n > MAX_EXTRA_CHEFS) n = MAX_EXTRA_CHEFS;
    for (int i = 0; i < n; ++i) {
        // Raised before the chef is made, since CreateExtraChef passes it on as the chef's number;
        // the first extra chef gets 1.
        ++chefCount;
        CreateExtraChef(r);
    }
}

void Kitchen::CreateExtraChef(float offsetX) {
    if (!chefPrefab) {
        Log::Error("floor " + std::to_string(kitchenIndex) + " has no chef prefab; no extra chef made");
        return;
    }
    Chef* chef = chefPrefab(*this);
    Vec3 at = myChef->transform().position();
    at.x += offsetX;
    chef->transform().SetParent(&transform(), false);
    chef->transform().localEulerZ = 0;
    // Set after the parenting, so that the change of parent cannot shift the chef away from the
    // spot beside myChef.
    chef->transform().SetPosition(at);
    chef->InitAsNewChef(this, currentStats.ChefWalkSpeed, currentStats.ChefPizzaPrice,
                        currentStats.ChefPreparationTime, chefCount);
    myChefBoss->AddChef(chef);
}

}  // namespace pizzeria
