/*
 * Tracks the motion playing and its time in two modes. A declared motion is timed by Update, which
 * calls its end event; otherwise Coast ends the per-frame calls and stateTime reads the game
 * clock. SetTrigger chooses the mode.
 */
#include "platform/animator.h"

#include "platform/time.h"

namespace platform {

void Animator::SetTrigger(const std::string& name) {
    history_.push_back(name);
    // The 257th entry drops the oldest 128 and leaves 129.
    if (history_.size() > 256) history_.erase(history_.begin(), history_.begin() + 128);
    if (!enabled()) return;
    state_ = name;
    stateTime_ = 0;
    auto it = motions_.find(name);
    endPending_ = it != motions_.end();
    pending_ = endPending_ ? &it->second : nullptr;  // map nodes stay where they are
    coasting_ = false;
    if (endPending_) SetReceivingUpdates(true);  // its end is timed frame by frame, as it always was
    else Coast();
}

float Animator::stateTime() const {
    if (!coasting_) return stateTime_;
    return still_ ? coastBase_ : coastBase_ + float(Time::timeAsDouble() - coastStart_);
}

void Animator::Coast() {
    coastBase_ = stateTime_;
    coastStart_ = Time::timeAsDouble();
    coasting_ = true;
    still_ = !isActiveAndEnabled();  // an inactive animator's time stands still
    SetReceivingUpdates(false);
}

void Animator::OnEnable() {
    if (coasting_ && still_) coastStart_ = Time::timeAsDouble(), still_ = false;
}

void Animator::OnDisable() {
    // stateTime must be read before still_ is set, or it would return the old base. Disabled 2 s
    // after coasting began at 0, it holds 2 until enabled again.
    if (coasting_ && !still_) coastBase_ = stateTime(), still_ = true;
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
    if (endPending_ && pending_ && stateTime_ < pending_->seconds) return;
    const bool ended = endPending_ && pending_;
    // Cleared before onEnd, which may set a new trigger and so raise it again.
    endPending_ = false;
    const Motion* motion = pending_;
    if (ended && motion->onEnd) motion->onEnd();
    if (!endPending_ && !coasting_) Coast();  // unless the end started another motion
}

}  // namespace platform
