#pragma once
#include <vector>

namespace platform::audio {

// Mono PCM samples in [-1, 1].
struct AudioClip {
    int sampleRate = 44100;
    std::vector<float> samples;
    float seconds() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0; }
};

}  // namespace platform::audio
