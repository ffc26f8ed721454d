#include "production/golden_pizza.h"

namespace pizzeria {

int GoldenPizza::GetPizzaCount() { return PlayerPrefs::GetInt(GOLDEN_PIZZA_KEY, 0); }

void GoldenPizza::AcceptButton() {
    const int c = GetPizzaCount();
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt(GOLDEN_PIZZA_KEY, c + 1);
    PlayerPrefs::Save();
    SceneManager::LoadScene("MainMenuScene");
}

void RandomMoney::OnEnable() {
    amount = Random::Range(minAmount, maxAmount) * multiplier;
    SetText(moneyText, std::to_string(amount));
}

void RandomMoney::GiveMoney() {
    for (auto& listener : giveMoneyEvent)
        if (listener) listener(amount);
}

}  // namespace pizzeria
