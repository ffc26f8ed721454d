#pragma once
#include <string>

#include "frame/engine.h"

namespace pizzeria {

class GoldenPizza;

// The card a tap on the golden pizza offer opens: what is kept and what starts over, the pizza bonus now and
// with one golden pizza more, and the choice. Only its accept button takes the golden pizza.
class GoldenPizzaCard : public Component {
public:
    static inline Ref<GoldenPizzaCard> Instance;
    Animator* anim = nullptr;  // "Open" and "Close"
    GoldenPizza* goldenPizza = nullptr;
    Text* countText = nullptr;  // the golden pizzas now and after
    Text* bonusText = nullptr;  // the bonus on every floor's pizzas now and after
    bool isOpen = false;

    void Awake() override;
    void OnDestroy() override;

    void Open();  // bound to the offer
    void CancelButton();
    void AcceptButton();

    // The bonus that `count` golden pizzas give each floor's pizzas, as a percentage: "0 %", "5.5 %", "11 %".
    static std::string BonusPercent(int count);
};

}  // namespace pizzeria
