/*
 * Carries out a component's requests by recording them with its world: update calls, timed
 * sequences and delayed calls. A sequence's state is shared between the component's list, the
 * world's list and the caller's handle. Stopping and cancelling only set flags on those records
 * and remove nothing here.
 */
#include "platform/component.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/world.h"

namespace platform {

Transform& Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (enabled) world().NoteActivation();
    if (gameObject_) world().NoteActiveChange();
    // Until awoken_ is set, or under an inactive object, only the flag changes and no hook is
    // called from here.
    if (!awoken_ || !gameObject_->activeInHierarchy()) return;
    if (enabled) {
        OnEnable();
    } else {
        OnDisable();
    }
}

void Component::SetReceivingUpdates(bool receive) {
    if (receive == wantsUpdate_) return;
    wantsUpdate_ = receive;
    if (gameObject_) world().SetUpdating(this, receive);
}

SequenceHandle Component::StartCoroutine(Sequence sequence) {
    auto state = std::make_shared<SequenceState>();
    state->coroutine = sequence.Release();
    state->owner = this;
    // An empty sequence still gives a handle, already done, so the caller need not check for null.
    if (!state->coroutine) {
        state->done = true;
        return state;
    }
    if (!gameObject_->activeInHierarchy() || pendingDestroy_) {
        Log::Warning("a timed sequence was started on an inactive object '" + gameObject_->name() + "' and did not run");
        state->done = true;
        state->coroutine.destroy();
        // destroy() does not reset the handle, so it is cleared to keep the returned state from
        // pointing at a freed coroutine.
        state->coroutine = {};
        return state;
    }
    sequences_.push_back(state);
    world().sequences_.push_back(state);
    // The state is in both lists and marked running before it is resumed, so a stop made during
    // that call finds it.
    state->running = true;
    world().ResumeSequence(state);
    return state;
}

void Component::StartCoroutine(const SequenceHandle& stopped) {
    // A null, finished, running or foreign handle is ignored, so continuing the same sequence
    // twice does no harm.
    if (!stopped || stopped->done || stopped->running || stopped->owner != this) return;
    if (!gameObject_->activeInHierarchy()) return;
    stopped->running = true;
    // Clears the wait left from before the stop.
    stopped->coroutine.promise().wait = {};
    world().ResumeSequence(stopped);
}

void Component::StopCoroutine(const SequenceHandle& s) {
    // The coroutine is kept, which lets StartCoroutine continue it from this handle.
    if (s && s->owner == this) s->running = false;
}

void Component::StopAllCoroutines() {
    for (auto& s : sequences_) s->running = false;
}

void Component::Invoke(const std::string& name, float delay, std::function<void()> call) {
    // Stores the due time, not the delay: 1.5 asked for at 12.0 is due at 13.5. The -1.0 stands
    // where InvokeRepeating puts its interval.
    world().calls_.push_back({this, LifeToken(), name, Time::timeAsDouble() + delay, -1.0, std::move(call)});
}

void Component::InvokeRepeating(const std::string& name, float delay, float repeatRate, std::function<void()> call) {
    world().calls_.push_back({this, LifeToken(), name, Time::timeAsDouble() + delay, double(repeatRate), std::move(call)});
}

void Component::CancelInvoke(const std::string& name) {
    // Marks every match, as one name may be scheduled more than once. Erasing here would
    // invalidate iterators of a loop already walking calls_.
    for (auto& c : world().calls_)
        if (c.owner == this && c.name == name) c.cancelled = true;
}

void Component::CancelInvoke() {
    for (auto& c : world().calls_)
        if (c.owner == this) c.cancelled = true;
}

bool Component::IsInvoking(const std::string& name) const {
    return std::any_of(world().calls_.begin(), world().calls_.end(),
                       [&](const auto& c) { return c.owner == this && c.name == name && !c.cancelled; });
}

}  // namespace platform
