#include "production/golden_pizza.h"

#include "economy/player_save.h"
#include "economy/save_backups.h"
#include "economy/save_checks.h"

namespace pizzeria {

int GoldenPizza::GetPizzaCount() {
    const platform::PreferenceStore::Value* v = World::Current()->preferences().Find(GOLDEN_PIZZA_KEY);
    if (!v) return 0;
    const int* count = std::get_if<int>(v);
    if (!count) {
        KeepUnreadableAside(GOLDEN_PIZZA_KEY, *v, "stored as another type than an int");
        return 0;
    }
    if (auto why = SaveChecks::GoldenPizzaCount(*count)) {
        KeepUnreadableAside(GOLDEN_PIZZA_KEY, *v, *why);
        return 0;
    }
    return *count;
}

void GoldenPizza::AcceptButton() {
    const int c = GetPizzaCount();
    SaveBackups::Take(SaveBackups::Reason::GoldenPizza);  // the fortune given up can still be had back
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
