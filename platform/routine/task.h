#pragma once
// Resumable routines as C++20 coroutines.
//
//   Task Countdown() { co_await Seconds(3); Fire(); }
//   RoutineHandle h = Routines::Shared().Start(Countdown());
//
// A started routine runs at once up to its first wait. Waits: NextFrame,
// Seconds (frame clock), RealSeconds (unscaled), Until(predicate), and another
// Task (runs nested, the caller resumes when it ends). An exception ends the
// routine and is logged; it travels through nested Tasks like a normal error,
// so a caller may catch it.
// g++ 12 miscompiles a lambda with captures inside a co_await expression:
// build the predicate in a local first.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

class Routines;
struct RoutineState;

class Task {
public:
    struct promise_type {
        RoutineState* routine = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Destroy(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }

    // Awaiting a Task runs it nested inside the awaiting routine.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            child.promise().routine = parent.promise().routine;
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };
    Awaiter operator co_await() const& noexcept { return Awaiter{handle_}; }

private:
    friend class Routines;
    Handle Release() { return std::exchange(handle_, {}); }
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, NextFrame, Seconds, RealSeconds, Until } kind = Kind::None;
    std::uint64_t frame = 0;  // the frame it suspended in
    double until = 0.0;       // Seconds / RealSeconds target
    std::function<bool()> predicate;

    static RoutineWait Of(Kind kind) {
        RoutineWait wait;
        wait.kind = kind;
        return wait;
    }
};

struct RoutineState {
    std::uint64_t id = 0;
    const void* owner = nullptr;
    Task::Handle root;
    std::coroutine_handle<> leaf;  // the innermost suspended coroutine
    RoutineWait wait;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};

namespace RoutineDetail {
// For awaitables of other modules (a web request): records what the
// suspended coroutine waits for in its routine.
void Suspend(RoutineState* routine, std::coroutine_handle<> leaf, RoutineWait wait);
}

// Resumes on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        RoutineDetail::Suspend(h.promise().routine, h, RoutineWait::Of(RoutineWait::Kind::NextFrame));
    }
    void await_resume() const noexcept {}
};

namespace RoutineDetail {
// Records a timed wait: `seconds` from now on the frame clock, or on the
// unscaled real-time clock.
void SuspendTimed(RoutineState* routine, std::coroutine_handle<> leaf, RoutineWait::Kind kind, double seconds);

template <RoutineWait::Kind K>
struct TimedWait {
    double seconds;
    explicit TimedWait(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        SuspendTimed(h.promise().routine, h, K, seconds);
    }
    void await_resume() const noexcept {}
};
}  // namespace RoutineDetail

// Resumes on the first later frame at which `seconds` of frame time have
// passed; 0 or less means the next frame.
using Seconds = RoutineDetail::TimedWait<RoutineWait::Kind::Seconds>;
// As Seconds, on the unscaled real-time clock.
using RealSeconds = RoutineDetail::TimedWait<RoutineWait::Kind::RealSeconds>;

// Goes on at once when the predicate already holds; otherwise checks it once
// per frame and resumes on the first frame it holds.
struct Until {
    std::function<bool()> predicate;
    explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return !predicate || predicate(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        RoutineWait wait = RoutineWait::Of(RoutineWait::Kind::Until);
        wait.predicate = std::move(predicate);
        RoutineDetail::Suspend(h.promise().routine, h, std::move(wait));
    }
    void await_resume() const noexcept {}
};

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};
