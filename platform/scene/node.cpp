/*
 * Keeps the scene tree consistent while nodes are created, moved, reordered and given components.
 * Ownership sits in one list per node, either the parent's children or the level's roots, and
 * Container picks which; parent_ is only a plain back pointer. Changes to the tree or to the
 * active flag end in World::Refresh. World transforms are not cached: each query walks up to the
 * root and composes the local values again, so a local change shows at once in all descendants.
 */
#include "platform/scene/node.h"

#include "platform/log/log.h"
#include "platform/scene/world.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Scene {

namespace {

// A transform accumulated from the root. It has no shear, so a rotated child under a non-uniform
// scale is only approximated by these three values.
struct Pose {
    Vec3 position;
    float rotation = 0.0f;
    Vec3 scale{1, 1, 1};
};

// Turns counter-clockwise about z with y up and leaves z alone: (1, 0) by 90 degrees gives (0, 1),
// up to rounding.
Vec3 Rotate(Vec3 v, float degrees) {
    if (degrees == 0.0f) return v;
    const double r = degrees * std::numbers::pi / 180.0;
    const float c = static_cast<float>(std::cos(r));
    const float s = static_cast<float>(std::sin(r));
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// An axis scaled to zero has no inverse; 0 is returned so that no infinity or NaN spreads through
// the transforms.
float SafeDivide(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

Pose WorldPose(const Node* node) {
    // The walk goes from node to root but poses compose from root to node, so the chain is stored
    // first. The nearest 256 nodes fit on the stack; further ancestors spill into the vector.
    const Node* chain[256];
    std::vector<const Node*> deep;
    std::size_t count = 0;
    for (const Node* n = node; n; n = n->Parent()) {
        if (count < 256) {
            chain[count++] = n;
        } else {
            deep.push_back(n);
        }
    }
    Pose pose;
    auto apply = [&pose](const Node* n) {
        // Scale, then rotate, then move, using the ancestors' pose before this node's own rotation
        // and scale are added. With a parent at (10, 0), rotated 90 and scaled 2, a child at local
        // (1, 0) becomes (2, 0), then (0, 2), and lands at (10, 2).
        pose.position = pose.position + Rotate(Vec3::Scale(pose.scale, n->LocalPosition()), pose.rotation);
        pose.rotation += n->LocalRotation();
        pose.scale = Vec3::Scale(pose.scale, n->LocalScale());
    };
    // The spilled nodes are the ones nearest the root, so they go first, last one stored leading.
    for (auto it = deep.rbegin(); it != deep.rend(); ++it) apply(*it);
    for (std::size_t i = count; i-- > 0;) apply(chain[i]);
    return pose;
}

}  // namespace

Node::Node(Key, std::string name) : name_(std::move(name)) {}
Node::~Node() = default;

Node* Node::Create(std::string name, Node* parent) {
    auto& world = World::Instance();
    world.EnsureAttached();
    auto node = std::make_shared<Node>(Key{}, std::move(name));
    if (parent) {
        // Returning here drops the only owner, so the unused node is freed.
        if (parent->destroyed_) {
            Log::Error("Scene: cannot create \"{}\" under a destroyed object", node->name_);
            return nullptr;
        }
        node->parent_ = parent;
        node->level_ = parent->level_;
        // A node created under a template is part of that template, not of the scene.
        node->inWorld_ = parent->inWorld_;
        parent->children_.push_back(node);
    } else {
        node->level_ = world.ActiveLevel();
        node->inWorld_ = true;
        node->level_->roots_.push_back(node);
    }
    world.Refresh(node.get());
    return node.get();
}

std::shared_ptr<Node> Node::CreateDetached(std::string name) {
    return std::make_shared<Node>(Key{}, std::move(name));
}

void Node::SetActive(bool active) {
    if (destroyed_ || activeSelf_ == active) return;
    activeSelf_ = active;
    World::Instance().Refresh(this);
}

Node* Node::Root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

// The list that owns this node, or null for a detached node without a parent. The answer depends
// on parent_, so fetch it before changing that.
std::vector<std::shared_ptr<Node>>* Node::Container() {
    if (parent_) return &parent_->children_;
    if (level_ && inWorld_) return &level_->roots_;
    return nullptr;
}

bool Node::SetParent(Node* parent, bool keepWorld) {
    if (destroyed_) return false;
    if (parent == parent_) return true;
    if (parent && parent->destroyed_) return false;
    // IsChildOf counts the node itself, so this also refuses making a node its own parent. A cycle
    // would make every walk up the tree endless.
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Scene: cannot move \"{}\" under its own descendant \"{}\"", name_, parent->name_);
        return false;
    }
    if (parent && inWorld_ && !parent->inWorld_) {
        Log::Error("Scene: cannot move \"{}\" out of the scene into a template", name_);
        return false;
    }
    // Must be taken while parent_ still points at the old parent, since WorldPose follows it.
    const Pose before = WorldPose(this);
    // The container may hold the last owning pointer; this one keeps the node alive between the
    // erase and the push.
    auto self = shared_from_this();
    if (auto* from = Container()) from->erase(std::find(from->begin(), from->end(), self));
    parent_ = parent;
    // True when a template subtree moves into the scene, which needs EnterWorld rather than just a
    // new level pointer.
    const bool enters = !inWorld_ && parent && parent->inWorld_;
    Level* level = parent ? parent->level_ : level_;
    if (parent) {
        parent->children_.push_back(self);
    } else if (inWorld_ && level_) {
        level_->roots_.push_back(self);
    }
    auto& world = World::Instance();
    if (enters) {
        world.EnterWorld(this, level);
    } else if (level != level_) {
        // Descendants carry their own level pointer, so the whole subtree is updated, inactive
        // nodes included.
        Walk([level](Node& n) { n.level_ = level; });
    }
    if (keepWorld) {
        const Pose parentPose = parent ? WorldPose(parent) : Pose{};
        // Re-expresses the old world pose in the new parent's space. An axis on which the parent's
        // scale is zero gets 0 and cannot be restored.
        localPosition_ = parent ? parent->InverseTransformPoint(before.position) : before.position;
        localRotation_ = before.rotation - parentPose.rotation;
        localScale_ = {SafeDivide(before.scale.x, parentPose.scale.x), SafeDivide(before.scale.y, parentPose.scale.y),
                       SafeDivide(before.scale.z, parentPose.scale.z)};
    }
    world.Refresh(this);
    return true;
}

Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty segments are skipped, so "a//b" and "/a/b" both find the same node as "a/b".
        if (segment.empty()) continue;
        const Node* next = nullptr;
        for (auto& child : current->children_) {
            // Among children with the same name, the first in sibling order wins.
            if (child->name_ == segment) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    // An empty path, or one made only of slashes, matches nothing rather than this node.
    return current == this ? nullptr : const_cast<Node*>(current);
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_) {
        if (n == ancestor) return true;
    }
    return false;
}

int Node::SiblingIndex() const {
    auto* container = const_cast<Node*>(this)->Container();
    if (!container) return 0;
    for (std::size_t i = 0; i < container->size(); ++i) {
        if ((*container)[i].get() == this) return static_cast<int>(i);
    }
    return 0;
}

void Node::SetSiblingIndex(int index) {
    auto* container = Container();
    if (!container || container->empty()) return;
    const int last = static_cast<int>(container->size()) - 1;
    index = std::clamp(index, 0, last);
    const int current = SiblingIndex();
    if (current == index) return;
    auto self = (*container)[current];
    container->erase(container->begin() + current);
    // The index is the final position, counted after the removal: moving A to 2 in A B C D leaves
    // B C D, then gives B C A D.
    container->insert(container->begin() + index, std::move(self));
}

void Node::SetAsLastSibling() {
    auto* container = Container();
    if (container) SetSiblingIndex(static_cast<int>(container->size()) - 1);
}

std::string Node::Path() const {
    std::string path = name_;
    for (const Node* n = parent_; n; n = n->parent_) path = n->name_ + "/" + path;
    return path;
}

Vec3 Node::Position() const { return WorldPose(this).position; }

void Node::SetPosition(Vec3 position) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
}

Vec3 Node::LossyScale() const { return WorldPose(this).scale; }

float Node::Rotation() const { return WorldPose(this).rotation; }

void Node::SetRotation(float degrees) { localRotation_ = degrees - (parent_ ? parent_->Rotation() : 0.0f); }

Vec3 Node::Right() const { return Rotate({1, 0, 0}, Rotation()); }

Vec3 Node::Up() const { return Rotate({0, 1, 0}, Rotation()); }

Vec3 Node::TransformPoint(Vec3 local) const {
    const Pose pose = WorldPose(this);
    return pose.position + Rotate(Vec3::Scale(pose.scale, local), pose.rotation);
}

Vec3 Node::InverseTransformPoint(Vec3 world) const {
    const Pose pose = WorldPose(this);
    // Undoes TransformPoint in reverse order: move, rotate back, then divide by scale. In the
    // example in WorldPose, (10, 2) becomes (0, 2), then (2, 0), then (1, 0).
    const Vec3 v = Rotate(world - pose.position, -pose.rotation);
    return {SafeDivide(v.x, pose.scale.x), SafeDivide(v.y, pose.scale.y), SafeDivide(v.z, pose.scale.z)};
}

void Node::AttachComponent(std::shared_ptr<Component> component, bool wantsUpdate, bool wantsLateUpdate,
                           Component::Cloner cloner, bool wantsGui) {
    // The back pointer and the flags are set before the world gets to see the component.
    component->node_ = this;
    component->cloner_ = cloner;
    component->wantsUpdate_ = wantsUpdate;
    component->wantsLateUpdate_ = wantsLateUpdate;
    component->wantsGui_ = wantsGui;
    components_.push_back(component);
    // Components of a template are only stored here; they are not registered or activated while it
    // stays outside the scene.
    if (inWorld_) {
        auto& world = World::Instance();
        world.Register(component.get());
        if (activeInHierarchy_) world.Activate(component.get());
    }
}

}  // namespace Scene
