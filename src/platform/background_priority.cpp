/*
 * Sets the calling thread's niceness to 10 on Linux, or does so on a temporary thread before
 * running a callback there.
 */
#include "platform/background_priority.h"

#include <thread>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace platform {

void LowerThisThreadsPriority() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
#endif
}

void StartBelowFrames(const std::function<void()>& start) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // A thread of its own keeps the caller's niceness unchanged; the join keeps the captured
    // reference valid.
    std::thread([&start] {
        LowerThisThreadsPriority();
        start();
    }).join();
#else
    start();
#endif
}

}  // namespace platform
