#pragma once
#include <cstdint>
#include <random>
#include <string>

namespace platform {

// The game's random numbers, drawn from the world's seeded generator so a headless run replays exactly.
class Random {
public:
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // [0, 1]
    // A version 4 UUID in its 36-character lower-case form. Drawn from the system's entropy in the game
    // (identifiers must not repeat between devices), from the seeded generator in headless runs.
    static std::string NewUuid();

    static std::mt19937& Generator();
};

}  // namespace platform
