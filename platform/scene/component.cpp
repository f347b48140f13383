/*
 * Handles a component's on/off state, its routines and its delayed calls. Routines go to the
 * shared scheduler with the component as their owner; delayed calls go into the world's list,
 * which is later searched by owner and, where given, by name.
 */
#include "platform/scene/component.h"

#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/node.h"
#include "platform/scene/world.h"

namespace Scene {

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled || destroyed_) return;
    enabled_ = enabled;
    if (!node_ || !node_->ActiveInHierarchy() || !awoken_) return;
    if (enabled && !enableCalled_) {
        // Set before the hook runs, so an OnEnable that calls SetEnabled(false) gets its matching
        // OnDisable.
        enableCalled_ = true;
        OnEnable();
    } else if (!enabled && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Task task) {
    if (destroyed_ || !node_ || !node_->ActiveInHierarchy()) {
        Log::Warning("Scene: a routine cannot start on \"{}\" while it is inactive", node_ ? node_->Name() : "");
        return {};
    }
    // Raised before Start, which runs the task at once: a StopAllRoutines during that first
    // stretch does nothing while the flag is down.
    hostsRoutines_ = true;
    return Routines::Shared().Start(std::move(task), this);
}

void Component::StopRoutine(RoutineHandle handle) { Routines::Shared().Stop(handle); }

void Component::StopAllRoutines() {
    if (hostsRoutines_) Routines::Shared().StopOwner(this);
    hostsRoutines_ = false;
}

void Component::Invoke(std::string name, float delay, std::function<void()> call) {
    InvokeRepeating(std::move(name), delay, -1.0f, std::move(call));
}

void Component::InvokeRepeating(std::string name, float delay, float period, std::function<void()> call) {
    if (destroyed_ || !call) return;
    auto& world = World::Instance();
    // The weak owner does not keep the component alive. A negative delay counts as 0: at time 10,
    // a delay of -2 is due at 10.
    world.delayed_.push_back({weak_from_this(), std::move(name), Engine::Instance().Time() + std::max(0.0f, delay),
                              period, std::move(call), false});
}

void Component::CancelInvoke(const std::string& name) {
    for (auto& d : World::Instance().delayed_) {
        // Only marks the entry, so the list is not reshaped here.
        if (!d.cancelled && d.name == name && d.owner.lock().get() == this) d.cancelled = true;
    }
}

void Component::CancelInvoke() {
    for (auto& d : World::Instance().delayed_) {
        if (!d.cancelled && d.owner.lock().get() == this) d.cancelled = true;
    }
}

bool Component::IsInvoking(const std::string& name) const {
    for (auto& d : World::Instance().delayed_) {
        if (!d.cancelled && d.name == name && d.owner.lock().get() == this) return true;
    }
    return false;
}

}  // namespace Scene
