#pragma once
#include <memory>

#include "platform/audio/mixer.h"

namespace platform::sdl {

// An SDL2 audio device pulling stereo floats from a mixer on the audio thread.
class SdlAudioOutput {
public:
    // Null when there is no usable device: the game then runs silent.
    static std::unique_ptr<SdlAudioOutput> Open(audio::Mixer& mixer);
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    int rate() const { return rate_; }

private:
    SdlAudioOutput() = default;
    static void Callback(void* self, unsigned char* stream, int bytes);

    audio::Mixer* mixer_ = nullptr;
    unsigned device_ = 0;
    int rate_ = 0;
};

}  // namespace platform::sdl
