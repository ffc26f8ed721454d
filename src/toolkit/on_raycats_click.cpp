/*
 * Listens to the shared Click action and, when it is performed, tests the pointer against the
 * world's box colliders, invoking the listeners once however many boxes overlap there. The shared
 * manager must have awoken before Start, or no subscription is made.
 */
#include "toolkit/on_raycats_click.h"

#include <cmath>

#include "platform/render/box_collider_2d.h"
#include "toolkit/magic_input_manager.h"
#include "toolkit/magic_utils.h"

namespace pizzeria {

void OnRaycatsClick::Start() {
    MagicInputManager* manager = MagicInputManager::Instance.get();
    if (!manager || !manager->Click()) return;
    // Instance may name another manager by the time OnDestroy runs, and the token belongs to this
    // one's action.
    subscribedTo_ = manager;
    token_ = manager->Click()->Subscribe(InputActionPhase::Performed, [this](InputAction&) { OnPress(); });
}

// The callback captures this, so it must not outlive the component.
void OnRaycatsClick::OnDestroy() {
    if (MagicInputManager* manager = subscribedTo_.get(); manager && manager->Click()) manager->Click()->Unsubscribe(token_);
}

void OnRaycatsClick::OnPress() {
    if (Raycast()) onClickEvent.Invoke();
}

bool OnRaycatsClick::Raycast() const {
    if (!camera) return false;
    const Ray ray = MagicUtils::GetRayFromScreenPoint(*camera);
    for (const auto& o : world().objects()) {
        // Masking the layer to 0..31 keeps the shift within the 32-bit mask; layer 3 tests bit
        // value 8.
        if (!o->activeInHierarchy() || o->IsDestroyed() || !(raycastLayer & (1u << (o->layer & 31)))) continue;
        auto* box = o->GetComponent<platform::render::BoxCollider2D>();
        if (!box || !box->enabled()) continue;
        const Vec3 p = o->transform().position();
        const Vec3 s = o->transform().lossyScale();
        const float cx = p.x + box->offset.x * s.x, cy = p.y + box->offset.y * s.y;
        // A mirrored object has a negative scale, and a negative half extent could never be hit:
        // size 2 at scale -1.5 gives 1.5.
        const float hw = std::abs(box->size.x * s.x) / 2, hh = std::abs(box->size.y * s.y) / 2;
        if (std::abs(ray.origin.x - cx) <= hw && std::abs(ray.origin.y - cy) <= hh) return true;
    }
    return false;
}

}  // namespace pizzeria
