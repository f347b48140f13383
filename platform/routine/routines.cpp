#include "platform/routine/routines.h"

#include "platform/log/log.h"
#include "platform/loop/engine.h"

#include <algorithm>

std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& promise = h.promise();
    if (promise.continuation) return promise.continuation;
    // The root finished: its routine is over.
    if (promise.routine) promise.routine->finished = true;
    return std::noop_coroutine();
}

namespace RoutineDetail {
void Suspend(RoutineState* routine, std::coroutine_handle<> leaf, RoutineWait wait) {
    if (!routine) return;  // awaited outside a started routine: stays suspended
    wait.frame = Engine::Instance().FrameCount();
    routine->leaf = leaf;
    routine->wait = std::move(wait);
}
}  // namespace RoutineDetail

void RoutineDetail::SuspendTimed(RoutineState* routine, std::coroutine_handle<> leaf, RoutineWait::Kind kind,
                                 double seconds) {
    RoutineWait wait = RoutineWait::Of(kind);
    const auto& engine = Engine::Instance();
    wait.until = (kind == RoutineWait::Kind::RealSeconds ? engine.RealTime() : engine.Time()) + seconds;
    Suspend(routine, leaf, std::move(wait));
}

namespace {
// A sweep was asked for while a routine ran, so it waits for the next one.
bool sweepDeferred = false;
// Inside Sweep: a sweep asked for meanwhile runs as one more pass.
bool sweeping = false;
}  // namespace

Routines& Routines::Shared() {
    static Routines shared;
    return shared;
}

Routines::Routines() = default;

Routines::~Routines() {
    for (auto& r : routines_) {
        if (r->root) r->root.destroy();
    }
}

void Routines::AttachToEngine() {
    if (attached_) return;
    attached_ = true;
    engineHook_ = Engine::Instance().Phase(FramePhase::Routines).Add([this] { Tick(); });
}

void Routines::DetachFromEngine() {
    if (!attached_) return;
    attached_ = false;
    Engine::Instance().Phase(FramePhase::Routines).Remove(engineHook_);
}

RoutineHandle Routines::Start(Task task, const void* owner) {
    auto handle = task.Release();
    if (!handle) return {};
    auto state = std::make_unique<RoutineState>();
    state->id = ++lastId_;
    state->owner = owner;
    state->root = handle;
    state->leaf = handle;
    handle.promise().routine = state.get();
    RoutineState& ref = *state;
    routines_.push_back(std::move(state));
    RoutineHandle result{ref.id};
    Resume(ref, handle);
    // Only this run can have finished a routine or deferred a sweep since
    // the last one; a sweep per start would visit every waiting routine.
    if (ref.finished || sweepDeferred) Sweep();
    return result;
}

void Routines::Resume(RoutineState& state, std::coroutine_handle<> handle) {
    state.wait = RoutineWait();
    state.running = true;
    ++depth_;
    handle.resume();
    --depth_;
    state.running = false;
    auto& promise = state.root.promise();
    if (state.root.done()) {
        state.finished = true;
        if (promise.error) {
            try {
                std::rethrow_exception(promise.error);
            } catch (const std::exception& e) {
                Log::Exception("in a routine", "Routine error: {}", e.what());
            } catch (...) {
                Log::Exception("in a routine", "Routine error: unknown exception");
            }
        }
    }
    if (state.stopRequested) state.finished = true;
}

void Routines::Stop(RoutineHandle handle) {
    for (auto& r : routines_) {
        if (r->id == handle.id && !r->finished) {
            r->stopRequested = true;
            if (!r->running) r->finished = true;
        }
    }
    Sweep();
}

void Routines::StopOwner(const void* owner) {
    if (!owner) return;
    for (auto& r : routines_) {
        if (r->owner == owner && !r->finished) {
            r->stopRequested = true;
            if (!r->running) r->finished = true;
        }
    }
    Sweep();
}

void Routines::StopAll() {
    for (auto& r : routines_) {
        r->stopRequested = true;
        if (!r->running) r->finished = true;
    }
    Sweep();
}

bool Routines::IsRunning(RoutineHandle handle) const {
    return std::any_of(routines_.begin(), routines_.end(),
                       [&](const auto& r) { return r->id == handle.id && !r->finished; });
}

std::size_t Routines::Count() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(),
                                                  [](const auto& r) { return !r->finished; }));
}

void Routines::Sweep() {
    // Frames are destroyed only when no routine is executing, so a routine
    // that stops itself or another is never freed under its own feet.
    // A frame's destruction runs its locals' destructors, which may stop or
    // start routines in turn: frames are destroyed only once the list no
    // longer holds them, and what they stop is swept by one more pass.
    if (depth_ > 0 || sweeping) {
        sweepDeferred = true;
        return;
    }
    sweeping = true;
    do {
        sweepDeferred = false;
        std::vector<std::unique_ptr<RoutineState>> done;
        for (auto& r : routines_)
            if (r->finished) done.push_back(std::move(r));
        std::erase(routines_, nullptr);
        for (auto& r : done)
            if (r->root) r->root.destroy();
    } while (sweepDeferred);
    sweeping = false;
}

void Routines::Tick() {
    auto& engine = Engine::Instance();
    const std::uint64_t frame = engine.FrameCount();
    // Routines started during this pass wait for a later frame anyway; index
    // access keeps working while Start appends.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count && i < routines_.size(); ++i) {
        RoutineState& r = *routines_[i];
        if (r.finished || r.running) continue;
        bool ready = false;
        switch (r.wait.kind) {
            case RoutineWait::Kind::None: break;
            case RoutineWait::Kind::NextFrame: ready = frame > r.wait.frame; break;
            case RoutineWait::Kind::Seconds: ready = frame > r.wait.frame && engine.Time() >= r.wait.until - 1e-9; break;
            case RoutineWait::Kind::RealSeconds:
                ready = frame > r.wait.frame && engine.RealTime() >= r.wait.until - 1e-9;
                break;
            case RoutineWait::Kind::Until:
                if (frame > r.wait.frame) {
                    try {
                        ready = r.wait.predicate && r.wait.predicate();
                    } catch (const std::exception& e) {
                        Log::Exception("in a routine's wait condition", "Routine error: {}", e.what());
                        r.finished = true;
                    }
                }
                break;
        }
        if (ready && !r.finished) Resume(r, r.leaf);
    }
    Sweep();
}
