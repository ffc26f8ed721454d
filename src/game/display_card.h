#pragma once
#include <functional>
#include <string>

#include "frame/engine.h"

namespace pizzeria {

// The card of the display settings, opened from the pause card: how amounts are written and reduced motion.
// Each choice is stored at once and outlives a golden pizza.
class DisplayCard : public Component {
public:
    static inline Ref<DisplayCard> Instance;
    Animator* anim = nullptr;  // "Open" and "Close"
    Text* notationText = nullptr;  // an example amount in the chosen notation
    bool isOpen = false;

    void Awake() override;
    void OnDestroy() override;
    void Open();
    void CloseButton();
    void NotationButton();
    void ReducedMotionButton();
    // Large text: stored, then the scene is built again at the new size (the game as saved).
    void LargeTextButton();

    static bool ReducedMotionOn();
    static bool LargeTextOn();
    // The example the notation button shows: 12,345,678 in the chosen notation ("12.34M", "1.23e7", "12.34e6").
    static std::string NotationExample();
    // Called after a choice changed how the scene is drawn (the scene re-reads its labels' sizes and amounts).
    static inline std::function<void()> onChanged;
};

}  // namespace pizzeria
