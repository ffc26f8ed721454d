#pragma once
#include "economy/records.h"
#include "frame/engine.h"

namespace pizzeria {

class Kitchen;

// Level-up window of the elevator or the delivery: one level, a chosen count or as many as the money covers.
// Both workers' records share one shape; the subclass says whose record it reads and where a purchase goes.
class WorkerLevelUpWindow : public Component {
public:
    static constexpr float LevelUpPriceMul = 0.2f;
    static constexpr float MoveSpeedMul = 1.015f;
    static constexpr float LoadTimeMul = 1.3f;
    static constexpr float MaxTakeableMul = 1.3f;

    GameObject* arrowUpObj = nullptr;
    Text* currLevelText = nullptr;
    Text* maxMulText = nullptr;
    Text* levelUpPriceText = nullptr;
    Text* currMoveSpeedText = nullptr;
    Text* currLoadTimeText = nullptr;
    Text* currMaxTakeableText = nullptr;
    Text* nextMoveSpeedText = nullptr;
    Text* nextLoadTimeText = nullptr;
    Text* nextMaxTakeableText = nullptr;
    WorkerStats nextLevelStats;
    double priceToPay = 0;

    void OpenButton();
    void SetMulButton(int pMul);
    void SetMaxButton();
    void LevelUpButton();
    void CheckLevelUpArrow();
    void CloseButton();  // the window's close control: the "Close" motion of its animator

    // The record as N more levels would make it, with the summed price of those levels.
    static WorkerStats Preview(const WorkerStats& current, int levels, double& price);
    // The largest count whose summed price the money covers, and at least 1.
    static int MaxAffordable(double price, double growth, double money);
    // The live record with the figures the levels change taken from the preview (the rest stays live).
    static WorkerStats WithLevelsOf(const WorkerStats& live, const WorkerStats& preview);

protected:
    virtual WorkerStats LiveStats() const = 0;
    virtual void Apply(WorkerStats stats) = 0;

private:
    void ShowCurrent(const WorkerStats& s);
};

class ElevatorWindow : public WorkerLevelUpWindow {
protected:
    WorkerStats LiveStats() const override;
    void Apply(WorkerStats stats) override;
};

class DeliveryWindow : public WorkerLevelUpWindow {
public:
    static constexpr float LevelUpTakeableMul = 1.3f;
    static constexpr float LevelUpLoadTimeMul = 1.3f;
    static constexpr float LevelUpMoveSpeedMul = 1.015f;

protected:
    WorkerStats LiveStats() const override;
    void Apply(WorkerStats stats) override;
};

// Level-up window of one kitchen floor.
class KitckenWindow : public Component {
public:
    static constexpr float LevelUpPriceMul = 0.15f;
    static constexpr float LevelUpSpeedIncrementPercent = 1.05f;
    static constexpr float LevelUpPreparationSpeedIncrementPercent = 0.965f;
    static constexpr float LevelUpPizzaPriceIncrementPercent = 1.075f;

    Animator* anim = nullptr;
    Component* magicButton = nullptr;
    Text* currentLevelText = nullptr;
    Text* maxMulText = nullptr;
    Text* levelUpPriceText = nullptr;
    Text* currentChefCountText = nullptr;
    Text* currentChefWalkSpeedText = nullptr;
    Text* currentChefPreparationTimeText = nullptr;
    Text* currentchefPizzaPriceText = nullptr;
    Text* nextChefCountText = nullptr;
    Text* nextChefWalkSpeedText = nullptr;
    Text* nextChefPreparationTimeText = nullptr;
    Text* nextchefPizzaPriceText = nullptr;
    KitchenStats currStats;
    KitchenStats nextLevelStats;
    Kitchen* kitckenToLevelUp = nullptr;
    double priceToPay = 0;

    void Open(KitchenStats pCurrStats, Kitchen* pKitchen);
    void SetMulButton(int pMul);
    void SetMaxButton();
    void LevelUpButton();
    void CloseButton();
    bool isOpen() const { return kitckenToLevelUp != nullptr; }

    static KitchenStats Preview(const KitchenStats& current, int levels, double& price);
    static int ChefCount(int level);  // the count the window shows for a level
    // The live record with the figures the levels change taken from the preview (the rest stays live).
    static KitchenStats WithLevelsOf(const KitchenStats& live, const KitchenStats& preview);

private:
    void ShowCurrent();
};

// Fixed-point text with two decimals ("F2" and "0.00").
std::string TwoDecimals(double v);

}  // namespace pizzeria
