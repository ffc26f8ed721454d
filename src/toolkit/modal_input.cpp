/*
 * Keeps each owner at most once, so repeating a call with the same state changes nothing.
 */
#include "toolkit/modal_input.h"

#include <algorithm>

namespace pizzeria {

void ModalInput::SetUp(const void* owner, bool up) {
    const auto it = std::find(owners_.begin(), owners_.end(), owner);
    if (up && it == owners_.end()) {
        owners_.push_back(owner);
        // Counted only on a real change, so marking an owner up twice does not interrupt a gesture
        // twice.
        ++openings_;
    } else if (!up && it != owners_.end()) {
        owners_.erase(it);
    }
}

bool ModalInput::IsUp(const void* owner) { return std::find(owners_.begin(), owners_.end(), owner) != owners_.end(); }

}  // namespace pizzeria
