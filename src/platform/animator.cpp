#include "platform/animator.h"

#include "platform/time.h"

namespace platform {

void Animator::SetTrigger(const std::string& name) {
    history_.push_back(name);
    if (history_.size() > 256) history_.erase(history_.begin(), history_.begin() + 128);
    if (!enabled()) return;
    state_ = name;
    stateTime_ = 0;
    auto it = motions_.find(name);
    endPending_ = it != motions_.end();
    pending_ = endPending_ ? &it->second : nullptr;  // map nodes stay where they are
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
    if (!endPending_ || !pending_ || stateTime_ < pending_->seconds) return;
    endPending_ = false;
    if (pending_->onEnd) pending_->onEnd();
}

}  // namespace platform
