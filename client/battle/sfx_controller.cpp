#include "client/battle/sfx_controller.h"

#include "platform/loop/engine.h"
#include "platform/scene/resources.h"

#include <algorithm>

SfxController::SfxGroup* SfxController::Group(int effectCode) {
    for (auto& group : SfxGroups)
        if (static_cast<int>(group.Effect) == effectCode) return &group;
    return nullptr;
}

void SfxController::Play(int effectCode, std::uint8_t) {
    if (effectCode == static_cast<int>(VisualCodes::ParticleEffects::Victim)) {
        if (Scene::Node* marker = Scene::Resources::Instance().Spawn("Effects/Victim")) {
            marker->SetPosition(GetNode()->Position() + VictimOffset);
        }
        return;
    }
    SfxGroup* group = Group(effectCode);
    if (!group) return;
    // Hiding first restarts emitters that already run.
    for (auto& object : group->Components)
        if (auto* node = object.Get()) node->SetActive(false);
    for (auto& object : group->Components)
        if (auto* node = object.Get()) node->SetActive(true);
}

void SfxController::Stop(int effectCode) {
    SfxGroup* group = Group(effectCode);
    if (!group) return;
    for (auto& object : group->Components)
        if (auto* node = object.Get()) node->SetActive(false);
}

void SfxController::ShowWeaponTrail(float time) {
    if (auto* trail = WeaponTrail.Get()) trail->SetActive(true);
    trailDeadline = std::max(trailDeadline, Engine::Instance().TimeF() + time);
}

void SfxController::Update() {
    Scene::Node* trail = WeaponTrail.Get();
    if (trail && trail->ActiveSelf() && Engine::Instance().TimeF() > trailDeadline) trail->SetActive(false);
}

void SfxController::PlayHook(Entites::EntityVisualizer*, Entites::EntityVisualizer*, int, float, bool) {}

Task SfxController::PlayChain(std::weak_ptr<Entites::EntityVisualizer>) { co_return; }
