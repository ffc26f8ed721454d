#pragma once
#include "frame/engine.h"

namespace pizzeria {

class DeliveryMan;

// The ground stock at the foot of the shaft: the elevator deposits value here, the delivery man takes it.
class PizzaForDelivery : public Component {
public:
    Text* valueText = nullptr;
    DeliveryMan* deliveryMan = nullptr;
    bool PizzaIsReady = false;
    double totalPizzaValue = 0;

    void DepositPizza(double pValue);
    double TakePizza(double pMaxTakeable);
    void DisablePizza();
};

}  // namespace pizzeria
