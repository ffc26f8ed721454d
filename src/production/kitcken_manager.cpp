/*
 * Rebuilds the building by replaying its progression from fixed starting values. MyAwake resets
 * stats, then Start sets up the first floor and runs CreateNextFloor once per counted floor;
 * buying a floor runs the same step and saves the new index. The stats and the multiplier lists
 * advance together, one step per floor, so an extra or skipped step would change the values of the
 * floors that follow.
 */
#include "production/kitcken_manager.h"

#include "economy/player_save.h"
#include "production/elevator.h"
#include "production/golden_pizza.h"
#include "production/kitchen.h"
#include "production/offline_earnings_manager.h"

namespace pizzeria {
namespace {
// Multiplies by the list's first entry and drops it, unless it is the last one.
float TakeFactor(std::vector<float>& list) {
    const float f = list.front();
    // Keeping the last entry means a list that starts non-empty stays so, which front() needs.
    // BaseLevelUpMul gives 100, 30, 400, 20 and then 20 for each later floor.
    if (list.size() >= 2) list.erase(list.begin());
    return f;
}
}  // namespace

float KitckenManager::GoldenBonus() {
    return GoldenPizza::PercentageToAddForEachPizza * float(GoldenPizza::GetPizzaCount());
}

void KitckenManager::MyAwake() {
    Instance = this;
    stats = KitckenManagerStats{};
    // The bonus times the base value is a single-precision product (one pizza: 1.1, so 21.1 on the first floor).
    stats.chefPizzaPrice += double(GoldenBonus() * 20.0f);
    gameObject().SetActive(true);
}

void KitckenManager::Start() {
    {
        // A new game's first floor and its count are stored together; a saved game's floors are only read.
        platform::SaveTransaction save;
        firtKitcken->InitAsFirt(stats.BaseLevelUpPrice, stats.chefWalkSpeed, stats.chefPreparationTime,
                                stats.chefPizzaPrice, stats.HiringBossPrice);
        int count = 0;
        PlayerSave::LoadKitckenManager([&](int c) { count = c; });
        // The count leaves out the first floor, so a new game still gets one floor above it, put
        // up for sale.
        if (count <= 0) count = 1;
        for (int i = 0; i < count; ++i) CreateNextFloor();
    }
    if (OfflineEarningsManager::Instance) OfflineEarningsManager::Instance->ShowOfflineEarnings();
}

void KitckenManager::IncrementStats(KitckenManagerStats& s, std::vector<float>& pizzaPricesMul,
                                    std::vector<float>& buyPriceMul, std::vector<float>& baseLevelUpMul,
                                    std::vector<float>& hiringBossPriceMul, float goldenBonus) {
    s.CurrentHouseIndex += 1;
    s.NextOffsetY += FLOOR_HEIGHT;
    s.chefWalkSpeed *= 1.02f;
    s.chefPreparationTime *= 0.995f;
    s.BaseLevelUpPrice *= double(TakeFactor(baseLevelUpMul));
    s.chefPizzaPrice *= double(TakeFactor(pizzaPricesMul));
    s.BaseBuyPrice *= double(TakeFactor(buyPriceMul));
    s.HiringBossPrice *= TakeFactor(hiringBossPriceMul);
    // The limits are written back into stats, so later floors continue from the limited values.
    if (s.chefPreparationTime < 1) s.chefPreparationTime = 1;
    if (s.chefWalkSpeed > 1.25f) s.chefWalkSpeed = 1.25f;
    // The bonus compounds, as the raised price is the next floor's base. With one golden pizza,
    // 21.1 times 50 is 1055, and the bonus makes it about 1113.
    s.chefPizzaPrice += s.chefPizzaPrice * double(goldenBonus);
}

void KitckenManager::IncrementStats() {
    IncrementStats(stats, PizzaPricesMul, BuyPriceMul, BaseLevelUpMul, HiringBossPriceMul, GoldenBonus());
}

void KitckenManager::AddNewKitchenToBuy() {
    CreateNextFloor();
    // Saved after the step, when CurrentHouseIndex already names the new floor.
    PlayerSave::SaveKitckenManager(stats.CurrentHouseIndex);
}

void KitckenManager::CreateNextFloor() {
    IncrementStats();
    Kitchen* kitchen = kitchen_TEMPLATE(world(), stats.CurrentHouseIndex);
    kitchen->InitMe(stats.BaseBuyPrice, stats.BaseLevelUpPrice, stats.chefWalkSpeed, stats.chefPreparationTime,
                    stats.chefPizzaPrice, stats.HiringBossPrice, stats.CurrentHouseIndex);
    Vec3 at = firtKitcken->transform().position();
    // NextOffsetY is measured from the first floor (index 3 gives 6.9), whereas the roof below
    // moves up by one storey at a time.
    at.y += stats.NextOffsetY;
    kitchen->transform().SetPosition(at);
    if (elevatorT) elevatorT->localScale.y += SHAFT_SCALE_PER_FLOOR;
    if (rooftopT) {
        Vec3 roof = rooftopT->position();
        roof.y += FLOOR_HEIGHT;
        rooftopT->SetPosition(roof);
    }
}

void KitckenManager::CheckLevelUpArrow() {
    if (!Elevator::Self) return;
    // The elevator's list holds bought floors only, so a floor still for sale gets no hint.
    for (Kitchen* k : Elevator::Self->kitchens) k->CheckLevelUpArrow();
}

}  // namespace pizzeria
