#pragma once
#include <cstdint>
#include <vector>

namespace pizzeria {

// Whatever is modal (an ad, a window, the hiring dialog, the offline window, the pause card) takes every
// pointer event while it is up: the world behind it gets no tap and the camera no drag, and a gesture under
// way when one opens is cancelled. Each modal marks itself up and down with its own identity.
class ModalInput {
public:
    static void SetUp(const void* owner, bool up);
    static bool AnyUp() { return !owners_.empty(); }
    static bool IsUp(const void* owner);
    // Counts every opening; a gesture that saw a different count than at its start was interrupted.
    static uint64_t openings() { return openings_; }

private:
    static inline std::vector<const void*> owners_;
    static inline uint64_t openings_ = 0;
};

}  // namespace pizzeria
