#pragma once
#include <functional>
#include <vector>

#include "frame/engine.h"

namespace pizzeria {

// The prestige reset: accepting wipes the saved game and restarts richer, one golden pizza more.
class GoldenPizza : public Component {
public:
    static constexpr float PercentageToAddForEachPizza = 0.055f;
    static constexpr const char* GOLDEN_PIZZA_KEY = "GoldenPizza";

    static int GetPizzaCount();
    void AcceptButton();
};

// A bonus pickup: draws an amount each time it is shown and hands it to its listeners when collected.
class RandomMoney : public Component {
public:
    Text* moneyText = nullptr;
    int minAmount = 0;  // inclusive
    int maxAmount = 0;  // exclusive
    int multiplier = 1;
    std::vector<std::function<void(int)>> giveMoneyEvent;
    int amount = 0;

    void OnEnable() override;
    void GiveMoney();
};

}  // namespace pizzeria
