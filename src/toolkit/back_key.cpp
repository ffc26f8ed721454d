#include "toolkit/back_key.h"

#include <algorithm>

namespace pizzeria {

void BackKey::Press() {
    if (listeners_.empty()) return;
    auto call = listeners_.back().second;  // a copy: the listener may stop listening inside
    if (call) call();
}

void BackKey::Listen(const void* owner, std::function<void()> onBack) {
    Stop(owner);
    listeners_.emplace_back(owner, std::move(onBack));
}

void BackKey::Stop(const void* owner) {
    std::erase_if(listeners_, [owner](const auto& l) { return l.first == owner; });
}

}  // namespace pizzeria
