#pragma once
// A scene object: a named node of the scene tree with its transform, its
// ordered children and its components. The tree owns its nodes; everything
// else holds a Ref, which reads "gone" after destruction.

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/ref.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Scene {

class Level;
class World;

class Node : public std::enable_shared_from_this<Node> {
    struct Key {};

public:
    Node(Key, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // A new active node under parent, or at the root of the active scene.
    static Node* Create(std::string name, Node* parent = nullptr);
    // A node outside every scene (a template); its components stay asleep.
    static std::shared_ptr<Node> CreateDetached(std::string name);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    // In a scene (not a template, not destroyed).
    bool InWorld() const { return inWorld_; }
    bool IsDestroyed() const { return destroyed_; }
    bool IsDestroyQueued() const { return destroyQueued_; }
    Level* GetLevel() const { return level_; }
    Ref<Node> Handle() { return Ref<Node>(this); }

    // Hierarchy.
    Node* Parent() const { return parent_; }
    Node* Root();
    // keepWorld keeps the world position, rotation and scale; otherwise the
    // local values stay and the world ones follow the new parent.
    bool SetParent(Node* parent, bool keepWorld = true);
    std::size_t ChildCount() const { return children_.size(); }
    Node* Child(std::size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    // A direct child by name, or a path of names "a/b/c"; null when missing.
    Node* Find(std::string_view path) const;
    bool IsChildOf(const Node* ancestor) const;  // itself included
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // "Root/Child/Leaf".
    std::string Path() const;

    // Transform. Rotation is about z, in degrees.
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 position) { localPosition_ = position; }
    Vec3 Position() const;
    void SetPosition(Vec3 position);
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 scale) { localScale_ = scale; }
    Vec3 LossyScale() const;
    float LocalRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees) { localRotation_ = degrees; }
    float Rotation() const;
    void SetRotation(float degrees);
    Vec3 Right() const;
    Vec3 Up() const;
    Vec3 Forward() const { return {0, 0, 1}; }
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    void Translate(Vec3 delta) { localPosition_ += delta; }

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // On this node or below, depth first; inactive nodes only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    std::size_t ComponentCount() const { return components_.size(); }
    Component* ComponentAt(std::size_t index) const {
        return index < components_.size() ? components_[index].get() : nullptr;
    }

    // Visits this node and its descendants, depth first in child order.
    template <class F>
    void Walk(F&& visit, bool includeInactive = true);

private:
    friend class World;
    friend class Level;

    void AttachComponent(std::shared_ptr<Component> component, bool wantsUpdate, bool wantsLateUpdate,
                         Component::Cloner cloner, bool wantsGui = false);
    std::vector<std::shared_ptr<Node>>* Container();

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool inWorld_ = false;
    bool destroyed_ = false;
    bool destroyQueued_ = false;
    bool dying_ = false;
    Node* parent_ = nullptr;
    Level* level_ = nullptr;
    std::vector<std::shared_ptr<Node>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    Vec3 localPosition_;
    Vec3 localScale_{1, 1, 1};
    float localRotation_ = 0.0f;
};

// Destroys at the end of the frame (or after delay seconds of frame time).
void Destroy(Node* node, float delay = 0.0f);
void Destroy(Component* component, float delay = 0.0f);
// Destroys now; for tests and teardown.
void DestroyImmediate(Node* node);
void DestroyImmediate(Component* component);
// A copy of original with its components (field values kept) and children;
// handles inside the copied subtree point at the copy.
Node* Instantiate(const Node* original, Node* parent = nullptr, bool keepWorld = false);
// The same for a component: the matching component of the copy.
template <class T>
T* Instantiate(const T* original, Node* parent = nullptr, bool keepWorld = false) {
    if (!original || !original->GetNode()) return nullptr;
    const Node* from = original->GetNode();
    std::size_t index = 0;
    while (index < from->ComponentCount() && from->ComponentAt(index) != original) ++index;
    Node* copy = Instantiate(from, parent, keepWorld);
    return copy ? dynamic_cast<T*>(copy->ComponentAt(index)) : nullptr;
}
// Keeps a root node alive across single scene loads.
void DontDestroyOnLoad(Node* node);

template <class T, class... Args>
T* Node::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Scene::Component");
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    T* result = component.get();
    // A type that keeps the base's hooks needs no place in the frame lists.
    constexpr bool wantsUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    constexpr bool wantsLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    constexpr bool wantsGui = !std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>;
    Component::Cloner cloner = [](const Component& original) -> std::shared_ptr<Component> {
        if constexpr (std::is_copy_constructible_v<T>) {
            return std::make_shared<T>(static_cast<const T&>(original));
        } else {
            return std::make_shared<T>();
        }
    };
    AttachComponent(std::move(component), wantsUpdate, wantsLateUpdate, cloner, wantsGui);
    return result;
}

template <class T>
T* Node::GetComponent() const {
    for (auto& c : components_) {
        if (c->IsDestroyed()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponents() const {
    std::vector<T*> result;
    for (auto& c : components_) {
        if (c->IsDestroyed()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) result.push_back(t);
    }
    return result;
}

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && inWorld_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : children_) {
        if (!includeInactive && !child->activeSelf_) continue;
        if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> result;
    if (!includeInactive && !activeInHierarchy_ && inWorld_) return result;
    const_cast<Node*>(this)->Walk(
        [&](Node& node) {
            for (auto* t : node.GetComponents<T>()) result.push_back(t);
        },
        includeInactive);
    return result;
}

template <class T>
T* Node::GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (auto* t = n->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class F>
void Node::Walk(F&& visit, bool includeInactive) {
    if (!includeInactive && !activeSelf_) return;
    visit(*this);
    for (std::size_t i = 0; i < children_.size(); ++i) {
        auto child = children_[i];
        child->Walk(visit, includeInactive);
    }
}

}  // namespace Scene
