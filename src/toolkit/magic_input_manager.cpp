/*
 * Publishes one enabled input map through a static reference that other components look up; a
 * manager that awakes later takes the reference over.
 */
#include "toolkit/magic_input_manager.h"

namespace pizzeria {

void MagicInputManager::MyAwake() {
    Instance = this;
    actions = std::make_unique<MyInputAction>();
    actions->Enable();
}

void MagicInputManager::OnDestroy() {
    // A newer manager may already hold the reference, so only the current holder clears it.
    if (Instance.get() == this) Instance = nullptr;
}

void MagicInputManager::Disable() {
    if (actions) actions->Disable();
}

void MagicInputManager::Enable() {
    if (actions) actions->Enable();
}

}  // namespace pizzeria
