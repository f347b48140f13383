/*
 * Runs the engine with waiters supplied by the tests and checks how the gap before a deadline is
 * shared out among them. A waiter is given a deadline and returns true when it used its turn, or
 * false when it had nothing to wait on. Run and WaitUntil call the waiters, Step does not. The
 * waiters note their calls in locals captured by reference, which the checks read once the engine
 * call has returned.
 */
#include "platform/loop/engine.h"

#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using WaitClock = Engine::WaitClock;

namespace {

struct Call {
    std::uint64_t frame;
    WaitClock::time_point at;
    WaitClock::time_point deadline;
};

using EngineWaiters = EngineFixture;

}  // namespace

TEST_F(EngineWaiters, RunHandsTheTimeBetweenFramesToTheWaiterUpToTheNextFrame) {
    // At 50 frames a second a frame may take 20 ms, which is the bound the deadline check below
    // adds to a frame's start.
    engine().SetTargetFrameRate(50);
    std::vector<WaitClock::time_point> frameStarts;
    std::vector<Call> calls;
    engine().Phase(FramePhase::Input).Add([&] { frameStarts.push_back(WaitClock::now()); });
    engine().Phase(FramePhase::Update).Add([&] {
        // The count is already 4 while the fourth frame runs, so quitting here gives four frame
        // starts but only three gaps, after frames 1 to 3. Run hands back the 3.
        if (engine().FrameCount() == 4) engine().Quit(3);
    });
    engine().AddWaiter([&](WaitClock::time_point deadline) {
        calls.push_back({engine().FrameCount(), WaitClock::now(), deadline});
        std::this_thread::sleep_for(2ms);
        return true;
    });
    EXPECT_EQ(engine().Run(), 3);

    ASSERT_EQ(frameStarts.size(), 4u);
    ASSERT_FALSE(calls.empty());
    for (const auto& call : calls) {
        // Frames count from 1 and frameStarts from 0: for a call after frame 2, frameStarts[1] is
        // the start of that frame and frameStarts[2] the start of the next. These two asserts keep
        // both indices inside the four entries.
        ASSERT_GE(call.frame, 1u);
        ASSERT_LE(call.frame, 3u);
        // Called after its frame, with the start of the next as deadline,
        // and the next frame does not start before it.
        EXPECT_GE(call.at, frameStarts[call.frame - 1]);
        EXPECT_GT(call.deadline, frameStarts[call.frame - 1]);
        EXPECT_LE(call.deadline, frameStarts[call.frame - 1] + 20ms);
        EXPECT_GE(frameStarts[call.frame], call.deadline);
    }
    // A waiter that returns early is called again until the deadline.
    EXPECT_GT(calls.size(), 3u);
}

TEST_F(EngineWaiters, StepNeverWaits) {
    int calls = 0;
    engine().AddWaiter([&](WaitClock::time_point) { return ++calls > 0; });
    EngineFixture::Frames(5);
    EXPECT_EQ(calls, 0);
}

TEST_F(EngineWaiters, WaiterWithNothingToWaitOnLeavesItsTurnToTheOthersOrToASleep) {
    int idle = 0;
    std::vector<Call> busy;
    const auto idleId = engine().AddWaiter([&](WaitClock::time_point) {
        ++idle;
        return false;
    });
    const auto busyId = engine().AddWaiter([&](WaitClock::time_point deadline) {
        busy.push_back({0, WaitClock::now(), deadline});
        std::this_thread::sleep_until(deadline);
        return true;
    });
    const auto deadline = WaitClock::now() + 30ms;
    engine().WaitUntil(deadline);
    EXPECT_GE(WaitClock::now(), deadline);
    // Asked once; the other shared the first turn of a millisecond, then
    // had the rest.
    EXPECT_EQ(idle, 1);
    ASSERT_EQ(busy.size(), 2u);
    EXPECT_LE(busy[0].deadline, busy[0].at + 1ms);
    EXPECT_EQ(busy[1].deadline, deadline);

    // Alone and with nothing to wait on, the gap is slept.
    engine().RemoveWaiter(busyId);
    const auto later = WaitClock::now() + 20ms;
    engine().WaitUntil(later);
    EXPECT_GE(WaitClock::now(), later);
    // One more question for the second wait: answering false costs a waiter the rest of that wait,
    // not its place.
    EXPECT_EQ(idle, 2);
    engine().RemoveWaiter(idleId);
}

TEST_F(EngineWaiters, RemovedWaiterIsNotCalledAgainEvenInTheSameGap) {
    int first = 0, second = 0;
    // Declared ahead of the first waiter, whose lambda captures it by reference. The real id is
    // stored before WaitUntil makes the first call.
    SubscriptionId secondId = 0;
    engine().AddWaiter([&](WaitClock::time_point deadline) {
        ++first;
        engine().RemoveWaiter(secondId);
        std::this_thread::sleep_until(deadline);
        return true;
    });
    secondId = engine().AddWaiter([&](WaitClock::time_point) { return ++second > 0; });
    engine().WaitUntil(WaitClock::now() + 10ms);
    EXPECT_GE(first, 1);
    EXPECT_EQ(second, 0);
}
