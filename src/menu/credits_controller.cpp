/*
 * Scrolls the credits text while its window is open. Opening starts a coroutine that waits and
 * then adds the controller to the per-frame updates; closing undoes both and puts the text back
 * where Start found it.
 */
#include "menu/credits_controller.h"

#include "audio/audio_manager.h"
#include "frame/update_manager.h"

namespace pizzeria {

void CreditsController::Start() {
    if (contentRT) startPos = contentRT->anchoredPosition;
}

void CreditsController::OnDestroy() { UnregisterUpdatable(this); }

void CreditsController::MyUpdate() {
    if (contentRT) contentRT->anchoredPosition.y += kScrollSpeed * Time::deltaTime();
}

Sequence CreditsController::StartScrolling() {
    co_await WaitSeconds(kScrollDelay);
    if (UpdateManager::Instance) UpdateManager::Instance->Add(this);
}

void CreditsController::OpenCreditsButton() {
    if (anim) anim->SetTrigger("Open");
    StartCoroutine(StartScrolling());
    if (AudioManager::Instance) AudioManager::Instance->ClickSFX();
}

void CreditsController::CloseCreditsButton() {
    // Closed within the 1.5 s wait, the window would otherwise begin to scroll after it was shut.
    StopAllCoroutines();
    UnregisterUpdatable(this);
    if (contentRT) contentRT->anchoredPosition = startPos;
    if (anim) anim->SetTrigger("Close");
    if (AudioManager::Instance) AudioManager::Instance->ClickSFX();
}

}  // namespace pizzeria
