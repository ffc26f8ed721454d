#pragma once
#include <vector>

#include "frame/engine.h"
#include "frame/lifecycle.h"
#include "menu/text_translations.h"

namespace pizzeria {

class SetContentSizeByText;

// The developer message window as the menu sees it: started with the player's language code.
struct IMessageFromDev {
    virtual ~IMessageFromDev() = default;
    virtual void InitMe(int pLang) = 0;
};

// The menu's interface: the language choice and the translation of its labels, the news window once per
// version, and the six language buttons.
class MainMenuUIManager : public Component, public IAwakable {
public:
    static inline Ref<MainMenuUIManager> Instance;
    static constexpr const char* GAME_VERSION_KEY = "GameVersion";

    bool dontDestroyOnLoad = false;
    std::vector<TextTranslations*> textToTranslate;
    float gameVersion = 1.0f;
    Ref<Animator> newsWindowAnim;
    IMessageFromDev* mFromDev = nullptr;
    std::vector<SetContentSizeByText*> contentsSize;

    void MyAwake() override;
    void Start() override;
    void OnDestroy() override;

    void ReloadScene();
    void SetLang(int pNewLang);
    void SetDutchButtton();
    void SetEnglishButton();
    void SetFrenchButton();
    void SetGermanButton();
    void SetItalianButton();
    void SetSpanishButton();
};

}  // namespace pizzeria
