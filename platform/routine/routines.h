#pragma once
// The scheduler of resumable routines. It resumes waiting routines once per
// frame, in the frame loop's Routines phase, in the order they were started.

#include "platform/event/multicast.h"
#include "platform/routine/task.h"

#include <memory>
#include <vector>

class Routines {
public:
    static Routines& Shared();

    Routines();
    ~Routines();
    Routines(const Routines&) = delete;
    Routines& operator=(const Routines&) = delete;

    // Runs the task at once up to its first wait. An owner groups routines so
    // they can be stopped together (a scene object's components).
    RoutineHandle Start(Task task, const void* owner = nullptr);
    // Cancels a routine; a routine may stop itself (it ends at its next wait).
    void Stop(RoutineHandle handle);
    void StopOwner(const void* owner);
    void StopAll();
    bool IsRunning(RoutineHandle handle) const;
    std::size_t Count() const;

    // Resumes every routine whose wait is over (the frame loop calls it).
    void Tick();

    // Hooks the scheduler into the engine's Routines phase.
    void AttachToEngine();
    void DetachFromEngine();

private:
    friend void RoutineDetail::Suspend(RoutineState*, std::coroutine_handle<>, RoutineWait);
    void Resume(RoutineState& state, std::coroutine_handle<> handle);
    void Sweep();

    std::vector<std::unique_ptr<RoutineState>> routines_;
    std::uint64_t lastId_ = 0;
    SubscriptionId engineHook_ = 0;
    bool attached_ = false;
    int depth_ = 0;
};
