/*
 * Runs coroutine tasks on the shared scheduler and checks in which frame each step happens. Start
 * runs a task at once up to its first wait; from then on Frames steps the engine, which resumes
 * the routines whose wait is over. The tasks report through references to the test's locals, so
 * those must live for as long as the routine can still be resumed.
 */
#include "platform/log/log.h"
#include "platform/routine/routines.h"
#include "tests/support/engine_fixture.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class RoutinesTest : public EngineFixture {};

Task Steps(std::vector<std::string>& trace) {
    trace.push_back("start");
    co_await NextFrame{};
    trace.push_back("frame");
    co_await Seconds(0.0);
    trace.push_back("zero");
    co_await Seconds(1.0);
    trace.push_back("second");
}

TEST_F(RoutinesTest, RunsToFirstWaitAtOnceThenOncePerWait) {
    std::vector<std::string> trace;
    auto h = Routines::Shared().Start(Steps(trace));
    EXPECT_EQ(trace, (std::vector<std::string>{"start"}));
    Frames(1, 0.25f);
    EXPECT_EQ(trace.back(), "frame");
    Frames(1, 0.25f);  // zero seconds means the next frame
    EXPECT_EQ(trace.back(), "zero");
    // The wait began in the frame that logged "zero". Steps of 0.25 are exact in binary, so the
    // fourth one reaches 1.0 precisely.
    Frames(3, 0.25f);  // 0.75 s of the 1 s wait
    EXPECT_EQ(trace.back(), "zero");
    EXPECT_TRUE(Routines::Shared().IsRunning(h));
    Frames(1, 0.25f);
    EXPECT_EQ(trace.back(), "second");
    EXPECT_FALSE(Routines::Shared().IsRunning(h));
}

Task Counter(int& n) {
    for (;;) {
        ++n;
        co_await NextFrame{};
    }
}

TEST_F(RoutinesTest, StopCancelsAndFreesTheRoutine) {
    int n = 0;
    auto h = Routines::Shared().Start(Counter(n));
    Frames(2);
    // One count comes from Start itself and two from the frames.
    EXPECT_EQ(n, 3);
    Routines::Shared().Stop(h);
    Frames(2);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(Routines::Shared().Count(), 0u);
}

Task Throws(int& reached) {
    // The wait moves the throw out of Start and into a frame, where the scheduler or an awaiting
    // task has to deal with it.
    co_await NextFrame{};
    throw std::runtime_error("boom");
    reached = 1;
}

TEST_F(RoutinesTest, AnErrorEndsOnlyThatRoutineAndIsLogged) {
    Log::Capture capture;
    int reached = 0, n = 0;
    Routines::Shared().Start(Throws(reached));
    auto other = Routines::Shared().Start(Counter(n));
    Frames(3);
    EXPECT_TRUE(capture.Contains("Routine error: boom"));
    EXPECT_EQ(reached, 0);
    EXPECT_TRUE(Routines::Shared().IsRunning(other));
    // One count at the start plus three frames: the error in the first frame did not cost the
    // other routine a turn.
    EXPECT_EQ(n, 4);
}

Task Child(std::vector<std::string>& trace) {
    trace.push_back("child");
    co_await NextFrame{};
    trace.push_back("child done");
}

Task Parent(std::vector<std::string>& trace) {
    co_await Child(trace);
    trace.push_back("parent");
}

TEST_F(RoutinesTest, NestedTaskResumesItsCallerWhenItEnds) {
    std::vector<std::string> trace;
    Routines::Shared().Start(Parent(trace));
    // No frame has passed yet, so awaiting a task runs it at once, inside Start, up to its own
    // first wait.
    EXPECT_EQ(trace, (std::vector<std::string>{"child"}));
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"child", "child done", "parent"}));
}

Task CatchesChild(std::string& caught) {
    try {
        int reached = 0;
        // The exception is thrown a frame later but comes out at this co_await, inside the try.
        // The local lives in this coroutine's frame, so the child's reference to it stays valid
        // across the wait.
        co_await Throws(reached);
    } catch (const std::exception& e) {
        caught = e.what();
    }
}

TEST_F(RoutinesTest, ErrorOfANestedTaskReachesItsCaller) {
    std::string caught;
    Log::Capture capture;
    Routines::Shared().Start(CatchesChild(caught));
    Frames(1);
    EXPECT_EQ(caught, "boom");
    EXPECT_FALSE(capture.ContainsPart("Routine error"));
}

Task WaitsFor(bool& flag, int& resumed) {
    // The flag is captured by reference, so the predicate sees the test change it between frames.
    auto predicate = [&flag] { return flag; };
    co_await Until(predicate);
    ++resumed;
}

TEST_F(RoutinesTest, UntilChecksEachFrameAndGoesOnAtOnceWhenItHolds) {
    bool flag = false;
    int resumed = 0;
    Routines::Shared().Start(WaitsFor(flag, resumed));
    Frames(2);
    EXPECT_EQ(resumed, 0);
    flag = true;
    Frames(1);
    EXPECT_EQ(resumed, 1);
    Routines::Shared().Start(WaitsFor(flag, resumed));
    // The condition already held, so the task ran to its end within Start, without a frame.
    EXPECT_EQ(resumed, 2);
}

// The handle comes in by reference because it does not exist yet when the task is made. Start runs
// the task to its first wait and returns, and only then is self assigned; without that first wait,
// Stop would get an empty handle.
Task StopsItself(RoutineHandle& self, int& after) {
    co_await NextFrame{};
    Routines::Shared().Stop(self);
    ++after;  // runs on to the next wait, then ends
    co_await NextFrame{};
    ++after;
}

TEST_F(RoutinesTest, ARoutineMayStopItself) {
    RoutineHandle self;
    int after = 0;
    self = Routines::Shared().Start(StopsItself(self, after));
    Frames(3);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(Routines::Shared().IsRunning(self));
}

TEST_F(RoutinesTest, OwnerStopsItsRoutinesOnly) {
    int a = 0, b = 0;
    int ownerA = 0, ownerB = 0;
    // The owner is known by its address alone; the value of the int plays no part.
    Routines::Shared().Start(Counter(a), &ownerA);
    Routines::Shared().Start(Counter(b), &ownerB);
    Routines::Shared().StopOwner(&ownerA);
    Frames(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

// A routine's local whose destructor stops other routines, as a window's
// card stops its own animation when the reveal that holds it goes.
struct StopsOnDestroy {
    std::vector<RoutineHandle> others;
    ~StopsOnDestroy() {
        // Runs while the scheduler is destroying the holder's frame, so Stop is entered again from
        // within a stop.
        for (auto h : others) Routines::Shared().Stop(h);
    }
};

// The pointer is a parameter by value and so lives in the coroutine frame; destroying the frame
// releases it.
Task Holding([[maybe_unused]] std::shared_ptr<StopsOnDestroy> held) {
    for (;;) co_await NextFrame{};
}

// Destroying a stopped routine's frame runs such destructors: the routines
// they stop are freed too, by the same stop, and nothing is freed twice.
TEST_F(RoutinesTest, AFramesLocalsMayStopRoutinesWhileItIsDestroyed) {
    for (const bool all : {true, false}) {
        SCOPED_TRACE(all ? "stop all" : "stop one");
        int a = 0, b = 0;
        auto first = Routines::Shared().Start(Counter(a));
        auto second = Routines::Shared().Start(Counter(b));
        auto held = std::make_shared<StopsOnDestroy>();
        held->others = {first, second};
        // The move leaves the frame as the only owner. With a copy, held would keep the object
        // alive, and its destructor would not run during the stop.
        auto holder = Routines::Shared().Start(Holding(std::move(held)));
        if (all) Routines::Shared().StopAll();
        else Routines::Shared().Stop(holder);
        EXPECT_FALSE(Routines::Shared().IsRunning(first));
        EXPECT_FALSE(Routines::Shared().IsRunning(second));
        EXPECT_FALSE(Routines::Shared().IsRunning(holder));
        EXPECT_EQ(Routines::Shared().Count(), 0u);
        Frames(2);
        EXPECT_EQ(a, 1);
        EXPECT_EQ(b, 1);
    }
}

Task RealWait(int& done) {
    co_await RealSeconds(1.0);
    ++done;
}

TEST_F(RoutinesTest, RealSecondsIgnoresTimeScale) {
    int done = 0;
    engine().SetTimeScale(0.0f);
    Routines::Shared().Start(RealWait(done));
    // Nine steps make about 0.9 s of real time. The two that follow pass 1.0 with room to spare,
    // as 0.1f is not exact.
    Frames(9, 0.1f);
    EXPECT_EQ(done, 0);
    Frames(2, 0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(engine().Time(), 0.0);
}

}  // namespace
