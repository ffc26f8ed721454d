/*
 * Runs the menu scene around a single instance: MyAwake claims it and fills the badge, Start opens
 * the account window on request, and focus changes switch the sound. Start and OnDestroy compare
 * Instance with this, so a duplicate neither acts nor clears the winner's reference.
 */
#include "menu/main_menu_manager.h"

#include "audio/audio_manager.h"
#include "frame/game_seams.h"
#include "frame/game_settings.h"
#include "production/golden_pizza.h"

namespace pizzeria {

void MainMenuManager::MyAwake() {
    if (!ClaimInstance(Instance, this, dontDestroyOnLoad)) return;
    const int count = GoldenPizza::GetPizzaCount();
    if (count >= 1) {
        SetText(goldenPizzaCountText.get(), "x" + std::to_string(count));
        SetShown(pizzaBoxObj.get(), true);
    }
}

void MainMenuManager::Start() {
    if (Instance.get() != this || GameSeams::IsLogged()) return;
    if (DataBetweenScene::OpenAccountWindow) {
        // Cleared even when there is no animator, so one request opens the window at most once.
        DataBetweenScene::OpenAccountWindow = false;
        if (accountWindowAnimator) accountWindowAnimator->SetTrigger("Open");
    }
}

void MainMenuManager::OnApplicationFocus(bool hasFocus) {
    if (!AudioManager::Instance) return;
    if (hasFocus) AudioManager::Instance->Unmute();
    else AudioManager::Instance->Mute();
}

void MainMenuManager::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void MainMenuManager::PlayButton() { SceneManager::LoadScene("GameScene"); }

void MainMenuManager::ReloadScene() { SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex); }

}  // namespace pizzeria
