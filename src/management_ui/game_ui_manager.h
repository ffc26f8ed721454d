#pragma once
#include <vector>

#include "economy/player_save.h"
#include "frame/engine.h"
#include "frame/game_seams.h"
#include "frame/lifecycle.h"
#include "menu/text_translations.h"

namespace pizzeria {

class KitckenWindow;
class ElevatorWindow;
class DeliveryWindow;

// The heads-up display of the game scene and the hub through which the game reaches its interface.
class GameUIManager : public Component, public IAwakable, public IWalletView, public IKitchenLevelUpWindow,
                      public ILevelUpHints {
public:
    static inline Ref<GameUIManager> Instance;
    static inline Text* staticPlayerMoneyText = nullptr;

    bool dontDestroyOnLoad = false;
    KitckenWindow* kitckenWindow = nullptr;
    Text* playerMoneyText = nullptr;
    GameObject* goldenPizzaObj = nullptr;
    GameObject* signUpButtonObj = nullptr;
    GameObject* goldenPizzaBox = nullptr;
    Text* goldenPizzaCountText = nullptr;
    ElevatorWindow* elevatorWindow = nullptr;
    DeliveryWindow* deliveryWindow = nullptr;
    std::vector<TextTranslations*> textToTranslate;

    void MyAwake() override;
    void Start() override;
    void OnDestroy() override;

    static void SetPlayerMoney();
    void CheckLevelUpArrow() override;
    void ShowGolenPizzaButton() override;
    void OpenKitchenLevelUp(const KitchenStats& pCurrStats, Kitchen* pKitcken) override;
    void ShowPlayerMoney() override { SetPlayerMoney(); }
};

// The dialog in which a manager is hired.
class HiringWindow : public Component, public IHiringWindow {
public:
    static inline Ref<HiringWindow> Instance;
    Animator* anim = nullptr;
    Text* roleText = nullptr;
    Text* descriptionText = nullptr;
    Text* hiringPriceText = nullptr;
    std::function<void()> tempAction;
    bool isOpen = false;
    double offeredPrice = 0;  // the price on offer while open (the confirm button looks disabled above the money)

    void Awake() override;
    void OnDestroy() override;
    void Open(const std::string& pRole, const std::string& pDescription, double hiringPrice,
              std::function<void()> pOnClickAction) override;
    void HireButton();
    void CloseButton();
    void UpdateHiringPrice(int pHirePrice);
};

}  // namespace pizzeria
