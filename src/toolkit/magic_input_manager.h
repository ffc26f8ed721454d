#pragma once
#include <memory>

#include "frame/engine.h"
#include "frame/lifecycle.h"
#include "toolkit/my_input_action.h"

namespace pizzeria {

// Holds the scene's shared instance of the input map; a rewarded ad switches it off and on again.
class MagicInputManager : public Component, public IAwakable {
public:
    static inline Ref<MagicInputManager> Instance;
    std::unique_ptr<MyInputAction> actions;

    void MyAwake() override;
    void OnDestroy() override;
    InputAction* Click() const { return actions ? &actions->Click() : nullptr; }
    void Disable();
    void Enable();
};

}  // namespace pizzeria
