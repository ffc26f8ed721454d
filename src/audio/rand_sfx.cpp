/*
 * Plays effects at a random pitch, Play the first clip and PlayRandom a drawn one; without a
 * source or clips neither does anything.
 */
#include "audio/rand_sfx.h"

namespace pizzeria {

void RandSFX::Play() {
    if (!source || clips.empty()) return;
    source->pitch = Random::Range(kMinPitch, kMaxPitch);
    source->PlayOneShot(clips[0]);
}

int RandSFX::NextIndex(int drawn, int pPrevIndex, int count) {
    if (drawn != pPrevIndex) return drawn;
    // Of three clips, 2 drawn after 2 gives 0; a single clip gives 0 again.
    return drawn + 1 >= count ? 0 : drawn + 1;
}

void RandSFX::PlayRandom() {
    if (!source || clips.empty()) return;
    const int count = int(clips.size());
    prevIndex = NextIndex(Random::Range(0, count), prevIndex, count);
    source->clip = clips[size_t(prevIndex)];
    source->pitch = Random::Range(kMinPitch, kMaxPitch);
    source->PlayOneShot(source->clip);
}

}  // namespace pizzeria
