#pragma once
#include "frame/engine.h"
#include "frame/lifecycle.h"

namespace pizzeria {

// The menu scene's flow: Play, the golden pizza badge, the account window asked for by the game scene,
// the mute while the application is in the background.
class MainMenuManager : public Component, public IAwakable {
public:
    static inline Ref<MainMenuManager> Instance;

    bool dontDestroyOnLoad = false;
    Ref<GameObject> pizzaBoxObj;
    Ref<Text> goldenPizzaCountText;
    Ref<Animator> accountWindowAnimator;  // weak: the account service may remove the window

    void MyAwake() override;
    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;

    void PlayButton();
    void ReloadScene();
};

}  // namespace pizzeria
