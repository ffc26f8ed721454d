#pragma once
#include <cstdint>

#include "frame/engine.h"
#include "platform/render/camera.h"
#include "toolkit/event_list.h"

namespace pizzeria {

class MagicInputManager;

// A press anywhere that hits a world collider on the given layers, through the shared input map.
class OnRaycatsClick : public Component {
public:
    uint32_t raycastLayer = ~0u;
    platform::render::Camera* camera = nullptr;
    EventList onClickEvent;

    void Start() override;
    void OnDestroy() override;
    // True when the ray from the camera through the pointer hits a collider on raycastLayer.
    bool Raycast() const;

private:
    void OnPress();
    Ref<MagicInputManager> subscribedTo_;
    int token_ = 0;
};

}  // namespace pizzeria
