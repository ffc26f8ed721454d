#pragma once
#include <string>

#include "frame/engine.h"

namespace pizzeria {

// The scene's music on its own source, brought in from silence in small timed steps.
class BackgroundMusic : public Component {
public:
    static constexpr double kStepSeconds = 0.02;  // game seconds between steps

    AudioSource* source = nullptr;
    std::string bgClip;

    // pFadeTime is a rate in volume per second of frame time, not a duration.
    void StartFadeIn(float pVolumeToReach, float pFadeTime);

private:
    Sequence FadeIn(float pVolumeToReach, float pFadeTime);
};

}  // namespace pizzeria
