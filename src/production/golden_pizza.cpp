#include "production/golden_pizza.h"

#include "audio/game_sounds.h"
#include "economy/checked_read.h"
#include "economy/player_save.h"
#include "economy/save_backups.h"
#include "economy/save_checks.h"
#include "economy/statistics.h"
#include "frame/game_seams.h"

namespace pizzeria {

int GoldenPizza::GetPizzaCount() {
    return ReadChecked<int>(GOLDEN_PIZZA_KEY, 0, "an int", SaveChecks::GoldenPizzaCount);
}

void GoldenPizza::AcceptButton() {
    const int c = GetPizzaCount();
    GameSeams::PlayEffect(GameSounds::GoldenPizza);  // a one-shot: it rings on into the menu
    SaveBackups::Take(SaveBackups::Reason::GoldenPizza);  // the fortune given up can still be had back
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt(GOLDEN_PIZZA_KEY, c + 1);
    Statistics::GoldenPizzaAccepted();  // the lasting figures, in the same commit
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
