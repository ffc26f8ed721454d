#include "management_ui/game_ui_manager.h"

#include "frame/game_manager.h"
#include "frame/game_services.h"
#include "management_ui/level_up_windows.h"
#include "production/delivery_boss.h"
#include "production/delivery_manager.h"
#include "production/elevator_boss.h"
#include "production/elevator_manager.h"
#include "production/golden_pizza.h"
#include "production/kitcken_manager.h"

namespace pizzeria {

void GameUIManager::MyAwake() {
    if (!ClaimInstance(Instance, this, dontDestroyOnLoad)) return;
    PlayerSave::view = this;
    GameSeams::kitchenLevelUpWindow = this;
    staticPlayerMoneyText = playerMoneyText;
    playerMoneyText = nullptr;
    PlayerSave::LoadMoney([] { SetPlayerMoney(); });
    const int n = GoldenPizza::GetPizzaCount();
    if (n > 0) {
        SetShown(goldenPizzaBox, true);
        SetText(goldenPizzaCountText, "x" + std::to_string(n));
    }
    LanguageTables::Translate(LanguageTables::ChosenLanguage(), textToTranslate);
    textToTranslate.clear();
}

void GameUIManager::Start() {
    if (Instance.get() != this) return;
    if (GameServices::IsLogged() && signUpButtonObj) {
        Destroy(signUpButtonObj);
        signUpButtonObj = nullptr;
    }
}

void GameUIManager::OnDestroy() {
    if (Instance.get() != this) return;
    if (PlayerSave::view == this) PlayerSave::view = nullptr;
    if (GameSeams::kitchenLevelUpWindow == this) GameSeams::kitchenLevelUpWindow = nullptr;
    staticPlayerMoneyText = nullptr;
}

void GameUIManager::SetPlayerMoney() {
    if (staticPlayerMoneyText) staticPlayerMoneyText->text = "$" + GameManager::GetStringPrice(PlayerSave::Money());
}

void GameUIManager::CheckLevelUpArrow() {
    if (deliveryWindow) deliveryWindow->CheckLevelUpArrow();
    if (elevatorWindow) elevatorWindow->CheckLevelUpArrow();
    if (DeliveryManager::Instance) DeliveryManager::Instance->deliveryBoss->CheckLevelUpPointer();
    if (ElevatorManager::Instance) ElevatorManager::Instance->elevatorBoss->CheckLevelUpPointer();
    if (KitckenManager::Instance) KitckenManager::Instance->CheckLevelUpArrow();
}

void GameUIManager::ShowGolenPizzaButton() { SetShown(goldenPizzaObj, true); }

void GameUIManager::OpenKitchenLevelUp(KitchenStats pCurrStats, Kitchen* pKitcken) {
    if (kitckenWindow) kitckenWindow->Open(pCurrStats, pKitcken);
}

void HiringWindow::Awake() {
    Instance = this;
    GameSeams::hiringWindow = this;
}

void HiringWindow::OnDestroy() {
    if (GameSeams::hiringWindow == this) GameSeams::hiringWindow = nullptr;
}

void HiringWindow::Open(const std::string& pRole, const std::string& pDescription, double hiringPrice,
                        std::function<void()> pOnClickAction) {
    if (isOpen) return;
    isOpen = true;
    GameServices::ClickSFX();
    SetText(roleText, pRole);
    SetText(descriptionText, pDescription);
    SetText(hiringPriceText, "$" + GameManager::GetStringPrice(hiringPrice));
    tempAction = std::move(pOnClickAction);
    if (anim) anim->SetTrigger("Open");
}

void HiringWindow::HireButton() {
    if (!isOpen) return;
    isOpen = false;
    auto action = std::move(tempAction);
    tempAction = nullptr;
    if (action) action();
    if (anim) anim->SetTrigger("Close");
}

void HiringWindow::CloseButton() {
    if (!isOpen) return;
    tempAction = nullptr;
    if (anim) anim->SetTrigger("Close");
    isOpen = false;
}

void HiringWindow::UpdateHiringPrice(int pHirePrice) { SetText(hiringPriceText, "$" + std::to_string(pHirePrice)); }

}  // namespace pizzeria
