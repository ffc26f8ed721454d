#pragma once
#include <memory>

#include "toolkit/input_action_map.h"

namespace pizzeria {

// A fresh instance of the game's input map, read from assets/input/MyInputAction.json (a built-in copy of
// the three actions the game reads stands in when the file is missing).
class MyInputAction {
public:
    MyInputAction();
    InputActionAsset& asset() { return *asset_; }
    InputActionMap& Player() { return *asset_->FindActionMap("Player"); }
    InputActionMap& UI() { return *asset_->FindActionMap("UI"); }
    InputAction& Click() { return *Player().FindAction("Click"); }
    InputAction& ClickPosition() { return *Player().FindAction("ClickPosition"); }
    InputAction& DragDirectioin() { return *Player().FindAction("DragDirectioin"); }
    void Enable() { asset_->Enable(); }
    void Disable() { asset_->Disable(); }

    static constexpr const char* kAssetPath = "input/MyInputAction.json";

private:
    std::unique_ptr<InputActionAsset> asset_;
};

}  // namespace pizzeria
