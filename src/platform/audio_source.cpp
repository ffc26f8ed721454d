/*
 * Records what a source was asked to play and passes each request to the shared backend, skipping
 * callbacks that are not set.
 */
#include "platform/audio_source.h"

namespace platform {

void AudioSource::Play() {
    playing_ = true;
    ++plays_;
    if (backend_.play) backend_.play(*this);
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    if (backend_.stop) backend_.stop(*this);
}

void AudioSource::PlayOneShot(const std::string& clipName) {
    oneShots_.push_back(clipName);
    // The 65th name drops the oldest 32, leaving 33.
    if (oneShots_.size() > 64) oneShots_.erase(oneShots_.begin(), oneShots_.begin() + 32);
    if (backend_.oneShot) backend_.oneShot(*this, clipName);
}

}  // namespace platform
