/*
 * Connects the game scene's interface to the game code and runs the dialog for hiring a manager.
 * GameUIManager registers itself in PlayerSave and GameSeams when it wakes, so that money changes,
 * kitchen level-ups and arrow checks reach it through those interfaces, and it withdraws when
 * destroyed. HiringWindow holds one offer at a time: Open stores the action to run, and the hire
 * or close button uses it up or drops it.
 */
#include "management_ui/game_ui_manager.h"

#include "frame/game_seams.h"
#include "frame/price_text.h"
#include "management_ui/level_up_windows.h"
#include "production/delivery_boss.h"
#include "production/delivery_manager.h"
#include "production/elevator_boss.h"
#include "production/elevator_manager.h"
#include "production/golden_pizza.h"
#include "production/kitcken_manager.h"

namespace pizzeria {

void GameUIManager::MyAwake() {
    // A component that fails to claim Instance registers nothing; Start and OnDestroy test
    // Instance for the same reason.
    if (!ClaimInstance(Instance, this, dontDestroyOnLoad)) return;
    PlayerSave::view = this;
    GameSeams::kitchenLevelUpWindow = this;
    GameSeams::levelUpHints = this;
    // The static SetPlayerMoney needs a static pointer. It is set before LoadMoney so that the
    // callback finds the text, as SetPlayerMoney does nothing while the pointer is null.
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
    if (GameSeams::IsLogged() && signUpButtonObj) {
        Destroy(signUpButtonObj);
        signUpButtonObj = nullptr;
    }
}

void GameUIManager::OnDestroy() {
    // Without this test, destroying a duplicate would blank the money text of the manager in use.
    if (Instance.get() != this) return;
    if (PlayerSave::view == this) PlayerSave::view = nullptr;
    GameSeams::Release(GameSeams::kitchenLevelUpWindow, this);
    GameSeams::Release(GameSeams::levelUpHints, this);
    staticPlayerMoneyText = nullptr;
}

void GameUIManager::SetPlayerMoney() {
    if (staticPlayerMoneyText) staticPlayerMoneyText->text = "$" + PriceText::GetStringPrice(PlayerSave::Money());
}

// Affordability depends on the money and on every price, so all the arrows are refreshed together;
// windows and managers that are not set are skipped.
void GameUIManager::CheckLevelUpArrow() {
    if (deliveryWindow) deliveryWindow->CheckLevelUpArrow();
    if (elevatorWindow) elevatorWindow->CheckLevelUpArrow();
    if (DeliveryManager::Instance) DeliveryManager::Instance->deliveryBoss->CheckLevelUpPointer();
    if (ElevatorManager::Instance) ElevatorManager::Instance->elevatorBoss->CheckLevelUpPointer();
    if (KitckenManager::Instance) KitckenManager::Instance->CheckLevelUpArrow();
}

void GameUIManager::ShowGolenPizzaButton() { SetShown(goldenPizzaObj, true); }

void GameUIManager::OpenKitchenLevelUp(const KitchenStats& pCurrStats, Kitchen* pKitcken) {
    if (kitckenWindow) kitckenWindow->Open(pCurrStats, pKitcken);
}

void HiringWindow::Awake() {
    Instance = this;
    GameSeams::hiringWindow = this;
}

void HiringWindow::OnDestroy() {
    GameSeams::Release(GameSeams::hiringWindow, this);
}

void HiringWindow::Open(const std::string& pRole, const std::string& pDescription, double hiringPrice,
                        std::function<void()> pOnClickAction) {
    // An offer made while another is on show is ignored, so the first action and price stay in
    // place.
    if (isOpen) return;
    isOpen = true;
    GameSeams::ClickSFX();
    SetText(roleText, pRole);
    SetText(descriptionText, pDescription);
    SetText(hiringPriceText, "$" + PriceText::GetStringPrice(hiringPrice));
    offeredPrice = hiringPrice;
    tempAction = std::move(pOnClickAction);
    if (anim) anim->SetTrigger("Open");
}

void HiringWindow::HireButton() {
    if (!isOpen) return;
    isOpen = false;
    // The window is marked closed and the action taken out before it runs, so a second press
    // cannot hire twice. A moved-from std::function has an unspecified value, hence the explicit
    // null.
    auto action = std::move(tempAction);
    tempAction = nullptr;
    if (action) action();
    if (anim) anim->SetTrigger("Close");
}

void HiringWindow::CloseButton() {
    if (!isOpen) return;
    // Dropping the action also frees whatever it captured.
    tempAction = nullptr;
    if (anim) anim->SetTrigger("Close");
    isOpen = false;
}

void HiringWindow::UpdateHiringPrice(int pHirePrice) { SetText(hiringPriceText, "$" + std::to_string(pHirePrice)); }

}  // namespace pizzeria
