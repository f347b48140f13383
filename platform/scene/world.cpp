/*
 * Owns the loaded levels and drives the life of their nodes and components. Engine phases call
 * RunInput, RunUpdate, RunLateUpdate and RunEndOfFrame. A node entering the world has its
 * components registered in per-phase lists; Refresh then works out which nodes are active and runs
 * Awake, OnEnable and OnDisable, while Start waits for the next update. Destroy only queues work
 * for the end of the frame, where Compact drops dead components from the lists. Instantiating
 * copies a subtree, points its handles at the copies and only then wakes it. Hooks may change the
 * tree at nearly every step, hence the copied lists and repeated checks.
 */
#include "platform/scene/world.h"

#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/gui.h"
#include "platform/scene/input.h"
#include "platform/scene/render.h"
#include "platform/scene/scenes.h"

#include <algorithm>

namespace Scene {

namespace {
// The innermost capture on this thread. Each capture remembers the one before it, so nested copies
// put the outer one back when they end.
thread_local CloneCapture* currentCapture = nullptr;
// Delays arrive as floats; their rounding must not cost a frame.
constexpr double DueSlack = 1e-6;
}  // namespace

CloneCapture* CloneCapture::Current() { return currentCapture; }
CloneCapture::CloneCapture() : previous_(currentCapture) { currentCapture = this; }
CloneCapture::~CloneCapture() { currentCapture = previous_; }

void CloneCapture::Remap(const CloneMap& map) {
    // Remapping assigns handles, which must not record themselves again.
    auto refs = std::move(refs_);
    // The list is taken out whole, so the loop does not walk a vector that could still change.
    refs_.clear();
    currentCapture = previous_;
    for (auto& [ref, fn] : refs) fn(ref, map);
    // Made current again so that the destructor unwinds from the state it expects.
    currentCapture = this;
}

namespace RefDetail {
bool IsGone(const Node* node) { return node->IsDestroyed(); }
bool IsGone(const Component* component) { return component->IsDestroyed(); }
}  // namespace RefDetail

// Returns the first root of that name in list order, whether active or not.
Node* Level::FindRoot(std::string_view name) const {
    for (auto& root : roots_) {
        if (root->Name() == name) return root.get();
    }
    return nullptr;
}

World& World::Instance() {
    static World world;
    return world;
}

World::World() {
    // The persistent level is held apart from levels_, so FindLevel and RemoveLevel cannot reach
    // it, and a single scene load leaves its objects alone.
    persistent_ = std::make_unique<Level>("DontDestroyOnLoad");
    persistent_->persistent_ = true;
    levels_.push_back(std::make_unique<Level>("Main"));
    active_ = levels_.front().get();
    AttachToEngine();
}

void World::AttachToEngine() {
    // Without this guard a second call would add the hooks twice and run each phase twice a frame.
    if (attached_) return;
    auto& engine = Engine::Instance();
    hooks_[0] = engine.Phase(FramePhase::Update).Add([this] { RunUpdate(); });
    hooks_[1] = engine.Phase(FramePhase::LateUpdate).Add([this] { RunLateUpdate(); });
    hooks_[2] = engine.Phase(FramePhase::EndOfFrame).Add([this] { RunEndOfFrame(); });
    hooks_[3] = engine.Phase(FramePhase::Input).Add([this] { RunInput(); });
    attached_ = true;
}

void World::EnsureAttached() {
    // The Update hook stands for all four: if the engine no longer has it, they are taken to be
    // gone together. Detaching first clears attached_, without which AttachToEngine would return
    // at once.
    if (attached_ && Engine::Instance().Phase(FramePhase::Update).Has(hooks_[0])) return;
    DetachFromEngine();
    AttachToEngine();
}

void World::DetachFromEngine() {
    if (!attached_) return;
    auto& engine = Engine::Instance();
    engine.Phase(FramePhase::Update).Remove(hooks_[0]);
    engine.Phase(FramePhase::LateUpdate).Remove(hooks_[1]);
    engine.Phase(FramePhase::EndOfFrame).Remove(hooks_[2]);
    engine.Phase(FramePhase::Input).Remove(hooks_[3]);
    attached_ = false;
}

void World::Reset(std::string firstScene) {
    // Takes the last root anew on each turn, because OnDestroy hooks may add or remove roots while
    // the level is being emptied.
    auto destroyLevel = [this](Level& level) {
        while (!level.roots_.empty()) DestroyNodeNow(level.roots_.back().get());
    };
    for (auto& level : levels_) destroyLevel(*level);
    destroyLevel(*persistent_);
    levels_.clear();
    levels_.push_back(std::make_unique<Level>(std::move(firstScene)));
    active_ = levels_.front().get();
    // The lists are cleared after the nodes are destroyed, so whatever the hooks queued or
    // registered on the way goes too.
    all_.clear();
    pendingStart_.clear();
    updates_.clear();
    lateUpdates_.clear();
    guis_.clear();
    Gui::Reset();
    ScreenCapture::Reset();
    pendingDestroy_.clear();
    delayed_.clear();
    liveComponents_ = 0;
    deadComponents_ = 0;
    endOfFrame_.Clear();
    input_.Clear();
    pressed_.reset();
    Input::Instance().Reset();
    Scenes::Instance().Reset();
    Screen::Reset();
    // The engine may have been reset under us, dropping our hooks.
    DetachFromEngine();
    AttachToEngine();
}

Level* World::FindLevel(std::string_view name) const {
    for (auto& level : levels_) {
        if (level->Name() == name) return level.get();
    }
    return nullptr;
}

Level* World::AddLevel(std::string name) {
    // Levels are held by pointer, so a Level* stays valid when the vector grows.
    levels_.push_back(std::make_unique<Level>(std::move(name)));
    return levels_.back().get();
}

bool World::RemoveLevel(Level* level) {
    auto it = std::find_if(levels_.begin(), levels_.end(), [level](auto& l) { return l.get() == level; });
    if (it == levels_.end()) return false;
    while (!level->roots_.empty()) DestroyNodeNow(level->roots_.back().get());
    // Callbacks may have reshuffled the list.
    it = std::find_if(levels_.begin(), levels_.end(), [level](auto& l) { return l.get() == level; });
    levels_.erase(it);
    if (active_ == level) {
        // Removing the last level puts an unnamed empty one in its place, which keeps active_
        // pointing at a real level.
        if (levels_.empty()) levels_.push_back(std::make_unique<Level>(""));
        active_ = levels_.front().get();
    }
    return true;
}

void World::SetActiveLevel(Level* level) {
    // Null and the persistent level are ignored, so new roots never land in the persistent level
    // by way of active_.
    if (level && level != persistent_.get()) active_ = level;
}

Node* World::Find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const auto slash = path.find('/');
    // For "/A/B/C" the root name is "A" and the rest is "B/C"; for "A" alone the rest is empty and
    // the root itself is the answer.
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    Node* found = nullptr;
    auto search = [&](const Level& level) {
        for (auto& root : level.roots_) {
            if (found) return;
            if (root->Name() != rootName || !root->ActiveInHierarchy()) continue;
            Node* n = rest.empty() ? root.get() : root->Find(rest);
            // A root with the right name but no active match below it does not end the search; the
            // next root of that name is tried.
            if (n && n->ActiveInHierarchy()) found = n;
        }
    };
    for (auto& level : levels_) search(*level);
    // Persistent objects are searched last, so a loaded scene's object wins when both have the
    // same path.
    if (!found) search(*persistent_);
    return found;
}

Node* World::FindWithTag(std::string_view tag) const {
    Node* found = nullptr;
    WalkAll(
        [&](Node& n) {
            // The walk goes on after a match; testing found first keeps the earliest one.
            if (!found && n.ActiveInHierarchy() && n.CompareTag(tag)) found = &n;
        },
        false);
    return found;
}

std::vector<Node*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<Node*> found;
    WalkAll(
        [&](Node& n) {
            if (n.ActiveInHierarchy() && n.CompareTag(tag)) found.push_back(&n);
        },
        false);
    return found;
}

std::size_t World::NodeCount() const {
    std::size_t count = 0;
    WalkAll([&](Node&) { ++count; });
    return count;
}

void World::Register(Component* component) {
    auto shared = component->shared_from_this();
    component->order_ = ++lastOrder_;
    component->registered_ = true;
    // The lists share ownership, so a component destroyed in mid-frame stays in memory at least
    // until Compact. That is why the frame loops can hold raw pointers while hooks run.
    all_.push_back(shared);
    pendingStart_.push_back(shared);
    if (component->wantsUpdate_) updates_.push_back(shared);
    if (component->wantsLateUpdate_) lateUpdates_.push_back(shared);
    if (component->wantsGui_) guis_.push_back(shared);
    ++liveComponents_;
}

void World::EnterWorld(Node* node, Level* level) {
    node->Walk([&](Node& n) {
        n.inWorld_ = true;
        n.level_ = level;
        for (std::size_t i = 0; i < n.components_.size(); ++i) {
            auto* c = n.components_[i].get();
            // The registered_ test keeps a component from entering the lists twice. Nothing wakes
            // here; callers run Refresh afterwards.
            if (!c->registered_ && !c->destroyed_) Register(c);
        }
    });
}

void World::Refresh(Node* node) {
    // A node without a parent is treated as if it had an active one, so its own flags decide.
    Propagate(node, node->parent_ ? node->parent_->activeInHierarchy_ : true);
}

void World::Propagate(Node* node, bool parentActive) {
    // A detached template has inWorld_ false, so it stays asleep even with activeSelf_ set.
    const bool now = parentActive && node->activeSelf_ && node->inWorld_ && !node->dying_;
    // No change here means no change below, so the walk stops: switching on a child of an inactive
    // parent runs no hooks.
    if (now == node->activeInHierarchy_) return;
    // Set before the hooks run, so that they see the new state and the loop below can tell when
    // one of them has reversed it.
    node->activeInHierarchy_ = now;
    auto keep = node->shared_from_this();
    auto components = node->components_;
    for (auto& c : components) {
        // A hook may have turned the object around; that call did the rest.
        if (node->activeInHierarchy_ != now) return;
        if (now) {
            Activate(c.get());
        } else {
            Deactivate(c.get());
        }
    }
    auto children = node->children_;
    for (auto& child : children) {
        // A hook may have moved the child elsewhere, in which case its new parent decides its
        // state.
        if (child->parent_ == node) Propagate(child.get(), node->activeInHierarchy_);
    }
}

void World::Activate(Component* c) {
    if (c->destroyed_) return;
    if (!c->awoken_) {
        // Marked before the call so that Awake runs once, even if it switches the object off and
        // on. A disabled component is awoken too; it just gets no OnEnable.
        c->awoken_ = true;
        c->Awake();
        // Awake may have destroyed the component or switched its node off, and then OnEnable must
        // not follow.
        if (c->destroyed_ || !c->node_ || !c->node_->activeInHierarchy_) return;
    }
    if (c->enabled_ && !c->enableCalled_) {
        c->enableCalled_ = true;
        c->OnEnable();
    }
}

void World::Deactivate(Component* c) {
    // enableCalled_ pairs the hooks: OnDisable runs only after an OnEnable that has not yet been
    // answered.
    if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
    }
    if (c->hostsRoutines_) {
        c->hostsRoutines_ = false;
        Routines::Shared().StopOwner(c);
    }
}

void World::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    // Erasing the component from its node could drop the last reference while it is still used
    // below.
    auto keep = c->shared_from_this();
    Deactivate(c);
    if (c->awoken_) c->OnDestroy();
    // Deactivate has already stopped the routines; this catches any that OnDisable or OnDestroy
    // started since.
    if (c->hostsRoutines_) Routines::Shared().StopOwner(c);
    c->destroyed_ = true;
    c->enableCalled_ = false;
    if (c->registered_) {
        --liveComponents_;
        // Counts what is still sitting in the phase lists, so that Compact knows whether it has
        // work to do.
        ++deadComponents_;
    }
    if (Node* node = c->node_) {
        auto& list = node->components_;
        list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    }
    c->node_ = nullptr;
}

void World::DestroyNodeNow(Node* node) {
    if (node->destroyed_) return;
    auto keep = node->shared_from_this();
    // Marking only the top node is enough for Refresh to switch off the whole subtree, so
    // OnDisable runs throughout before the first OnDestroy below.
    node->dying_ = true;
    Refresh(node);
    std::vector<std::shared_ptr<Node>> subtree;
    // Holds every node of the subtree, so hooks that rearrange the tree can neither free one nor
    // upset the loop.
    node->Walk([&](Node& n) { subtree.push_back(n.shared_from_this()); });
    for (auto& n : subtree) {
        n->dying_ = true;
        n->activeInHierarchy_ = false;
        auto components = n->components_;
        for (auto& c : components) {
            if (c->destroyed_) continue;
            if (c->awoken_) c->OnDestroy();
            if (c->hostsRoutines_) Routines::Shared().StopOwner(c.get());
            c->destroyed_ = true;
            c->enableCalled_ = false;
            if (c->registered_) {
                --liveComponents_;
                ++deadComponents_;
            }
        }
    }
    if (auto* container = node->Container()) {
        container->erase(std::remove(container->begin(), container->end(), keep), container->end());
    }
    // A second pass, so that during the OnDestroy calls the components could still reach their
    // nodes. Links between nodes inside the subtree are kept; only the top node is cut from its
    // parent.
    for (auto& n : subtree) {
        n->destroyed_ = true;
        n->inWorld_ = false;
        for (auto& c : n->components_) c->node_ = nullptr;
    }
    node->parent_ = nullptr;
    node->level_ = nullptr;
}

namespace {

void SendToTargets(Component* collider, bool press) {
    Node* node = collider->GetNode();
    if (!node) return;
    auto components = node->GetComponents<Component>();
    for (auto* c : components) {
        // Tested just before each call, since an earlier target may have switched this one off.
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* target = dynamic_cast<PointerTarget*>(c)) {
            if (press) {
                target->OnPointerPress();
            } else {
                target->OnPointerRelease();
            }
        }
    }
}

}  // namespace

void World::RunInput() {
    auto& input = Input::Instance();
    input.BeginFrame();
    if (input.GetMouseButtonDown(0)) {
        const Vec3 screen = input.MousePosition();
        const Camera* camera = Camera::Main();
        // Without a main camera the screen position is used as the world position unchanged.
        const Vec3 point = camera ? camera->ScreenToWorldPoint(screen) : screen;
        // The nearest collider to the camera wins; among equals the newest.
        Collider2D* hit = nullptr;
        float hitZ = 0;
        for (auto* collider : FindObjectsOfType<Collider2D>()) {
            if (!collider->IsActiveAndEnabled() || !collider->Contains(point.XY())) continue;
            const float z = collider->GetNode()->Position().z;
            // A smaller z is nearer. For colliders at z 2, 0 and 0 the second replaces the first,
            // and the third replaces the second because equal values also pass.
            if (!hit || z <= hitZ) hit = collider, hitZ = z;
        }
        pressed_.reset();
        if (hit) {
            // Held weakly, so remembering the press does not keep a collider alive until the
            // release.
            pressed_ = hit->weak_from_this();
            SendToTargets(hit, true);
        }
    }
    if (input.GetMouseButtonUp(0)) {
        auto pressed = pressed_.lock();
        pressed_.reset();
        // The release goes to the collider that was pressed, wherever the pointer is now. A
        // destroyed one may still be in memory, so the flag is tested as well as the lock.
        if (pressed && !pressed->destroyed_) SendToTargets(pressed.get(), false);
    }
    input_.Invoke();
}

void World::RunUpdate() {
    // Start, once, for everything that became active since the last frame.
    const std::size_t startCount = pendingStart_.size();
    for (std::size_t i = 0; i < startCount; ++i) {
        Component* c = pendingStart_[i].get();
        // A component that is not enabled yet keeps its place in the list and gets its Start in
        // the first update after it is enabled.
        if (c->started_ || !c->enableCalled_) continue;
        c->started_ = true;
        c->Start();
    }
    auto waiting = [](const std::shared_ptr<Component>& c) { return !c->started_ && !c->destroyed_; };
    std::vector<std::shared_ptr<Component>> kept;
    kept.reserve(pendingStart_.size());
    for (auto& c : pendingStart_) {
        if (waiting(c)) kept.push_back(std::move(c));
    }
    pendingStart_ = std::move(kept);

    const std::size_t updateCount = updates_.size();
    for (std::size_t i = 0; i < updateCount; ++i) {
        Component* c = updates_[i].get();
        // Something created by a Start this frame may already be in the list, but started_ is
        // still false, so its first Update follows its own Start.
        if (c->enableCalled_ && c->started_) c->Update();
    }
    RunDelayedCalls();
}

void World::RunLateUpdate() {
    const std::size_t count = lateUpdates_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = lateUpdates_[i].get();
        if (c->enableCalled_ && c->started_) c->LateUpdate();
    }
    // The immediate-mode pass follows the late update.
    Gui::BeginPass();
    const std::size_t guiCount = guis_.size();
    for (std::size_t i = 0; i < guiCount; ++i) {
        Component* c = guis_[i].get();
        // GUI components must have been started too, just as for the update calls.
        if (c->enableCalled_ && c->started_) c->OnGUI();
    }
}

void World::RunEndOfFrame() {
    const double now = Engine::Instance().Time();
    if (!pendingDestroy_.empty()) {
        // Destroying may queue more; what falls due now goes in this frame.
        for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) {
            // A delay of 0.1f is about 0.1000000015 as a double, so at time 0.1 a strict test
            // would miss it; the slack lets it through.
            if (pendingDestroy_[i].due > now + DueSlack) continue;
            // Moved out first, because destroying can queue more entries and make the vector move
            // its storage.
            auto entry = std::move(pendingDestroy_[i]);
            // A negative due time marks the entry as done; it is erased after the loop so that the
            // indices hold.
            pendingDestroy_[i].due = -1.0;
            if (auto node = entry.node.lock()) {
                DestroyNodeNow(node.get());
            } else if (auto component = entry.component.lock()) {
                DestroyComponentNow(component.get());
            }
        }
        std::erase_if(pendingDestroy_, [](const PendingDestroy& p) { return p.due < 0.0; });
    }
    Compact();
    // Scene changes come after the queued destruction, so new scenes are not built beside objects
    // already due to go. Components that die here are compacted at the next end of frame.
    Scenes::Instance().Complete();
    endOfFrame_.Invoke();
}

void World::Compact() {
    if (deadComponents_ == 0) return;
    auto dead = [](const std::shared_ptr<Component>& c) { return c->destroyed_; };
    // Entries are removed here and not on destruction because the frame loops walk these lists by
    // index.
    std::erase_if(all_, dead);
    std::erase_if(pendingStart_, dead);
    std::erase_if(updates_, dead);
    std::erase_if(lateUpdates_, dead);
    std::erase_if(guis_, dead);
    deadComponents_ = 0;
}

void World::RunDelayedCalls() {
    if (delayed_.empty()) return;
    const double now = Engine::Instance().Time();
    // The size is read on every turn, so a call that schedules another one due now has it run in
    // this same pass.
    for (std::size_t i = 0; i < delayed_.size(); ++i) {
        if (delayed_[i].cancelled || delayed_[i].due > now + DueSlack) continue;
        auto owner = delayed_[i].owner.lock();
        if (!owner || owner->destroyed_) {
            delayed_[i].cancelled = true;
            continue;
        }
        // Copied, since the call may schedule more and move the vector's storage while it runs.
        auto call = delayed_[i].call;
        if (delayed_[i].period > 0.0f) {
            // Counted from the due time, not from now, so repeats do not drift: due 1.0 with
            // period 0.5, run at 1.02, is next due at 1.5. After a long frame it still runs once
            // per pass and catches up over the following frames.
            delayed_[i].due += delayed_[i].period;
        } else {
            delayed_[i].cancelled = true;
        }
        call();
    }
    std::erase_if(delayed_, [](const DelayedCall& d) { return d.cancelled; });
}

void World::QueueDestroy(Node* node, Component* component, float delay) {
    // A negative delay counts as zero, which means the end of the current frame or the next one to
    // come.
    const double due = Engine::Instance().Time() + std::max(0.0f, delay);
    if (node && !node->destroyed_) {
        node->destroyQueued_ = true;
        // Queued weakly, so an object that is gone before its time is skipped. Queuing it twice is
        // harmless, as the second attempt finds destroyed_ set.
        pendingDestroy_.push_back({node->weak_from_this(), {}, due});
    } else if (component && !component->destroyed_) {
        component->destroyQueued_ = true;
        pendingDestroy_.push_back({{}, component->weak_from_this(), due});
    }
}

void Destroy(Node* node, float delay) { World::Instance().QueueDestroy(node, nullptr, delay); }

void Destroy(Component* component, float delay) { World::Instance().QueueDestroy(nullptr, component, delay); }

void DestroyImmediate(Node* node) {
    if (node) World::Instance().DestroyNodeNow(node);
}

void DestroyImmediate(Component* component) {
    if (component) World::Instance().DestroyComponentNow(component);
}

std::shared_ptr<Node> World::CloneSubtree(const Node& from, CloneMap& map) {
    // The copy starts detached and its fields are written directly, so no activation hooks run
    // while it is incomplete.
    auto to = Node::CreateDetached(from.name_);
    to->tag_ = from.tag_;
    to->layer_ = from.layer_;
    to->activeSelf_ = from.activeSelf_;
    to->localPosition_ = from.localPosition_;
    to->localRotation_ = from.localRotation_;
    to->localScale_ = from.localScale_;
    // Original and copy are paired here, so that Remap can later turn handles to the original into
    // handles to the copy.
    map.nodes[&from] = to;
    for (auto& c : from.components_) {
        // A component without a cloner is left out of the copy.
        if (c->destroyed_ || !c->cloner_) continue;
        auto cc = c->cloner_(*c);
        cc->node_ = to.get();
        cc->cloner_ = c->cloner_;
        cc->wantsUpdate_ = c->wantsUpdate_;
        cc->wantsLateUpdate_ = c->wantsLateUpdate_;
        cc->wantsGui_ = c->wantsGui_;
        to->components_.push_back(cc);
        map.components[c.get()] = cc;
    }
    for (auto& child : from.children_) {
        if (child->destroyed_) continue;
        auto cc = CloneSubtree(*child, map);
        cc->parent_ = to.get();
        to->children_.push_back(cc);
    }
    return to;
}

Node* World::InstantiateNode(const Node* original, Node* parent, bool keepWorld) {
    if (!original || original->destroyed_) return nullptr;
    EnsureAttached();
    CloneMap map;
    std::shared_ptr<Node> copy;
    {
        CloneCapture capture;
        // Depth first, so creation order follows the template's order.
        copy = CloneSubtree(*original, map);
        // Done once the subtree is whole, because a handle may name a node that was copied after
        // the component holding it.
        capture.Remap(map);
    }
    // A destroyed parent counts as none, so the copy becomes a root of the active scene.
    if (parent && parent->destroyed_) parent = nullptr;
    if (parent && keepWorld) {
        // The copy has no parent yet, so its local values are its world values; the original's
        // world placement is set before it is attached.
        copy->localPosition_ = original->Position();
        copy->localRotation_ = original->Rotation();
        copy->localScale_ = original->LossyScale();
        copy->SetParent(parent, true);
        return copy.get();
    }
    if (parent) {
        copy->parent_ = parent;
        parent->children_.push_back(copy);
        // Under a parent outside the world, such as a template, the copy is not registered, and
        // the Refresh below leaves it asleep.
        if (parent->inWorld_) EnterWorld(copy.get(), parent->level_);
    } else {
        if (keepWorld) {
            copy->localPosition_ = original->Position();
            copy->localRotation_ = original->Rotation();
            copy->localScale_ = original->LossyScale();
        }
        active_->roots_.push_back(copy);
        EnterWorld(copy.get(), active_);
    }
    // Waking comes last, so Awake and OnEnable see the full copy, placed and with its handles
    // remapped.
    Refresh(copy.get());
    return copy.get();
}

Node* Instantiate(const Node* original, Node* parent, bool keepWorld) {
    return World::Instance().InstantiateNode(original, parent, keepWorld);
}

void World::MakePersistent(Node* node) {
    if (!node || node->destroyed_ || !node->inWorld_) return;
    // The whole tree moves: asking for a child takes its root and all of the root's other children
    // along.
    Node* root = node->Root();
    if (root->level_ == persistent_.get()) return;
    auto self = root->shared_from_this();
    auto& roots = root->level_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), self), roots.end());
    persistent_->roots_.push_back(self);
    Level* persistent = persistent_.get();
    // Only the level changes. Activation is untouched, so no hooks run, and the components stay
    // registered as they were.
    root->Walk([persistent](Node& n) { n.level_ = persistent; });
}

void DontDestroyOnLoad(Node* node) { World::Instance().MakePersistent(node); }

}  // namespace Scene
