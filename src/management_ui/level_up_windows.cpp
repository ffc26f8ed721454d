/*
 * Previews, prices and buys levels for the elevator, the delivery and the kitchen floors. Opening
 * a window shows the current figures and a preview of one level; picking another count recomputes
 * the preview and priceToPay, which the purchase then uses as they stand. Worker windows read the
 * live record each time through LiveStats and store through Apply. The kitchen window works from
 * its copy in currStats and turns to the live floor only when buying. After a purchase the preview
 * returns to one level and the arrows are refreshed.
 */
#include "management_ui/level_up_windows.h"

#include <cstdio>

#include "audio/game_sounds.h"
#include "economy/player_save.h"
#include "frame/game_seams.h"
#include "frame/price_text.h"
#include "production/delivery_man.h"
#include "production/delivery_manager.h"
#include "production/elevator.h"
#include "production/elevator_manager.h"
#include "production/kitchen.h"

namespace pizzeria {
namespace {
// Does nothing when the component's game object has no Animator.
void Trigger(Component& c, const char* name) {
    if (auto* a = c.gameObject().GetComponent<Animator>()) a->SetTrigger(name);
}
// The summed price of `levels` levels from `price`, each level costing (1 + growth) times the one before;
// price becomes the price of the level after them.
double SumPrices(double& price, double growth, int levels) {
    // From a price of 100 with growth 0.2, three levels cost 100 + 120 + 144 = 364 and leave price
    // at 172.8.
    double total = 0;
    for (int k = 0; k < levels; ++k) {
        total += price;
        price = price + price * growth;
    }
    return total;
}
}  // namespace

std::string TwoDecimals(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
}

// Works on a copy, so nothing is bought here. `price` receives the sum for the chosen levels,
// while the returned BaseLevelUpPrice is what the level after them costs.
WorkerStats WorkerLevelUpWindow::Preview(const WorkerStats& current, int levels, double& price) {
    WorkerStats next = current;
    next.CurrLevel += levels;
    double p = current.BaseLevelUpPrice;
    price = SumPrices(p, double(LevelUpPriceMul), levels);
    next.BaseLevelUpPrice = p;
    for (int k = 0; k < levels; ++k) {
        next.LoadTime *= double(LoadTimeMul);
        next.MaxTakeable *= double(MaxTakeableMul);
        next.MoveSpeed *= MoveSpeedMul;
    }
    // One cap after the loop equals a cap at each level, because the factor is above 1: 4.9 goes
    // to 4.97, then 5.05, and ends at 5.
    if (next.MoveSpeed >= 5.0f) next.MoveSpeed = 5.0f;
    return next;
}

// `total` runs one level ahead of `n`, so the loop stops once n + 1 levels cost too much. With
// price 100, growth 0.2 and money 300, it reaches 220 at n = 1 and 364 at n = 2, and returns 2,
// which costs 220. It returns 1 even when the money covers no level; LevelUpButton refuses that
// purchase.
int WorkerLevelUpWindow::MaxAffordable(double price, double growth, double money) {
    double total = price, q = price;
    int n = 0;
    do {
        q = q + q * growth;
        total = total + q;
        ++n;
    } while (!(total > money) && n < 1000000);
    return n;
}

void WorkerLevelUpWindow::ShowCurrent(const WorkerStats& s) {
    SetText(currLevelText, GameSeams::Text("level", "LEVEL") + " " + std::to_string(s.CurrLevel));
    SetText(currLoadTimeText, PriceText::GetStringPrice(s.LoadTime) + " s");
    SetText(currMaxTakeableText, PriceText::GetStringPrice(s.MaxTakeable));
    SetText(currMoveSpeedText, TwoDecimals(s.MoveSpeed));
}

void WorkerLevelUpWindow::OpenButton() {
    SetShown(maxMulText ? &maxMulText->gameObject() : nullptr, false);
    const WorkerStats s = LiveStats();
    ShowCurrent(s);
    SetText(levelUpPriceText, PriceText::GetStringPrice(s.BaseLevelUpPrice));
    SetMulButton(1);
    Trigger(*this, "Open");
}

void WorkerLevelUpWindow::SetMulButton(int pMul) {
    // Starts from the live record, not from the last preview, so choosing one count after another
    // does not add them up.
    nextLevelStats = Preview(LiveStats(), pMul, priceToPay);
    SetShown(maxMulText ? &maxMulText->gameObject() : nullptr, false);
    SetText(nextLoadTimeText, PriceText::GetStringPrice(nextLevelStats.LoadTime) + " s");
    SetText(nextMaxTakeableText, PriceText::GetStringPrice(nextLevelStats.MaxTakeable));
    SetText(nextMoveSpeedText, TwoDecimals(nextLevelStats.MoveSpeed));
    SetText(levelUpPriceText, PriceText::GetStringPrice(priceToPay));
}

void WorkerLevelUpWindow::SetMaxButton() {
    const int n = MaxAffordable(LiveStats().BaseLevelUpPrice, double(LevelUpPriceMul), PlayerSave::Money());
    // SetMulButton hides maxMulText, so the count must be shown after it.
    SetMulButton(n);
    if (maxMulText) {
        maxMulText->gameObject().SetActive(true);
        maxMulText->text = "x" + std::to_string(n);
    }
}

void WorkerLevelUpWindow::LevelUpButton() {
    // A price equal to the money is accepted, in line with the arrow's `<=` test.
    if (priceToPay > PlayerSave::Money()) return;
    // The levels go onto the worker's record as it is now, not onto the preview's copy: a manager hired while
    // the window was open stays hired.
    nextLevelStats = WithLevelsOf(LiveStats(), nextLevelStats);
    {
        platform::SaveTransaction save;  // the price and every level bought together
        PlayerSave::RemoveMoney(priceToPay);
        Apply(nextLevelStats);
    }
    GameSeams::PlayEffect(GameSounds::LevelUp);
    // Read again after Apply, so the window shows the record the worker now has.
    const WorkerStats now = LiveStats();
    ShowCurrent(now);
    SetShown(maxMulText ? &maxMulText->gameObject() : nullptr, false);
    const double nextPrice = now.BaseLevelUpPrice;
    // Resets priceToPay to the next single level; otherwise another press would charge for the old
    // count.
    SetMulButton(1);
    if (nextPrice > PlayerSave::Money()) {
        SetShown(arrowUpObj, false);
        Trigger(*this, "Close");
    }
    // The money has dropped, so arrows elsewhere may have to go as well.
    GameSeams::CheckLevelUpArrow();
}

// Copies exactly the fields that Preview changes. A figure added to Preview must be added here
// too, or a purchase would charge for it without applying it.
WorkerStats WorkerLevelUpWindow::WithLevelsOf(const WorkerStats& live, const WorkerStats& preview) {
    WorkerStats s = live;
    s.CurrLevel = preview.CurrLevel;
    s.BaseLevelUpPrice = preview.BaseLevelUpPrice;
    s.MoveSpeed = preview.MoveSpeed;
    s.LoadTime = preview.LoadTime;
    s.MaxTakeable = preview.MaxTakeable;
    return s;
}

void WorkerLevelUpWindow::CheckLevelUpArrow() { SetShown(arrowUpObj, LiveStats().BaseLevelUpPrice <= PlayerSave::Money()); }

void WorkerLevelUpWindow::CloseButton() { Trigger(*this, "Close"); }

// Needs an ElevatorManager instance with its elevator set, and so does everything that reads the
// live record, including the arrow check.
WorkerStats ElevatorWindow::LiveStats() const { return ElevatorManager::Instance->elevator->GetCurrStats(); }
void ElevatorWindow::Apply(WorkerStats stats) {
    ElevatorManagerStats s;
    // Assigns only the WorkerStats part that both workers' records share.
    static_cast<WorkerStats&>(s) = stats;
    PlayerSave::SaveElevatorManagerStats(s);
    ElevatorManager::Instance->SetLevelUpStats(s);
}

WorkerStats DeliveryWindow::LiveStats() const { return DeliveryManager::Instance->deliveryMan->GetCurrStats(); }
void DeliveryWindow::Apply(WorkerStats stats) {
    DeliveryStats s;
    static_cast<WorkerStats&>(s) = stats;
    PlayerSave::SaveDeliveryStats(s);
    DeliveryManager::Instance->SetLevelUpStats(s);
}

// One chef more for each full hundred levels, up to four: level 99 gives 1, level 100 gives 2, and
// 300 or above gives 4.
int KitckenWindow::ChefCount(int level) {
    const float scaled = float(level) * 0.01f;
    const int count = int(scaled) + 1;
    return count > 4 ? 4 : count;
}

KitchenStats KitckenWindow::Preview(const KitchenStats& current, int levels, double& price) {
    KitchenStats next = current;
    next.CurrentLevel += levels;
    double p = current.LevelUpPrice;
    price = SumPrices(p, double(LevelUpPriceMul), levels);
    next.LevelUpPrice = p;
    for (int k = 0; k < levels; ++k) {
        next.ChefWalkSpeed *= LevelUpSpeedIncrementPercent;
        next.ChefPreparationTime *= LevelUpPreparationSpeedIncrementPercent;
        next.ChefPizzaPrice *= double(LevelUpPizzaPriceIncrementPercent);
    }
    // Preparation time shrinks by 3.5 % a level down to half a second (0.51 would become 0.492 and
    // is held at 0.5), and walking speed stops at 2. The pizza price has no limit.
    if (next.ChefPreparationTime < 0.5f) next.ChefPreparationTime = 0.5f;
    if (next.ChefWalkSpeed > 2.0f) next.ChefWalkSpeed = 2.0f;
    return next;
}

// As with the workers, these must remain the same fields that the kitchen's Preview changes.
KitchenStats KitckenWindow::WithLevelsOf(const KitchenStats& live, const KitchenStats& preview) {
    KitchenStats s = live;
    s.CurrentLevel = preview.CurrentLevel;
    s.LevelUpPrice = preview.LevelUpPrice;
    s.ChefWalkSpeed = preview.ChefWalkSpeed;
    s.ChefPreparationTime = preview.ChefPreparationTime;
    s.ChefPizzaPrice = preview.ChefPizzaPrice;
    return s;
}

void KitckenWindow::ShowCurrent() {
    SetText(currentLevelText, GameSeams::Text("level", "LEVEL") + " " + std::to_string(currStats.CurrentLevel));
    SetText(currentChefCountText, std::to_string(ChefCount(currStats.CurrentLevel)));
    SetText(currentChefWalkSpeedText, TwoDecimals(currStats.ChefWalkSpeed));
    SetText(currentChefPreparationTimeText, TwoDecimals(currStats.ChefPreparationTime) + " s");
    SetText(currentchefPizzaPriceText, "$" + PriceText::GetStringPrice(currStats.ChefPizzaPrice));
}

void KitckenWindow::Open(KitchenStats pCurrStats, Kitchen* pKitchen) {
    SetShown(maxMulText ? &maxMulText->gameObject() : nullptr, false);
    // This pointer also marks the window as open: isOpen tests it, and CloseButton clears it.
    kitckenToLevelUp = pKitchen;
    currStats = pCurrStats;
    nextLevelStats = pCurrStats;
    ShowCurrent();
    SetMulButton(1);
    if (anim) anim->SetTrigger("Open");
}

void KitckenWindow::SetMulButton(int pMul) {
    // Counts from currStats, so that copy has to be brought up to date after each purchase.
    nextLevelStats = Preview(currStats, pMul, priceToPay);
    SetShown(maxMulText ? &maxMulText->gameObject() : nullptr, false);
    SetText(nextChefCountText, std::to_string(ChefCount(currStats.CurrentLevel + pMul)));
    SetText(nextChefWalkSpeedText, TwoDecimals(nextLevelStats.ChefWalkSpeed));
    SetText(nextChefPreparationTimeText, TwoDecimals(nextLevelStats.ChefPreparationTime) + " s");
    SetText(nextchefPizzaPriceText, "$" + PriceText::GetStringPrice(nextLevelStats.ChefPizzaPrice));
    SetText(levelUpPriceText, PriceText::GetStringPrice(priceToPay));
}

void KitckenWindow::SetMaxButton() {
    const int n = WorkerLevelUpWindow::MaxAffordable(currStats.LevelUpPrice, double(LevelUpPriceMul), PlayerSave::Money());
    SetMulButton(n);
    if (maxMulText) {
        maxMulText->gameObject().SetActive(true);
        maxMulText->text = "x" + std::to_string(n);
    }
}

void KitckenWindow::LevelUpButton() {
    // The null test stops a press that comes after CloseButton has let go of the floor.
    if (!kitckenToLevelUp || priceToPay > PlayerSave::Money()) return;
    // The levels go onto the floor's record as it is now, not onto the copy taken when the window opened: a
    // manager hired meanwhile stays hired.
    nextLevelStats = WithLevelsOf(kitckenToLevelUp->currentStats, nextLevelStats);
    // ShowCurrent and SetMulButton below both read currStats, so it must hold the bought levels
    // first.
    currStats = nextLevelStats;
    {
        platform::SaveTransaction save;  // the price and every level bought together
        PlayerSave::RemoveMoney(priceToPay);
        kitckenToLevelUp->LevelUpStats(nextLevelStats);
    }
    GameSeams::PlayEffect(GameSounds::LevelUp);
    ShowCurrent();
    // Moves nextLevelStats one level past the purchase, which the closing test below relies on: if
    // the next level costs 100, the price compared there is 115.
    SetMulButton(1);
    // Closes when the level after the next one is out of reach (the new price times 1.15, not the new price).
    if (PlayerSave::Money() < nextLevelStats.LevelUpPrice) CloseButton();
    GameSeams::CheckLevelUpArrow();
}

void KitckenWindow::CloseButton() {
    if (anim) anim->SetTrigger("Close");
    // Cleared last, since LevelUpButton needs the floor and both records until its purchase is
    // done.
    kitckenToLevelUp = nullptr;
    currStats = {};
    nextLevelStats = {};
}

}  // namespace pizzeria
