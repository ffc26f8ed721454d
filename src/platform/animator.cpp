#include "platform/animator.h"

#include "platform/time.h"

namespace platform {

void Animator::SetTrigger(const std::string& name) {
    history_.push_back(name);
    if (history_.size() > 256) history_.erase(history_.begin(), history_.begin() + 128);
    if (!enabled()) return;
    state_ = name;
    stateTime_ = 0;
    endPending_ = motions_.count(name) != 0;
}

void Animator::ResetTrigger(const std::string&) {}

void Animator::AddMotion(const std::string& name, float seconds, std::function<void()> onEnd) {
    motions_[name] = {seconds, std::move(onEnd)};
}

const std::string& Animator::lastTrigger() const {
    static const std::string none;
    return history_.empty() ? none : history_.back();
}

void Animator::Update() {
    stateTime_ += Time::deltaTime();
    if (!endPending_) return;
    auto it = motions_.find(state_);
    if (it == motions_.end() || stateTime_ < it->second.seconds) return;
    endPending_ = false;
    if (it->second.onEnd) it->second.onEnd();
}

}  // namespace platform
