#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace platform {

class Component;
struct SequenceState;
using SequenceHandle = std::shared_ptr<SequenceState>;

// Something that finishes in a later frame (an HTTP request, an ad, a backend call).
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    bool isDone() const { return done_; }
    // Called by the service that owns the operation, on the main thread, between frames.
    void Complete() { done_ = true; }

private:
    bool done_ = false;
};

// What a suspended sequence waits for.
struct Wait {
    enum class Kind { None, GameSeconds, RealSeconds, EndOfFrame, NextFrame, Operation, Sequence, Until };
    Kind kind = Kind::None;
    double until = 0;       // clock value for the two timed kinds
    long long frame = 0;    // frame index after which a NextFrame wait is over
    std::shared_ptr<AsyncOperation> operation;
    SequenceHandle sequence;
    std::function<bool()> predicate;
};

// The return type of a timed sequence: a C++20 coroutine run by the world's scheduler on behalf of a
// component. Write one as a member function returning Sequence and start it with Component::StartCoroutine.
class Sequence {
public:
    struct promise_type {
        Wait wait;
        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    ~Sequence();
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// Shared state of a started sequence. Stopping keeps the coroutine where it stands; starting it again goes on
// from there. The coroutine frame is destroyed when the state goes (its component is destroyed, its object is
// deactivated, or the sequence ends).
struct SequenceState {
    Sequence::Handle coroutine;
    Component* owner = nullptr;
    bool running = false;
    bool done = false;
    ~SequenceState();
};

// Awaitables. Each stores its wait in the promise of the suspended sequence.
struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

WaitAwaiter WaitSeconds(double gameSeconds);
WaitAwaiter WaitRealSeconds(double realSeconds);
WaitAwaiter WaitEndOfFrame();
WaitAwaiter WaitFrame();
WaitAwaiter WaitFor(std::shared_ptr<AsyncOperation> operation);
WaitAwaiter WaitFor(SequenceHandle sequence);
WaitAwaiter WaitUntil(std::function<bool()> predicate);

// A reusable wait of a fixed length of real time (the game's per-second clock keeps one).
struct WaitForSecondsRealtime {
    double seconds;
};
inline WaitAwaiter operator co_await(const WaitForSecondsRealtime& w) { return WaitRealSeconds(w.seconds); }

}  // namespace platform
