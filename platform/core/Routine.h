#pragma once
// Resumable per-frame routines as C++20 coroutines. A routine is hosted by a component: it runs
// synchronously until its first wait, is resumed by the world's routine phase (after the frame's
// updates), and ends when it returns, throws (logged), is stopped, or its host is destroyed or
// deactivated.
//
//   plat::Routine blink(...) { co_await plat::nextFrame(); co_await plat::seconds(0.5f); ... }
//   component->startRoutine(blink(...));
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "platform/core/Handle.h"

namespace plat {

class Component;
class World;
struct RoutineState;

enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds, Until, Child };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        std::int64_t waitFrame = 0; // frame in which the wait began
        double waitUntil = 0;       // for the seconds waits
        std::function<bool()> predicate;
        std::shared_ptr<RoutineState> child;
        std::exception_ptr error;
        RoutineState* state = nullptr; // set when started

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    Handle release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine starts it as a child (same host) and resumes the awaiting one when it ends.
    struct ChildAwaiter {
        Handle child; // owned until started
        explicit ChildAwaiter(Handle h) : child(h) {}
        ChildAwaiter(ChildAwaiter&& o) noexcept : child(std::exchange(o.child, {})) {}
        ~ChildAwaiter() {
            if (child) child.destroy();
        }
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter(release()); }

private:
    Handle h_;
};

// A started routine, as the scheduler keeps it.
struct RoutineState {
    Routine::Handle handle;
    std::shared_ptr<LifeToken> hostToken; // the host component's life token
    Component* host = nullptr;
    bool done = false;
    bool cancelled = false;
    bool running = false;
    std::weak_ptr<RoutineState> waiter; // a parent awaiting this one
    ~RoutineState();
};

// Weak reference to a started routine, for stopRoutine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool isRunning() const {
        auto s = state_.lock();
        return s && !s->done && !s->cancelled;
    }
    std::shared_ptr<RoutineState> lock() const { return state_.lock(); }

private:
    std::weak_ptr<RoutineState> state_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;
    explicit WaitAwaiter(WaitKind k, double s = 0, std::function<bool()> p = {})
        : kind(k), seconds(s), predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
} // namespace detail

// Resume in the next frame, after that frame's updates.
inline detail::WaitAwaiter nextFrame() {
    return detail::WaitAwaiter(WaitKind::NextFrame);
}
// Resume in the first frame in which `s` seconds of scaled time have passed (never in this frame).
inline detail::WaitAwaiter seconds(float s) {
    return detail::WaitAwaiter(WaitKind::ScaledSeconds, s);
}
// As seconds, in real (unscaled, wall) time.
inline detail::WaitAwaiter secondsRealtime(float s) {
    return detail::WaitAwaiter(WaitKind::RealSeconds, s);
}
// Resume in the first later frame in which `pred` holds.
inline detail::WaitAwaiter until(std::function<bool()> pred) {
    return detail::WaitAwaiter(WaitKind::Until, 0, std::move(pred));
}

} // namespace plat
