/*
 * Advances frames: Step moves the clocks and then invokes the phases, while Run and Advance call
 * Step repeatedly. Run measures steady time, passes it to Step, then gives the rest of the frame
 * to WaitUntil. Quit only stores atomics that Run and WaitUntil poll, so a frame already begun
 * completes.
 */
#include "platform/loop/engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

Engine& Engine::Instance() {
    static Engine engine;
    return engine;
}

void Engine::Step(float dt, double realDt) {
    if (dt < 0.0f) dt = 0.0f;
    ++frameCount_;
    unscaledDelta_ = dt;
    delta_ = dt * timeScale_;
    time_ += delta_;
    // A negative realDt falls back to the unscaled dt: Step(0.1) at time scale 0.5 adds 0.05 to
    // time_ but 0.1 to realTime_.
    realTime_ += realDt < 0.0 ? dt : realDt;
    for (auto& phase : phases_) phase.Invoke();
}

void Engine::Advance(double seconds, float dt) {
    // The end is in scaled time, so at time scale 0.5 Advance(1, 0.1) takes 20 steps, not 10. The
    // 1e-9 slack stops rounding from costing an extra frame.
    const double end = time_ + seconds;
    while (time_ + 1e-9 < end && dt > 0.0f) Step(dt);
}

int Engine::Run() {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!quit_.load()) {
        const auto frameStart = Clock::now();
        const double elapsed = std::chrono::duration<double>(frameStart - last).count();
        last = frameStart;
        // The first frame and frames after a long stall still advance sensibly.
        const double fps = targetFrameRate_ > 0 ? targetFrameRate_ : 60.0;
        // Frame 0 has no earlier frame to measure, so it gets one nominal frame. Later a 2 s stall
        // gives dt = 1/3, while real time still receives the full 2 s.
        const float dt = frameCount_ == 0 ? static_cast<float>(1.0 / fps)
                                          : static_cast<float>(std::min(elapsed, 1.0 / 3.0));
        Step(dt, frameCount_ == 0 ? 1.0 / fps : elapsed);
        if (quit_.load()) break;
        const auto target = frameStart + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(1.0 / fps));
        WaitUntil(target);
    }
    return exitCode_.load();
}

SubscriptionId Engine::AddWaiter(Waiter waiter) {
    waiters_.push_back(std::make_shared<WaiterSlot>(WaiterSlot{++lastWaiterId_, std::move(waiter), true}));
    return lastWaiterId_;
}

void Engine::RemoveWaiter(SubscriptionId id) {
    std::erase_if(waiters_, [id](const std::shared_ptr<WaiterSlot>& slot) {
        if (slot->id != id) return false;
        // Erasing is not enough: WaitUntil may be walking its own copy of the list, which shares
        // this slot and checks the flag.
        slot->alive = false;
        return true;
    });
}

void Engine::WaitUntil(WaitClock::time_point deadline) {
    // A waiter may remove itself (or another) while it runs.
    auto active = waiters_;
    while (!active.empty() && !quit_.load()) {
        const auto now = WaitClock::now();
        if (now >= deadline) return;
        const auto turn = active.size() > 1 ? std::min(deadline, now + std::chrono::milliseconds(1)) : deadline;
        // A waiter that answers false leaves only this local copy, so it is asked again in the
        // next wait.
        std::erase_if(active, [turn](const std::shared_ptr<WaiterSlot>& slot) {
            return !slot->alive || !slot->wait(turn);
        });
    }
    if (!quit_.load()) std::this_thread::sleep_until(deadline);
}

void Engine::Quit(int exitCode) {
    exitCode_.store(exitCode);
    quit_.store(true);
}

// lastWaiterId_ keeps counting, so an id from before the reset cannot remove a later waiter.
void Engine::Reset() {
    time_ = 0.0;
    realTime_ = 0.0;
    delta_ = 0.0f;
    unscaledDelta_ = 0.0f;
    timeScale_ = 1.0f;
    frameCount_ = 0;
    targetFrameRate_ = 60;
    runInBackground_ = false;
    quit_.store(false);
    exitCode_.store(0);
    for (auto& phase : phases_) phase.Clear();
    for (auto& slot : waiters_) slot->alive = false;
    waiters_.clear();
}
