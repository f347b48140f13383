/*
 * Hands out and takes back reusable battle objects that live as children of one container node. A
 * lookup needs a matching name and a UsedPool marker that is not in use, so each way back clears
 * that flag. Finding an object does not claim it: the caller has to set the flag. The sweeper does
 * the same return by polling, for units that were only deactivated.
 */
#include "client/battle/pool_control.h"

#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/namero.h"
#include "core/app.h"
#include "core/tools.h"
#include "platform/loop/engine.h"

#include <algorithm>

void PoolControl::Start() {
    if (Tools::IsHeadless()) Scene::Destroy(GetNode());
}

Scene::Node* PoolControl::GetMePool(std::string_view nm) const {
    Scene::Node* container = pool.Get();
    if (!container) return nullptr;
    for (std::size_t i = 0; i < container->ChildCount(); ++i) {
        Scene::Node* child = container->Child(i);
        // A child already queued for destruction is still listed, so it has to be skipped here.
        if (child->Name() != nm || child->IsDestroyQueued()) continue;
        auto* marker = child->GetComponent<UsedPool>();
        if (marker && !marker->used) return child;
    }
    return nullptr;
}

void PoolControl::ReturnToPool(Scene::Node* go) {
    if (!go) return;
    auto* marker = go->GetComponent<UsedPool>();
    if (!marker) {
        Scene::Destroy(go);
        return;
    }
    go->SetParent(pool.Get());
    // The name is the lookup key, so a renamed object must get its pool name back to be found
    // again.
    if (auto* tag = go->GetComponent<Namero>()) go->SetName(tag->nm);
    marker->used = false;
    go->SetActive(false);
    go->SetLocalScale({0.9f, 0.9f, 0.9f});
}

void PoolControl::ReturnToPoolArea(Scene::Node* go) {
    if (!go) return;
    go->SetParent(pool.Get());
    if (auto* marker = go->GetComponent<UsedPool>()) marker->used = false;
    // Unlike ReturnToPool, this neither hides nor renames the object; it is only moved away to x =
    // -100.
    go->SetPosition({-100, 0, 0});
}

void PoolReturn::Update() {
    if (CanvasController::Screen != "Battle") return;
    auto* control = PoolControl::Instance;
    Scene::Node* units = GetNode();
    if (!control || !control->pool || !units) return;
    const float now = Engine::Instance().TimeF();
    // Last to first, so moving a child does not disturb the walk.
    for (std::size_t i = units->ChildCount(); i-- > 0;) {
        Scene::Node* child = units->Child(i);
        auto* tag = child->GetComponent<Namero>();
        auto* marker = child->GetComponent<UsedPool>();
        // With tm at 10, a hidden unit stays at 11.5 and is taken back from 12 on.
        if (child->ActiveSelf() || !tag || !marker || now - tag->tm < 2.0f) continue;
        for (const char* status : {"Frozen", "Bleeding", "Burning"}) {
            if (auto* group = child->Find(status)) group->SetActive(false);
        }
        if (auto* visualizers = App::Manager<Managers::Visualizers>()) {
            auto& list = visualizers->Units;
            auto it = std::find_if(list.begin(), list.end(), [child](const auto& unit) { return unit && unit->Root.Get() == child; });
            if (it != list.end()) list.erase(it);
        }
        child->SetName(tag->nm);
        marker->used = false;
        child->SetParent(control->pool.Get());
    }
}
