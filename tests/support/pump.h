#pragma once
#include <chrono>
#include <functional>
#include <thread>

#include "platform/world.h"

namespace pizzeria::test {

// Plays frames until the predicate holds, at most maxFrames. Requests to a real server need real time to
// travel, so each frame also yields the thread for a moment; the bound is a frame count, never a time.
inline bool PumpUntil(platform::World& world, const std::function<bool()>& done, int maxFrames = 3000,
                      float frameLength = 1.0f / 60.0f) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        world.Frame(frameLength);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

}  // namespace pizzeria::test
