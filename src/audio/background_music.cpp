/*
 * Starts the clip at volume 0, then a coroutine raises the volume step by step to the target.
 */
#include "audio/background_music.h"

namespace pizzeria {

void BackgroundMusic::StartFadeIn(float pVolumeToReach, float pFadeTime) {
    if (!source) return;
    source->clip = bgClip;
    source->volume = 0;
    source->Play();
    StartCoroutine(FadeIn(pVolumeToReach, pFadeTime));
}

Sequence BackgroundMusic::FadeIn(float pVolumeToReach, float pFadeTime) {
    // The source is tested again after each wait, as it may be cleared meanwhile.
    while (source && source->volume < pVolumeToReach) {
        source->volume += Time::deltaTime() * pFadeTime;
        co_await WaitSeconds(kStepSeconds);
    }
}

}  // namespace pizzeria
