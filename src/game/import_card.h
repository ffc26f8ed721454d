#pragma once
#include <string>

#include "frame/engine.h"

namespace pizzeria {

// The question before an import replaces the save, over the pause card: the chosen file's name and money, and
// Replace or Cancel. Replacing takes the file through the checked import (a backup of the save first, then one
// commit) and starts the game again from it.
class ImportCard : public Component {
public:
    static inline Ref<ImportCard> Instance;
    Animator* anim = nullptr;  // "Open" and "Close"
    Text* fileText = nullptr;  // the file's name and the money it holds
    bool isOpen = false;

    void Awake() override;
    void OnDestroy() override;
    // Opens with a file already checked: its name and its whole text.
    void Ask(const std::string& name, const std::string& text, const std::string& money);
    void ReplaceButton();
    void CancelButton();

private:
    std::string name_;
    std::string text_;
};

}  // namespace pizzeria
