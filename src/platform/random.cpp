/*
 * Draws integers, floats and UUIDs from the current world's mt19937, so each draw shifts what
 * later ones get. Without a world, a shared generator seeded with 1 stands in, but UUIDs come from
 * std::random_device.
 */
#include "platform/random.h"

#include <cstdio>

#include "platform/world.h"

namespace platform {

std::mt19937& Random::Generator() {
    static std::mt19937 fallback(1);
    World* w = World::Current();
    return w ? w->rng() : fallback;
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range draws nothing, leaving the sequence where it was. The distribution includes
    // both ends, hence the minus one: Range(0, 3) gives 0, 1 or 2.
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Generator());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    const float t = float(Generator()()) / float(std::mt19937::max());
    return minInclusive + (maxInclusive - minInclusive) * t;
}

float Random::value() { return Range(0.0f, 1.0f); }

std::string Random::NewUuid() {
    uint8_t b[16];
    World* w = World::Current();
    if (!w || w->systemEntropyForUuids()) {
        std::random_device rd;
        for (int i = 0; i < 16; i += 4) {
            const uint32_t v = rd();
            for (int k = 0; k < 4; ++k) b[i + k] = uint8_t(v >> (8 * k));
        }
    } else {
        for (auto& x : b) x = uint8_t(Generator()() & 0xff);
    }
    // Version 4 and the variant bits: 0xab in byte 6 becomes 0x4b, 0xff in byte 8 becomes 0xbf.
    b[6] = uint8_t((b[6] & 0x0f) | 0x40);
    b[8] = uint8_t((b[8] & 0x3f) | 0x80);
    char out[37];
    std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1], b[2],
                  b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return out;
}

}  // namespace platform
