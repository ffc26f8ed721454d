/*
 * Shows what one more golden pizza would bring and passes the player's choice on. Open writes the
 * count and bonus for now and for one more; cancelling only closes the card, while accepting hands
 * over to GoldenPizza.
 */
#include "management_ui/golden_pizza_card.h"

#include <cmath>
#include <cstdio>

#include "frame/game_seams.h"
#include "production/golden_pizza.h"

namespace pizzeria {

void GoldenPizzaCard::Awake() { Instance = this; }

void GoldenPizzaCard::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

std::string GoldenPizzaCard::BonusPercent(int count) {
    // The factor each floor multiplies its pizzas by is 1 + p × c in single precision, as the kitchens apply it.
    const float bonus = GoldenPizza::PercentageToAddForEachPizza * float(count);
    // Rounds to a tenth of a percent, which removes single-precision noise: 0.055 becomes 55, then
    // 5.5, and 0.11 becomes 110, then 11, a whole number printed without decimals.
    const double percent = std::round(double(bonus) * 1000.0) / 10.0;
    char text[32];
    if (percent == std::floor(percent)) std::snprintf(text, sizeof text, "%.0f %%", percent);
    else std::snprintf(text, sizeof text, "%.1f %%", percent);
    return text;
}

void GoldenPizzaCard::Open() {
    if (isOpen) return;
    isOpen = true;
    const int c = GoldenPizza::GetPizzaCount();
    SetText(countText, "x" + std::to_string(c) + "  \xe2\x86\x92  x" + std::to_string(c + 1));
    SetText(bonusText, "+" + BonusPercent(c) + "  \xe2\x86\x92  +" + BonusPercent(c + 1));
    GameSeams::ClickSFX();
    if (anim) anim->SetTrigger("Open");
}

void GoldenPizzaCard::CancelButton() {
    if (!isOpen) return;
    isOpen = false;
    if (anim) anim->SetTrigger("Close");
}

void GoldenPizzaCard::AcceptButton() {
    if (!isOpen || !goldenPizza) return;
    // Cleared before the call, so a second tap cannot accept again.
    isOpen = false;
    goldenPizza->AcceptButton();
}

}  // namespace pizzeria
