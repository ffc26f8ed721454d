#pragma once
#include <functional>

#include "economy/records.h"
#include "frame/engine.h"

namespace pizzeria {

class Chef;
class ChefBoss;
class LockedKitcken;

// One storey of the building: its record, its chefs and manager, and the pile of pizza value that waits for
// the elevator. Every 100 levels gained brings one more chef, up to three extra chefs.
class Kitchen : public Component {
public:
    static constexpr int MAX_EXTRA_CHEFS = 3;

    Chef* myChef = nullptr;
    ChefBoss* myChefBoss = nullptr;
    GameObject* pizzaObj = nullptr;
    Text* totalPriceText = nullptr;
    Ref<LockedKitcken> lockKitchen;  // the cover destroys itself once the floor is bought
    Text* levelText = nullptr;
    GameObject* arrowUpObj = nullptr;
    // Builds one more chef for this floor (scene configuration: the chef's prefab, with its own bar and marker).
    std::function<Chef*(Kitchen&)> chefPrefab;

    bool IsPizzaReady() const { return isPizzaReady_; }
    double totalPizzaValue = 0;
    KitchenStats currentStats;
    int kitchenIndex = -1;
    int chefCount = 0;
    int prevLevel = 0;

    void InitAsFirt(double pLevelUpPrice, float chefWalkSpeed, float chefPreparationTime, double chefPizzaPrice,
                    double pHiringPrice);
    void InitMe(double pBaseBuyPrice, double pLevelUpPrice, float chefWalkSpeed, float chefPreparationTime,
                double chefPizzaPrice, double pHiringPrice, int pIndex);
    void PizzaReady(double pPizzaPrice);
    double TakePizza(double pMaxTakeable);
    void DisablePizza();
    double GetValue() const { return totalPizzaValue; }
    void OpenLevelUpWindowButton();
    void LevelUpStats(KitchenStats& levelUpStats);
    void Unlock();
    void UnlockBoss();
    void CheckLevelUpArrow();
    double GetEarningsPerSecond() const;

private:
    static KitchenStats NewFloorRecord(double pLevelUpPrice, float chefWalkSpeed, float chefPreparationTime,
                                       double chefPizzaPrice);
    void ShowLevel();
    void SpawnNewChef();
    void SpawnChefsOnLoad();
    void CreateExtraChef(float offsetX);

    bool isPizzaReady_ = false;
};

}  // namespace pizzeria
