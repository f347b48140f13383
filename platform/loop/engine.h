#pragma once
// The frame loop. Step(dt) advances exactly one frame, so tests drive time
// explicitly; Run() is the real loop that waits for the target frame rate.

#include "platform/event/multicast.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum class FramePhase { Input, Update, Routines, LateUpdate, EndOfFrame, Count };

class Engine {
public:
    static Engine& Instance();

    // Frame clock, scaled by TimeScale. Kept in double so long runs keep
    // their precision; the float forms are for game code that works in float.
    double Time() const { return time_; }
    float TimeF() const { return static_cast<float>(time_); }
    float DeltaTime() const { return delta_; }
    float UnscaledDeltaTime() const { return unscaledDelta_; }
    // Unscaled time since start (measured in Run, summed in Step).
    double RealTime() const { return realTime_; }
    std::uint64_t FrameCount() const { return frameCount_; }

    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }

    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    bool RunInBackground() const { return runInBackground_; }
    void SetRunInBackground(bool value) { runInBackground_ = value; }

    // Each phase of a frame runs its subscribers in order.
    Multicast<>& Phase(FramePhase phase) { return phases_[static_cast<int>(phase)]; }

    // One frame: advances the clocks by dt (real time by realDt, or dt when
    // negative) and runs every phase in order.
    void Step(float dt, double realDt = -1.0);
    // Steps frames of dt until at least `seconds` of frame time have passed.
    void Advance(double seconds, float dt);

    // Runs frames at the target rate until Quit is asked for; returns the exit code.
    int Run();

    // Between two frames of Run the time goes to the waiters instead of a
    // sleep: each blocks until something of its own happens or the deadline
    // passes, and answers false when it has nothing to wait on. With more
    // than one, each gets turns of at most a millisecond. Step never waits.
    using WaitClock = std::chrono::steady_clock;
    using Waiter = std::function<bool(WaitClock::time_point deadline)>;
    SubscriptionId AddWaiter(Waiter waiter);
    void RemoveWaiter(SubscriptionId id);
    // What Run does between frames: the waiters, then a sleep for what is left.
    void WaitUntil(WaitClock::time_point deadline);
    // Safe from a signal handler: the current frame finishes first.
    void Quit(int exitCode = 0);
    bool QuitRequested() const { return quit_.load(); }

    // Back to frame 0 with no phase subscribers (tests).
    void Reset();

private:
    Engine() = default;

    double time_ = 0.0;
    double realTime_ = 0.0;
    float delta_ = 0.0f;
    float unscaledDelta_ = 0.0f;
    float timeScale_ = 1.0f;
    std::uint64_t frameCount_ = 0;
    int targetFrameRate_ = 60;
    bool runInBackground_ = false;
    std::atomic<bool> quit_{false};
    std::atomic<int> exitCode_{0};
    Multicast<> phases_[static_cast<int>(FramePhase::Count)];
    struct WaiterSlot {
        SubscriptionId id;
        Waiter wait;
        bool alive;
    };
    std::vector<std::shared_ptr<WaiterSlot>> waiters_;
    SubscriptionId lastWaiterId_ = 0;
};
