#pragma once
#include <vector>

#include "frame/engine.h"

namespace pizzeria {

// Calls MyAwake on its ordered list when the scene is created, then removes itself.
class AwakeManager : public Component {
public:
    std::vector<GameObject*> objs;
    void Awake() override;
};

// Calls MyStart on its ordered list once, before the scene's first frame, then removes itself.
class StartManager : public Component {
public:
    std::vector<GameObject*> objs;
    void Start() override;
};

}  // namespace pizzeria
