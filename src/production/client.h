#pragma once
#include <string>
#include <vector>

#include "frame/engine.h"

namespace pizzeria {

// The client at the end of the delivery line: walks off with each pizza and comes back with a new look.
class Client : public Component {
public:
    std::vector<std::string> skins;  // sprite names of the possible looks
    Animator* anim = nullptr;
    SpriteRenderer* sprR = nullptr;

    void Delivered();
    void OnAnimationWalkEnd();  // the walk-off motion's end event
};

}  // namespace pizzeria
