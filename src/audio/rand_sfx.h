#pragma once
#include <string>
#include <vector>

#include "frame/engine.h"

namespace pizzeria {

// Effects with a random pitch; PlayRandom never repeats the clip it played last when it has two or more.
class RandSFX : public Component {
public:
    static constexpr float kMinPitch = 0.84f, kMaxPitch = 1.24f;

    AudioSource* source = nullptr;
    std::vector<std::string> clips;
    int prevIndex = 0;

    void Play();
    void PlayRandom();
    // The pick of PlayRandom for a drawn index.
    static int NextIndex(int drawn, int prevIndex, int count);
};

}  // namespace pizzeria
