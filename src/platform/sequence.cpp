/*
 * Moves ownership of coroutine frames and builds the waits that a coroutine suspends on. A
 * Sequence destroys its frame unless Release has given the handle away; a SequenceState destroys
 * the one it holds. Each wait function fills in a Wait and returns it in an awaiter, which puts it
 * in the promise when the coroutine suspends.
 */
#include "platform/sequence.h"

#include <exception>
#include <string>

#include "platform/log.h"
#include "platform/time.h"

namespace platform {

void Sequence::promise_type::unhandled_exception() {
    // Rethrowing gives the handlers a typed exception. Neither throws it on, so the coroutine goes
    // to its final suspend as after a normal return.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("a timed sequence ended with an error: ") + e.what());
    } catch (...) {
        Log::Error("a timed sequence ended with an unknown error");
    }
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(o.handle_, {});
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

SequenceState::~SequenceState() {
    if (coroutine) coroutine.destroy();
}

WaitAwaiter WaitSeconds(double s) {
    Wait w;
    w.kind = Wait::Kind::GameSeconds;
    // The deadline is fixed by this call, not by the co_await: at game time 10, 2.5 seconds gives
    // 12.5.
    w.until = Time::timeAsDouble() + s;
    return {std::move(w)};
}
WaitAwaiter WaitRealSeconds(double s) {
    Wait w;
    w.kind = Wait::Kind::RealSeconds;
    w.until = Time::realtimeAsDouble() + s;
    return {std::move(w)};
}
WaitAwaiter WaitEndOfFrame() {
    Wait w;
    w.kind = Wait::Kind::EndOfFrame;
    return {std::move(w)};
}
WaitAwaiter WaitFrame() {
    Wait w;
    w.kind = Wait::Kind::NextFrame;
    w.frame = Time::frameCount();
    return {std::move(w)};
}
WaitAwaiter WaitFor(std::shared_ptr<AsyncOperation> op) {
    Wait w;
    w.kind = Wait::Kind::Operation;
    w.operation = std::move(op);
    return {std::move(w)};
}
WaitAwaiter WaitFor(SequenceHandle seq) {
    Wait w;
    w.kind = Wait::Kind::Sequence;
    w.sequence = std::move(seq);
    return {std::move(w)};
}
WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    Wait w;
    w.kind = Wait::Kind::Until;
    w.predicate = std::move(predicate);
    return {std::move(w)};
}

}  // namespace platform
