#pragma once
// The base of every scene component. The scene calls the lifecycle hooks:
// Awake once when the object is first active, OnEnable/OnDisable as the
// component or its object turns on and off, Start once before the first
// Update, Update and LateUpdate every frame while active and enabled, then
// OnGUI in the immediate-mode pass (platform/scene/gui.h), OnDestroy when it
// is destroyed.

#include "platform/routine/routines.h"
#include "platform/scene/ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Scene {

class Node;
class World;

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    // A copy (instantiation) keeps the field values, not the identity.
    Component(const Component& other) : std::enable_shared_from_this<Component>(), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    Node* GetNode() const { return node_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Active in the hierarchy and enabled: its hooks run.
    bool IsActiveAndEnabled() const { return enableCalled_; }
    bool IsDestroyed() const { return destroyed_; }
    // The order components entered the scene; Update runs in this order.
    std::uint64_t CreationOrder() const { return order_; }

    // A routine hosted by this component: it stops when the object is
    // deactivated or destroyed (disabling the component alone does not).
    RoutineHandle StartRoutine(Task task);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Delayed calls by name; a later call of the same name runs separately.
    void Invoke(std::string name, float delay, std::function<void()> call);
    void InvokeRepeating(std::string name, float delay, float period, std::function<void()> call);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Appends this component's visible state to a tree dump, as " key=value"
    // fragments; components that show nothing add nothing.
    virtual void Describe(std::string& out) const { (void)out; }

private:
    friend class Node;
    friend class World;
    using Cloner = std::shared_ptr<Component> (*)(const Component&);

    Node* node_ = nullptr;
    Cloner cloner_ = nullptr;
    std::uint64_t order_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool destroyQueued_ = false;
    bool registered_ = false;
    bool hostsRoutines_ = false;
    bool wantsUpdate_ = false;
    bool wantsLateUpdate_ = false;
    bool wantsGui_ = false;
};

}  // namespace Scene
