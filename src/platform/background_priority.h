#pragma once
#include <functional>

namespace platform {

// Work for later (making sounds, the embedded services and their first password hash) runs below the frames'
// priority, so on a busy machine the frames go first. Linux gives each thread its own niceness, and a
// thread takes the niceness of the thread that starts it; elsewhere these change nothing.
void LowerThisThreadsPriority();
// Runs `start` on a thread of lower priority and waits for it: the threads it starts run below the frames.
void StartBelowFrames(const std::function<void()>& start);

}  // namespace platform
