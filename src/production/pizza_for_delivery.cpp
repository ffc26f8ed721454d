/*
 * Keeps a running sum of deposited value, shows it as text, and hands it out in whole or in part.
 */
#include "production/pizza_for_delivery.h"

#include "frame/price_text.h"
#include "production/delivery_man.h"

namespace pizzeria {

void PizzaForDelivery::DepositPizza(double pValue) {
    PizzaIsReady = true;
    totalPizzaValue += pValue;
    SetText(valueText, PriceText::GetStringPrice(totalPizzaValue));
    gameObject().SetActive(true);
    if (deliveryMan) deliveryMan->Call();
}

double PizzaForDelivery::TakePizza(double pMaxTakeable) {
    // An emptied stock keeps its old text and stays visible until DisablePizza runs, which leaves
    // it alone if new value has come in meanwhile.
    if (pMaxTakeable >= totalPizzaValue) {
        const double all = totalPizzaValue;
        totalPizzaValue = 0;
        PizzaIsReady = false;
        return all;
    }
    totalPizzaValue -= pMaxTakeable;
    SetText(valueText, PriceText::GetStringPrice(totalPizzaValue));
    return pMaxTakeable;
}

void PizzaForDelivery::DisablePizza() {
    if (totalPizzaValue == 0) gameObject().SetActive(false);
}

}  // namespace pizzeria
