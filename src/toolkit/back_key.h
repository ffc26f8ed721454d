#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace pizzeria {

// The device's back key (the Android back key; Escape on the desktop). The listener that started listening
// last takes each press; with none listening a press does nothing.
class BackKey {
public:
    static void Press();
    static void Listen(const void* owner, std::function<void()> onBack);
    static void Stop(const void* owner);

private:
    static inline std::vector<std::pair<const void*, std::function<void()>>> listeners_;
};

}  // namespace pizzeria
