#pragma once
#include "economy/records.h"
#include "frame/engine.h"
#include "frame/lifecycle.h"

namespace pizzeria {

class DeliveryBoss;
class DeliveryMan;

// Owner of the delivery record: loads it at bring-up, shows the level and hands level-ups to the worker.
class DeliveryManager : public Component, public IAwakable {
public:
    static inline Ref<DeliveryManager> Instance;
    DeliveryMan* deliveryMan = nullptr;
    DeliveryBoss* deliveryBoss = nullptr;
    Text* levelUpText = nullptr;

    static DeliveryStats NewGameStats();

    void MyAwake() override;
    // Does not save: the level-up window stores the record just before.
    void SetLevelUpStats(DeliveryStats pNewStats);
    DeliveryStats GetCurrStats() const;
    void CheckBossLevelUpArrow();
};

}  // namespace pizzeria
