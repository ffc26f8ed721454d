/*
 * While enabled, a press runs the listeners first, then triggers the animation and the sound where
 * those exist.
 */
#include "toolkit/magic_button.h"

#include "audio/audio_manager.h"

namespace pizzeria {

void MagicButton::OnPointerDown(const PointerEvent&) {
    if (!isEnabled) return;
    onClickEvent.Invoke();
    if (auto* anim = gameObject().GetComponent<Animator>()) anim->SetTrigger("Click");
    if (AudioManager::Instance) AudioManager::Instance->ClickSFX();
}

}  // namespace pizzeria
