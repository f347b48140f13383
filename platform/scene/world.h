#pragma once
// The scenes and the lifecycle of everything in them. Hooked into the frame
// loop: Start and Update in the Update phase (creation order), delayed calls
// after them, LateUpdate in the LateUpdate phase, and at the end of the frame
// deferred destruction, then scene-load completion.

#include "platform/event/multicast.h"
#include "platform/scene/node.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Scene {

// One loaded scene: a name and its root nodes in order.
class Level {
public:
    explicit Level(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    std::size_t RootCount() const { return roots_.size(); }
    Node* RootAt(std::size_t index) const { return index < roots_.size() ? roots_[index].get() : nullptr; }
    Node* FindRoot(std::string_view name) const;
    bool Persistent() const { return persistent_; }

private:
    friend class World;
    friend class Node;
    std::string name_;
    std::vector<std::shared_ptr<Node>> roots_;
    bool persistent_ = false;
};

class World {
public:
    static World& Instance();

    // Destroys everything at once, starts over with one empty scene and hooks
    // into the frame loop again (after Engine::Reset, tests call this).
    void Reset(std::string firstScene = "Main");
    void AttachToEngine();
    void DetachFromEngine();
    // Hooks in again when the engine was reset under us (tests that reset
    // only the engine still get their frames).
    void EnsureAttached();

    Level* ActiveLevel() const { return active_; }
    const std::string& ActiveSceneName() const { return active_->Name(); }
    Level* PersistentLevel() const { return persistent_.get(); }
    std::size_t LevelCount() const { return levels_.size(); }
    Level* LevelAt(std::size_t index) const { return index < levels_.size() ? levels_[index].get() : nullptr; }
    Level* FindLevel(std::string_view name) const;
    Level* AddLevel(std::string name);
    // Destroys a loaded scene with everything in it.
    bool RemoveLevel(Level* level);
    void SetActiveLevel(Level* level);

    // "/Root/a/b" or "Root/a/b": the first active root of that name in any
    // scene, then the path below it.
    Node* Find(std::string_view path) const;
    Node* FindWithTag(std::string_view tag) const;
    std::vector<Node*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // Every node of every scene, depth first.
    template <class F>
    void WalkAll(F&& visit, bool includeInactive = true) const;

    // End-of-frame work after destruction and scene loads.
    Multicast<>& OnEndOfFrame() { return endOfFrame_; }
    // Input handling after the frame's input is applied (the UI event system).
    Multicast<>& OnInput() { return input_; }

    // Counts for tests and benchmarks.
    std::size_t ComponentCount() const { return liveComponents_; }
    std::size_t NodeCount() const;

    // Frame phases (the engine hooks call these).
    void RunInput();
    void RunUpdate();
    void RunLateUpdate();
    void RunEndOfFrame();

private:
    friend class Node;
    friend class Component;
    friend void Scene::Destroy(Node*, float);
    friend void Scene::Destroy(Component*, float);
    friend void Scene::DestroyImmediate(Node*);
    friend void Scene::DestroyImmediate(Component*);
    friend void Scene::DontDestroyOnLoad(Node*);
    friend Node* Scene::Instantiate(const Node*, Node*, bool);

    World();

    struct PendingDestroy {
        std::weak_ptr<Node> node;
        std::weak_ptr<Component> component;
        double due = 0.0;
    };
    struct DelayedCall {
        std::weak_ptr<Component> owner;
        std::string name;
        double due = 0.0;
        float period = -1.0f;
        std::function<void()> call;
        bool cancelled = false;
    };

    void Register(Component* component);
    void EnterWorld(Node* node, Level* level);
    void Refresh(Node* node);
    void Propagate(Node* node, bool parentActive);
    void Activate(Component* component);
    void Deactivate(Component* component);
    void DestroyNodeNow(Node* node);
    void DestroyComponentNow(Component* component);
    void Compact();
    void RunDelayedCalls();
    static std::shared_ptr<Node> CloneSubtree(const Node& from, CloneMap& map);
    Node* InstantiateNode(const Node* original, Node* parent, bool keepWorld);
    void QueueDestroy(Node* node, Component* component, float delay);
    void MakePersistent(Node* node);

    std::vector<std::unique_ptr<Level>> levels_;
    std::unique_ptr<Level> persistent_;
    Level* active_ = nullptr;
    std::vector<std::shared_ptr<Component>> all_;
    std::vector<std::shared_ptr<Component>> pendingStart_;
    std::vector<std::shared_ptr<Component>> updates_;
    std::vector<std::shared_ptr<Component>> lateUpdates_;
    std::vector<std::shared_ptr<Component>> guis_;
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<DelayedCall> delayed_;
    std::size_t liveComponents_ = 0;
    std::size_t deadComponents_ = 0;
    std::uint64_t lastOrder_ = 0;
    Multicast<> endOfFrame_;
    Multicast<> input_;
    std::weak_ptr<Component> pressed_;
    SubscriptionId hooks_[4] = {0, 0, 0, 0};
    bool attached_ = false;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (auto& c : all_) {
        if (c->IsDestroyed()) continue;
        if (!includeInactive && !c->GetNode()->ActiveInHierarchy()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> result;
    for (auto& c : all_) {
        if (c->IsDestroyed()) continue;
        if (!includeInactive && !c->GetNode()->ActiveInHierarchy()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) result.push_back(t);
    }
    return result;
}

template <class F>
void World::WalkAll(F&& visit, bool includeInactive) const {
    auto walkLevel = [&](const Level& level) {
        for (std::size_t i = 0; i < level.roots_.size(); ++i) {
            auto root = level.roots_[i];
            root->Walk(visit, includeInactive);
        }
    };
    for (std::size_t i = 0; i < levels_.size(); ++i) walkLevel(*levels_[i]);
    walkLevel(*persistent_);
}

}  // namespace Scene
