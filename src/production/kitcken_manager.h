#pragma once
#include <functional>
#include <vector>

#include "frame/engine.h"
#include "frame/lifecycle.h"

namespace pizzeria {

class Kitchen;

// The progression state of the building: the values of the floor with index CurrentHouseIndex. Only the
// index is stored; the rest is replayed at every start.
struct KitckenManagerStats {
    int CurrentHouseIndex = 0;
    float NextOffsetY = 0;  // height above the first floor
    double BaseBuyPrice = 1000;
    double BaseLevelUpPrice = 11.6;
    float chefWalkSpeed = 0.8f;
    float chefPreparationTime = 5;
    double chefPizzaPrice = 20;
    float HiringBossPrice = 100;
};

// Owns the building: sets up the first floor, creates every further floor one storey higher, grows the shaft
// and lifts the roof, and derives each new floor's values from the previous floor's.
class KitckenManager : public Component, public IAwakable {
public:
    static constexpr float FLOOR_HEIGHT = 2.3f;
    static constexpr float SHAFT_SCALE_PER_FLOOR = 0.55f;

    // Consumed one entry per new floor; the last entry of each list then applies to every later floor.
    std::vector<float> PizzaPricesMul{50, 10, 100, 10};
    std::vector<float> BuyPriceMul{1, 30, 400, 20, 10};
    std::vector<float> BaseLevelUpMul{100, 30, 400, 20};
    std::vector<float> HiringBossPriceMul{30, 6.666667f, 5, 2.4f};
    static inline Ref<KitckenManager> Instance;
    Kitchen* firtKitcken = nullptr;
    // Builds a further floor at the scene root; the index names its objects.
    std::function<Kitchen*(World&, int pIndex)> kitchen_TEMPLATE;
    Transform* rooftopT = nullptr;
    Transform* elevatorT = nullptr;
    KitckenManagerStats stats;

    void MyAwake() override;
    void Start() override;  // the first-frame step: the first floor, the saved floors, the offline earnings
    void AddNewKitchenToBuy();
    void CheckLevelUpArrow();

    // Advances a progression by one floor (the wake-up values and lists are its starting point).
    static void IncrementStats(KitckenManagerStats& stats, std::vector<float>& pizzaPricesMul,
                               std::vector<float>& buyPriceMul, std::vector<float>& baseLevelUpMul,
                               std::vector<float>& hiringBossPriceMul, float goldenBonus);
    // p × n of the golden pizzas, in single precision.
    static float GoldenBonus();

private:
    void IncrementStats();
    void CreateNextFloor();  // the next floor, without storing the count
};

}  // namespace pizzeria
